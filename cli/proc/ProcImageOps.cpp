// The pixel and geometry operations of "vistrelune-cli proc".
#include "ProcOperations.h"

#include "imaging/Convert.h"
#include "imaging/Resample.h"
#include "proc/adjust/BlackWhite.h"
#include "proc/adjust/ChannelOps.h"
#include "proc/geometry/Canvas.h"
#include "proc/geometry/Crop.h"
#include "proc/geometry/Flip.h"
#include "proc/geometry/Resize.h"
#include "proc/geometry/Rotate.h"
#include "proc/vision/Inpaint.h"

#include <cmath>
#include <stdexcept>

namespace vst::cli {

namespace {

// 2^18 = 262144 bounds every side, offset and margin accepted below.
constexpr double kMaxSide = 1 << 18;
constexpr auto I = ie::ParamKind::Integer;

// The numeric parameters, each declared once with its default and range.
constexpr ie::EffectParam kThreshold { "threshold", -1, -1, 255, I };
// The range is -36000 to 36000 degrees. Its default is never used, because rotate reads it through
// requiredNumber.
constexpr ie::EffectParam kAngle { "angle", 0, -36000, 36000 };
constexpr ie::EffectParam kAntialias { "antialias", 1, 0, 1, I };
constexpr ie::EffectParam kCropAfterRotate { "crop", 0, 0, 1, I };
// The default of 0 lies outside the range 1..kMaxSide. Defaults are not range-checked, so an
// absent width or height reads as 0, which resample treats as not given.
constexpr ie::EffectParam kWidth { "width", 0, 1, kMaxSide, I };
constexpr ie::EffectParam kHeight { "height", 0, 1, kMaxSide, I };
// The scale is a percentage: 100 keeps the size.
constexpr ie::EffectParam kScale { "scale", 100, 0.001, 100000 };
// Margins may be negative, within ±kMaxSide. They are read in the order left, top, right, bottom.
constexpr ie::EffectParam kMargins[]
    = { { "left", 0, -kMaxSide, kMaxSide, I }, { "top", 0, -kMaxSide, kMaxSide, I },
          { "right", 0, -kMaxSide, kMaxSide, I }, { "bottom", 0, -kMaxSide, kMaxSide, I } };
constexpr ie::EffectParam kX { "x", 0, 0, kMaxSide, I };
constexpr ie::EffectParam kY { "y", 0, 0, kMaxSide, I };
constexpr ie::EffectParam kRadius { "radius", 3, 0, 10000 };

int negative(ProcJob& job) {
    ie::Bitmap b = job.input.bitmap;
    ie::proc::negative(b, nullptr);
    saveResult(job, b);
    return 0;
}

int swapChannels(ProcJob& job) {
    ie::Bitmap b = job.input.bitmap;
    // order is required and is passed as typed, without lower-casing.
    ie::proc::disposeChannels(b, nullptr, job.params.requiredText("order"));
    saveResult(job, b);
    return 0;
}

int blackAndWhite(ProcJob& job) {
    ie::Bitmap b = job.input.bitmap;
    // Index 1 selects ordered dithering, which ignores threshold. Otherwise threshold is used,
    // defaulting to -1 when absent.
    if (job.params.choice("method", { "threshold", "ordered" }, 0) == 1)
        ie::proc::convertToBWOrdered(b, nullptr);
    else
        ie::proc::convertToBWThreshold(b, nullptr, job.params.integer(kThreshold));
    saveResult(job, b);
    return 0;
}

int rotate(ProcJob& job) {
    const ProcParams& p = job.params;
    const double angle = p.requiredNumber(kAngle);
    // The choice index is cast straight to Interpolation, so this list must follow the enum's
    // order. The fallback 2 selects bicubic.
    const auto interpolation = ie::proc::Interpolation(
        p.choice("interpolation", { "nearest", "bilinear", "bicubic" }, 2));
    // With crop=1, the antialias and background parameters are read by neither branch.
    if (p.integer(kCropAfterRotate)) {
        saveResult(job, ie::proc::rotateAndCrop(job.input.bitmap, angle, interpolation));
        return 0;
    }
    ie::proc::RotateOptions o;
    o.interpolation = interpolation;
    o.antialias = p.integer(kAntialias) == 1;
    // background=none gives no colour. An absent background gives opaque white.
    o.background = p.color("background", ie::Rgba { 255, 255, 255, 255 });
    saveResult(job, ie::proc::rotate(job.input.bitmap, angle, o));
    return 0;
}

int flip(ProcJob& job) {
    ie::Bitmap b = job.input.bitmap;
    const int d = job.params.choice("direction", { "horizontal", "vertical" }, 0);
    ie::proc::flip(
        b, d == 0 ? ie::proc::FlipDirection::Horizontal : ie::proc::FlipDirection::Vertical);
    saveResult(job, b);
    return 0;
}

int resample(ProcJob& job) {
    const ProcParams& p = job.params;
    const ie::Bitmap& src = job.input.bitmap;
    // Both read 0 when absent, thanks to their out-of-range default.
    int w = p.integer(kWidth);
    int h = p.integer(kHeight);
    // Presence is tested through text, because number(kScale) returns 100 when scale is absent and
    // could not tell that apart from scale=100.
    if (auto scale = p.text("scale")) {
        if (w || h) throw std::runtime_error("give either scale= or width=/height=, not both");
        const double percent = p.number(kScale);
        w = ie::proc::scaledSide(src.width(), percent);
        h = ie::proc::scaledSide(src.height(), percent);
    }
    // After this check, at least one side is nonzero, and the missing one is derived from the
    // source's aspect ratio.
    if (!w && !h) throw std::runtime_error("resample needs width=, height= or scale=");
    // one side given: the other keeps the proportions
    if (!w) w = std::max(1, int(std::nearbyint(double(h) * src.width() / src.height())));
    // For example, width=800 on a 4000×3000 image gives round(800×3000/4000) = 600. The max(1, …)
    // keeps extreme ratios at 1 px: width=100 on 10000×10 gives 0.1, which becomes 1.
    if (!h) h = std::max(1, int(std::nearbyint(double(w) * src.height() / src.width())));
    // Lanczos3 is the default. resampleFilterFromName returns a negative value for an unknown
    // name.
    int filter = int(ie::ResampleFilter::Lanczos3);
    if (auto name = p.text("filter")) {
        filter = ie::resampleFilterFromName(*name);
        if (filter < 0) throw std::runtime_error("unknown filter \"" + *name + "\"");
    }
    saveResult(job, ie::proc::resize(src, w, h, ie::ResampleFilter(filter)));
    return 0;
}

int canvas(ProcJob& job) {
    const ProcParams& p = job.params;
    // The margins are read in the order left, top, right, bottom; each defaults to 0.
    const ie::proc::Margins m { p.integer(kMargins[0]), p.integer(kMargins[1]),
        p.integer(kMargins[2]), p.integer(kMargins[3]) };
    saveResult(job,
        ie::proc::resizeCanvas(
            job.input.bitmap, m, p.color("fill", ie::Rgba { 255, 255, 255, 255 })));
    return 0;
}

int crop(ProcJob& job) {
    const ProcParams& p = job.params;
    // x and y default to 0. Width and height must be given, and requiredNumber has already checked
    // them as whole, so the int casts do not truncate.
    const ie::Rect r { p.integer(kX), p.integer(kY), int(p.requiredNumber(kWidth)),
        int(p.requiredNumber(kHeight)) };
    saveResult(job, ie::proc::cropTo(job.input.bitmap, r));
    return 0;
}

int inpaint(ProcJob& job) {
    const ProcParams& p = job.params;
    // The mask is converted to one byte per pixel, then thresholded: 127 becomes 0 and 128 becomes
    // 255. Only light pixels are filled.
    ie::Bitmap mask
        = ie::convertTo(ie::io::loadImage(p.requiredText("mask")).bitmap, ie::PixelFormat::Gray8);
    for (int y = 0; y < mask.height(); ++y) { // light pixels mark the area to fill
        std::uint8_t* row = mask.mutableScanline(y);
        for (int x = 0; x < mask.width(); ++x)
            row[x] = row[x] >= 128 ? 255 : 0;
    }
    // "ns" is an alias: index 0 or 2 gives Navier-Stokes, and index 1, the default, gives Telea.
    const int method = p.choice("method", { "navier-stokes", "telea", "ns" }, 1);
    ie::Bitmap b = job.input.bitmap;
    // The radius defaults to 3 and is not required to be whole.
    ie::proc::inpaint(b, mask, p.number(kRadius),
        method == 1 ? ie::proc::InpaintMethod::Telea : ie::proc::InpaintMethod::NavierStokes);
    saveResult(job, b);
    return 0;
}

} // namespace

// This order is the order of the usage listing. It comes before dataOperations in the combined
// list.
std::vector<ProcOperation> imageOperations() {
    return {
        { "negative", {}, "negative", negative },
        { "swap", { textParam("order") }, "swap order=RGB|RBG|GRB|BRG|GBR", swapChannels },
        { "bw", { textParam("method"), kThreshold }, "bw [method=threshold|ordered]",
            blackAndWhite },
        { "rotate",
            { kAngle, textParam("interpolation"), kAntialias, textParam("background"),
                kCropAfterRotate },
            "rotate angle=DEG [interpolation=nearest|bilinear|bicubic] [background=#rrggbb|none]",
            rotate },
        { "flip", { textParam("direction") }, "flip [direction=horizontal|vertical]", flip },
        { "resample", { kWidth, kHeight, kScale, textParam("filter") },
            "resample (width=W [height=H] | height=H | scale=P) [filter=NAME]", resample },
        { "canvas", { kMargins[0], kMargins[1], kMargins[2], kMargins[3], textParam("fill") },
            "canvas [fill=#rrggbb|none]", canvas },
        { "crop", { kX, kY, kWidth, kHeight }, "crop width=W height=H", crop },
        { "inpaint", { textParam("mask"), kRadius, textParam("method") },
            "inpaint mask=FILE [method=telea|navier-stokes]", inpaint },
    };
}

} // namespace vst::cli
