/*
 * Implements the convert command, which resolves the page, builds the encoder parameters, loads
 * the image, resamples it if asked and saves it with the source metadata. The parameters are built
 * before the load, so a bad --params file or --quality stops the command before any decoding.
 * Resizing comes after the load because --scale needs the loaded size.
 */
#include "CliArgs.h"
#include "Commands.h"
#include "PageOption.h"

#include "imaging/Resample.h"
#include "io/FormatParamTable.h"
#include "io/ImageIO.h"

#include <cmath>
#include <stdexcept>

namespace vst::cli {

namespace {

// Starts from the values in the --params file when one is given. --quality then overrides the
// JPEG, WebP and TIFF-JPEG qualities together, and it is checked against the JPEG quality range.
ie::io::FormatParams paramsFrom(const CliArgs& args) {
    ie::io::FormatParams params;
    if (auto file = args.option("params")) params = ie::io::FormatParams::loadFromFile(*file);
    if (auto q = args.intOption("quality")) {
        const ie::EffectParam& range = ie::io::format_param::jpegQuality;
        if (!range.contains(*q))
            throw std::runtime_error("--quality must be between " + std::to_string(int(range.min))
                + " and " + std::to_string(int(range.max)));
        params.jpegQuality = *q;
        params.webpQuality = *q;
        params.tiffJpegQuality = *q;
    }
    return params;
}

ie::Bitmap resized(const ie::Bitmap& src, const CliArgs& args) {
    const auto resize = args.option("resize");
    const auto scale = args.option("scale");
    if (resize && scale) throw std::runtime_error("give either --resize or --scale, not both");
    if (!resize && !scale) return src;
    int w = 0, h = 0;
    if (resize) {
        std::tie(w, h) = parseSize(*resize);
    } else {
        // The percent becomes a factor: --scale 25% on a 4000 x 3000 image gives 1000 x 750. The
        // max(1, ...) keeps a tiny result from reaching zero, so 3 pixels at 10% rounds to 0 and
        // becomes 1.
        const double p = parsePercent(*scale) / 100.0;
        w = std::max(1, int(std::nearbyint(src.width() * p)));
        h = std::max(1, int(std::nearbyint(src.height() * p)));
    }
    // Lanczos3 is the default. resampleFilterFromName signals an unknown name with a negative
    // value.
    int filter = int(ie::ResampleFilter::Lanczos3);
    if (auto name = args.option("filter")) {
        filter = ie::resampleFilterFromName(*name);
        if (filter < 0) throw std::runtime_error("unknown filter \"" + *name + "\"");
    }
    // This runs after the filter check, so an unknown --filter is reported even when the size
    // would not change. An unchanged size skips resampling and returns a copy of the source.
    if (w == src.width() && h == src.height()) return src;
    return ie::resample(src, w, h, static_cast<ie::ResampleFilter>(filter));
}

} // namespace

int runConvert(const std::vector<std::string>& argv) {
    CliArgs args(argv);
    // These are the only options accepted. --page and the others still need exactly the two
    // positional paths IN and OUT.
    args.expectOnly({ "page", "quality", "resize", "scale", "filter", "params" });
    if (args.positional().size() != 2)
        throw std::runtime_error(
            "usage: convert IN OUT [--page N (from 0)] [--quality Q] [--resize WxH | --scale P%] "
            "[--filter NAME] [--params FILE]");
    ie::io::LoadOptions opts;
    opts.pageIndex = pageIndexOption(args, args.positional()[0]);
    const auto params = paramsFrom(args);
    auto img = ie::io::loadImage(args.positional()[0], opts);
    const ie::Bitmap out = resized(img.bitmap, args);
    ie::io::saveImage(args.positional()[1], out, params, img.metadata);
    return 0;
}

} // namespace vst::cli
