/*
 * Turns an edit's inputs into a request the service accepts. prepareEdit checks the texts, the
 * mask and the shape, shrinks the image to the edit's limits, and encodes mask and image within
 * the body budget. It also records the size the answer must be scaled to, and collects notes for
 * the user in the log. sendEdit maps the prepared edit to the matching client call, and finishEdit
 * refuses filtered or failed answers, decodes the image and resamples it to the recorded target.
 * sendEditAsync and finishEditAsync run these two steps through runAsync.
 */
#include "RequestPreparation.h"

#include "imaging/Convert.h"
#include "imaging/Resample.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace vst::ai {
namespace {

// Room for boundaries, part headers and the text fields of a body.
constexpr std::size_t kBodyOverhead = 64 * 1024;

// A fast PNG of a photo is 13 to 18 % larger than one at the default level: further over the
// budget than this, the smaller level would not fit it either.
constexpr double kSmallPngReach = 1.2;

std::string sizeText(int w, int h) {
    return std::to_string(w) + "x" + std::to_string(h);
}

std::string mib(std::size_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MiB", double(bytes) / (1024.0 * 1024.0));
    return text;
}

// Empty text, or text made only of spaces, tabs and line breaks, counts as blank.
bool blank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// Only the texts each edit uses are required; erase, background removal and fast upscale need none
// and fall to the default case.
void requireTexts(const AiEditInput& in) {
    const auto need = [](bool missing, const char* message) {
        if (missing) throw std::runtime_error(message);
    };
    switch (in.edit) {
    case AiEdit::Inpaint:
        need(blank(in.prompt),
            "Replacing the selected area needs a description of what to "
            "put there.");
        break;
    case AiEdit::SearchAndReplace:
        need(blank(in.search) || blank(in.prompt),
            "Find and replace needs what to find and what to put in its place.");
        break;
    case AiEdit::SearchAndRecolor:
        need(blank(in.search) || blank(in.prompt),
            "Find and recolor needs what to find and how to recolor it.");
        break;
    case AiEdit::ReplaceBackground:
        need(blank(in.background),
            "Replacing the background needs a description of the new "
            "background.");
        break;
    case AiEdit::UpscaleConservative:
    case AiEdit::UpscaleCreative:
        need(blank(in.prompt),
            "Conservative and creative upscaling need a description of the image.");
        break;
    case AiEdit::Outpaint:
        // Outpaint needs no text, but at least one extension must be non-zero.
        need(in.left == 0 && in.up == 0 && in.right == 0 && in.down == 0,
            "Give at least one direction to extend the image.");
        break;
    default:
        break;
    }
}

// minSide applies to both sides. The aspect test uses integers: 1000x2500 is exactly 1:2.5 and
// passes (5000 is not above 5000), while 1000x2501 fails. int64 keeps the products from
// overflowing.
void checkShape(const ImageLimits& limits, int w, int h) {
    if (w < limits.minSide || h < limits.minSide)
        throw std::runtime_error("The image is too small for this edit: it must be at least "
            + std::to_string(limits.minSide) + " pixels on each side, and it is " + sizeText(w, h)
            + ".");
    if (limits.aspectChecked
        && (std::int64_t(w) * 2 > std::int64_t(h) * 5 || std::int64_t(h) * 2 > std::int64_t(w) * 5))
        throw std::runtime_error("The image's proportions (" + sizeText(w, h)
            + ") are outside 1:2.5 to 2.5:1, which this edit does not accept.");
}

// The largest size within the pixel and side limits, keeping the proportions.
std::pair<int, int> fittedSize(const ImageLimits& limits, int w, int h) {
    double f = 1.0;
    // Example with maxPixels 4,194,304: 3000x2000 gives f = sqrt(4194304 / 6000000) ≈ 0.836, so
    // 2508x1672, whose product of 4,193,376 is within the limit.
    if (std::int64_t(w) * h > limits.maxPixels)
        f = std::sqrt(double(limits.maxPixels) / (double(w) * h));
    // maxSide 0 means there is no side limit; otherwise the smaller of the two factors wins.
    if (limits.maxSide) f = std::min(f, double(limits.maxSide) / std::max(w, h));
    if (f >= 1.0) return { w, h };
    // Flooring and max(1) keep each side at least one pixel.
    int nw = std::max(1, int(std::floor(w * f)));
    int nh = std::max(1, int(std::floor(h * f)));
    // Rounding can still leave the product a little over maxPixels; the loop trims the longer
    // side, or the height on a tie, one pixel at a time.
    while (std::int64_t(nw) * nh > limits.maxPixels)
        (nw > nh ? nw : nh)--;
    return { nw, nh };
}

// Rounds to the nearest value, so an extension of 100 at f 0.836 becomes 84.
int scaled(int value, double f) {
    return int(std::lround(value * f));
}

void encodeWithinBody(PreparedEdit& out, const ie::Bitmap& image) {
    // The mask is encoded before this runs, so its bytes come out of the budget first.
    const std::size_t budget = kMaxRequestBytes - kBodyOverhead - out.mask.size();
    // The fastest PNG first; only one a little over the budget is worth the smaller level's time.
    out.image = encodeImage(image, ImageEncoding::Png, kFastPngLevel);
    out.encoding = ImageEncoding::Png;
    // With a budget of 10 MiB, a fast PNG of 11.5 MiB is tried again at the smaller level (11.5 is
    // at most 12), while one of 13 MiB goes straight to JPEG or WebP.
    if (out.image.size() > budget && double(out.image.size()) <= double(budget) * kSmallPngReach)
        out.image = encodeImage(image, ImageEncoding::Png, kSmallPngLevel);
    if (out.image.size() <= budget) return;
    // Kept for the note below, because out.image is replaced next.
    const std::size_t pngSize = out.image.size();
    // An opaque image goes as high-quality JPEG: a tenth of the PNG in a tenth of its time, where
    // lossless WebP of a 9-MP photo takes seconds (the service redraws the image anyway). Only
    // transparency, which JPEG cannot carry, is worth lossless WebP's time.
    const bool opaque = image.alphaIsOpaque();
    out.encoding = opaque ? ImageEncoding::Jpeg : ImageEncoding::WebpLossless;
    out.image = encodeImage(image, out.encoding);
    if (out.image.size() <= budget) {
        out.log.push_back("The image is too large to send as PNG (" + mib(pngSize)
            + "): it is sent as " + (opaque ? "high-quality JPEG" : "lossless WebP") + " ("
            + mib(out.image.size()) + ").");
        return;
    }
    // Reached when even JPEG or lossless WebP is over the budget; the size in the message is that
    // of the last encoding.
    throw std::runtime_error("The image is too large to send, even compressed ("
        + mib(out.image.size()) + " of at most " + mib(kMaxRequestBytes)
        + "); reduce its size first.");
}

// Any mask format becomes a single gray channel, resampled bilinearly to the sent size so it
// follows the image when the image was shrunk. The alpha plane is dropped so only gray is encoded.
ie::Bitmap grayMask(const ie::Bitmap& mask, int w, int h) {
    ie::Bitmap gray = mask.pixelFormat() == ie::PixelFormat::Gray8
        ? mask
        : ie::convertTo(mask, ie::PixelFormat::Gray8);
    if (gray.width() != w || gray.height() != h)
        gray = ie::resample(gray, w, h, ie::ResampleFilter::Bilinear);
    gray.removeAlphaPlane();
    return gray;
}

} // namespace

// Checks come in a fixed order: there is an image, the texts are present, erase and inpaint have a
// mask of exactly the image's size, and then the shape at the original size. Any failure throws
// std::runtime_error with a message for the user.
PreparedEdit prepareEdit(const AiEditInput& in) {
    if (in.image.width() <= 0 || in.image.height() <= 0)
        throw std::runtime_error("There is no image to send.");
    requireTexts(in);
    const bool needsMask = in.edit == AiEdit::Erase || in.edit == AiEdit::Inpaint;
    // A mask of zero width counts as no selection.
    if (needsMask && in.mask.width() <= 0)
        throw std::runtime_error("Erasing or replacing an area needs a selection.");
    if (needsMask && (in.mask.width() != in.image.width() || in.mask.height() != in.image.height()))
        throw std::runtime_error("The selection mask ("
            + sizeText(in.mask.width(), in.mask.height()) + ") is not the size of the image ("
            + sizeText(in.image.width(), in.image.height()) + ").");
    const ImageLimits limits = imageLimitsOf(in.edit);
    const int w = in.image.width();
    const int h = in.image.height();
    checkShape(limits, w, h);

    PreparedEdit out;
    out.edit = in.edit;
    out.prompt = in.prompt;
    out.search = in.search;
    out.background = in.background;
    out.creativity = in.creativity;
    // f is the width ratio; the height ratio may differ slightly after flooring, and outpaint's
    // four extensions all use the width ratio.
    const auto [sw, sh] = fittedSize(limits, w, h);
    const double f = double(sw) / w;
    out.sentWidth = sw;
    out.sentHeight = sh;
    // Extensions are copied unscaled here and replaced only when the image shrinks.
    out.left = in.left, out.up = in.up, out.right = in.right, out.down = in.down;
    ie::Bitmap sent = in.image;
    if (sw != w || sh != h) {
        // The shrunken size is checked again, since fitting to the limits can push a side under
        // minSide or change the proportions slightly.
        checkShape(limits, sw, sh);
        sent = ie::resample(in.image, sw, sh, ie::ResampleFilter::Lanczos3);
        std::string note = "The image (" + sizeText(w, h)
            + ") is larger than this edit takes: it is sent at " + sizeText(sw, sh);
        if (in.edit == AiEdit::Outpaint) {
            out.left = scaled(in.left, f), out.up = scaled(in.up, f);
            out.right = scaled(in.right, f), out.down = scaled(in.down, f);
            // The target adds the unscaled extensions to the original size, so the answer comes
            // back at the size asked for; e.g. 3000x2000 with left 200 targets 3200x2000.
            out.targetWidth = w + in.left + in.right;
            out.targetHeight = h + in.up + in.down;
            note += " and the answer is scaled to " + sizeText(out.targetWidth, out.targetHeight);
        } else if (!enlarges(in.edit)) {
            out.targetWidth = w;
            out.targetHeight = h;
            note += " and the answer is scaled back";
        }
        out.log.push_back(note + ".");
    } else if (!enlarges(in.edit)) {
        out.targetWidth = w;
        out.targetHeight = h;
    }
    // The mask is encoded before the image because encodeWithinBody subtracts its size from the
    // image's budget.
    if (needsMask)
        out.mask = encodeImage(grayMask(in.mask, sw, sh), ImageEncoding::Png, kFastPngLevel);
    encodeWithinBody(out, sent);
    return out;
}

Common::TResults sendEdit(
    const IStabilityAI& client, const PreparedEdit& e, const RequestOptions& o) {
    // Both groups are references into the client, which must outlive this call.
    const auto& edit = client.StableImage().Edit();
    const auto& upscale = client.StableImage().Upscale();
    // Most calls return a plain TStableImage, which is moved into the base part of a TResults so
    // that every edit returns the same type. Background replacement and creative upscale already
    // return TResults.
    const auto asResults = [](Common::TStableImage image) {
        Common::TResults results;
        static_cast<Common::TStableImage&>(results) = std::move(image);
        return results;
    };
    // Every edit asks for a PNG answer, whatever format the image was sent in.
    const auto png = TOutPutFormat::png;
    switch (e.edit) {
    case AiEdit::Erase:
        return asResults(
            edit.Erase([&](TErase& p) { p.Image(e.image).Mask(e.mask).OutputFormat(png); }, o));
    case AiEdit::Inpaint:
        return asResults(edit.Inpaint(
            [&](TInpaint& p) { p.Image(e.image).Mask(e.mask).Prompt(e.prompt).OutputFormat(png); },
            o));
    case AiEdit::SearchAndReplace:
        return asResults(edit.SearchAndReplace(
            [&](TSearchAndReplace& p) {
                p.Image(e.image).Prompt(e.prompt).SearchPrompt(e.search).OutputFormat(png);
            },
            o));
    case AiEdit::SearchAndRecolor:
        return asResults(edit.SearchAndRecolor(
            [&](TSearchAndReplace& p) {
                p.Image(e.image).Prompt(e.prompt).SelectPrompt(e.search).OutputFormat(png);
            },
            o));
    case AiEdit::RemoveBackground:
        return asResults(edit.RemoveBackground(
            [&](TRemoveBackground& p) { p.Image(e.image).OutputFormat(png); }, o));
    case AiEdit::ReplaceBackground:
        return edit.ReplaceBackgroundAndRelight(
            [&](TReplaceBackgroundAndRelight& p) {
                p.SubjectImage(e.image).BackgroundPrompt(e.background).OutputFormat(png);
            },
            o);
    case AiEdit::Outpaint:
        return asResults(edit.Outpaint(
            [&](TOutpaint& p) {
                p.Image(e.image).Left(e.left).Up(e.up).Right(e.right).Down(e.down);
                // Creativity is sent only when it was set; otherwise the field is left out.
                if (e.creativity) p.Creativity(*e.creativity);
                p.OutputFormat(png);
            },
            o));
    case AiEdit::UpscaleConservative:
        return asResults(upscale.Conservative(
            [&](TUpscaleConservative& p) {
                p.Image(e.image).Prompt(e.prompt);
                if (e.creativity) p.Creativity(*e.creativity);
                p.OutputFormat(png);
            },
            o));
    case AiEdit::UpscaleCreative:
        return upscale.Creative(
            [&](TUpscaleCreative& p) {
                p.Image(e.image).Prompt(e.prompt);
                if (e.creativity) p.Creativity(*e.creativity);
                p.OutputFormat(png);
            },
            o);
    case AiEdit::UpscaleFast:
        return asResults(
            upscale.Fast([&](TUpscaleFast& p) { p.Image(e.image).OutputFormat(png); }, o));
    }
    // Reached only for an AiEdit value outside the listed cases.
    throw std::logic_error("unknown AI edit");
}

CancelToken sendEditAsync(std::shared_ptr<IStabilityAI> client,
    std::shared_ptr<const PreparedEdit> edit,
    const std::function<TAsynCallBack<Common::TResults>()>& callbacks) {
    return runAsync<Common::TResults>(
        [client = std::move(client), edit = std::move(edit)](const CancelToken& token) {
            return sendEdit(*client, *edit, RequestOptions { token });
        },
        callbacks);
}

ie::Bitmap finishEdit(const PreparedEdit& edit, const Common::TStableImage& answer) {
    // Filtered and failed answers are refused before any bytes are decoded.
    if (answer.FinishReason == Common::TFinishReason::CONTENT_FILTERED)
        throw std::runtime_error("The service's content filter refused this request; the image "
                                 "was not changed.");
    if (answer.FinishReason == Common::TFinishReason::ERROR)
        throw std::runtime_error("The service could not complete this request; the image was "
                                 "not changed.");
    if (answer.Image.empty()) throw std::runtime_error("The service's answer holds no image.");
    const std::vector<std::uint8_t> bytes = answer.GetStream();
    ie::Bitmap result = decodeImage(bytes);
    // Only edits with a recorded target are resampled, and only when the answer's size differs
    // from it.
    if (edit.targetWidth > 0
        && (result.width() != edit.targetWidth || result.height() != edit.targetHeight))
        result = ie::resample(
            result, edit.targetWidth, edit.targetHeight, ie::ResampleFilter::Lanczos3);
    return result;
}

CancelToken finishEditAsync(std::shared_ptr<const PreparedEdit> edit, Common::TStableImage answer,
    const std::function<TAsynCallBack<ie::Bitmap>()>& callbacks) {
    // The worker ignores its token: once started, decoding and resampling run to the end.
    return runAsync<ie::Bitmap>([edit = std::move(edit), answer = std::move(answer)](
                                    const CancelToken&) { return finishEdit(*edit, answer); },
        callbacks);
}

} // namespace vst::ai
