/*
 * Prepares a layer's pixels for an AI request and writes the answer back. selectionInLayer samples
 * the canvas selection at the centre of each bitmap pixel, giving a mask at the bitmap's own
 * resolution. clearSelectedArea blends masked pixels towards a background colour and fades their
 * alpha. bakeLayerSize resamples the bitmap to the layer's display size, and makeEditInput fills
 * only the request fields the command uses. writeAnswerIntoLayer replaces the bitmap and shifts
 * layers by the growth given.
 */
#include "AiLayerWork.h"

#include "imaging/Convert.h"
#include "imaging/Resample.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace vst::ai {
namespace {

// Canvas column (or row) under the middle of each bitmap column (or row), clamped to -1 when
// outside the canvas.
std::vector<int> canvasPositions(int count, double origin, double boxSize, int canvasSize) {
    std::vector<int> out(std::size_t(std::max(count, 0)));
    // Example: count 4, origin 10, boxSize 8 gives step 2, so the centres 11, 13, 15 and 17 map to
    // canvas columns 11, 13, 15 and 17.
    const double step = boxSize / std::max(count, 1);
    for (int i = 0; i < count; ++i) {
        const int c = int(std::floor(origin + (i + 0.5) * step));
        out[std::size_t(i)] = c >= 0 && c < canvasSize ? c : -1;
    }
    return out;
}

std::uint8_t mixTowards(std::uint8_t from, std::uint8_t to, std::uint8_t amount) {
    // Rounded weighted mean: amount 255 gives `to`, 0 gives `from`; 0 towards 255 at 128 gives
    // (32640+127)/255 = 128.
    return std::uint8_t((from * (255 - amount) + to * amount + 127) / 255);
}

std::string utf8(const QString& text) {
    return text.toStdString();
}

} // namespace

ie::Bitmap selectionInLayer(
    const ie::Selection& selection, const ie::Layer& layer, const ie::Bitmap& bitmap) {
    // A null mask returned here makes clearSelectedArea do nothing.
    if (selection.isEmpty() || bitmap.isNull()) return {};
    const auto cols
        = canvasPositions(bitmap.width(), layer.x, layer.width, selection.mask().width());
    const auto rows
        = canvasPositions(bitmap.height(), layer.y, layer.height, selection.mask().height());
    ie::Bitmap mask(bitmap.width(), bitmap.height(), ie::PixelFormat::Gray8);
    const ie::Bitmap& source = selection.mask();
    for (int y = 0; y < mask.height(); ++y) {
        std::uint8_t* out = mask.mutableScanline(y);
        const int cy = rows[std::size_t(y)];
        // A row outside the canvas reads no source line, so its whole mask row is 0.
        const std::uint8_t* in = cy >= 0 ? source.scanline(cy) : nullptr;
        for (int x = 0; x < mask.width(); ++x) {
            const int cx = cols[std::size_t(x)];
            out[x] = in && cx >= 0 ? in[cx] : 0;
        }
    }
    return mask;
}

void clearSelectedArea(ie::Bitmap& bitmap, const ie::Bitmap& mask, ie::Rgba background) {
    if (mask.isNull()) return;
    const bool rgb24 = bitmap.pixelFormat() == ie::PixelFormat::Rgb24;
    const bool rgba32 = bitmap.pixelFormat() == ie::PixelFormat::Rgba32;
    const std::uint8_t fill[3] = { background.r, background.g, background.b };
    for (int y = 0; y < bitmap.height(); ++y) {
        const std::uint8_t* m = mask.scanline(y);
        // Rows with no selected pixel are skipped. The mask must be as large as the bitmap, since
        // it is read at the bitmap's rows and columns.
        if (std::all_of(m, m + mask.width(), [](std::uint8_t v) { return v == 0; })) continue;
        if (rgb24 || rgba32) {
            std::uint8_t* row = bitmap.mutableScanline(y);
            // Rgb24 and Rgba32 are edited in place byte by byte, with RGBA alpha faded towards 0;
            // other formats go through pixel and setPixel and keep their alpha.
            const int stride = rgba32 ? 4 : 3;
            for (int x = 0; x < bitmap.width(); ++x) {
                if (!m[x]) continue;
                std::uint8_t* p = row + std::size_t(x) * stride;
                for (int c = 0; c < 3; ++c)
                    p[c] = mixTowards(p[c], fill[c], m[x]);
                if (rgba32) p[3] = mixTowards(p[3], 0, m[x]);
            }
        } else {
            for (int x = 0; x < bitmap.width(); ++x) {
                if (!m[x]) continue;
                const ie::Rgba p = bitmap.pixel(x, y);
                bitmap.setPixel(x, y,
                    { mixTowards(p.r, background.r, m[x]), mixTowards(p.g, background.g, m[x]),
                        mixTowards(p.b, background.b, m[x]), p.a });
            }
        }
        if (bitmap.hasAlphaPlane()) {
            std::uint8_t* a = bitmap.mutableAlphaLine(y);
            for (int x = 0; x < bitmap.width(); ++x)
                if (m[x]) a[x] = mixTowards(a[x], 0, m[x]);
        }
    }
}

void bakeLayerSize(ie::ImageLayer& layer) {
    // The display size is rounded to the nearest pixel, at least 1; 99.6 gives 100.
    const int w = std::max(1, int(std::lround(layer.width)));
    const int h = std::max(1, int(std::lround(layer.height)));
    // A null bitmap, or one already at the display size, is not resampled.
    if (layer.bitmap.isNull() || (layer.bitmap.width() == w && layer.bitmap.height() == h)) return;
    layer.bitmap = ie::resample(layer.bitmap, w, h, ie::ResampleFilter::Lanczos3);
}

AiEditInput makeEditInput(
    AiCommand command, const AiDialogInputs& inputs, ie::Bitmap image, ie::Bitmap mask) {
    AiEditInput in;
    in.edit = requestOf(command, inputs.upscale);
    in.image = std::move(image);
    switch (command) {
    case AiCommand::Erase:
        in.mask = std::move(mask);
        break;
    case AiCommand::Replace:
        in.mask = std::move(mask);
        in.prompt = utf8(inputs.prompt1);
        break;
    case AiCommand::ReplaceByDescription:
    case AiCommand::Recolor:
    case AiCommand::Preset:
        in.search = utf8(inputs.prompt1);
        in.prompt = utf8(inputs.prompt2);
        break;
    case AiCommand::ReplaceBackground:
        in.background = utf8(inputs.prompt1);
        break;
    case AiCommand::Outpaint:
        in.left = inputs.left, in.up = inputs.top;
        in.right = inputs.right, in.down = inputs.bottom;
        break;
    // requestOf has already chosen the upscale kind; only the prompt is added.
    case AiCommand::Upscale:
        in.prompt = utf8(inputs.prompt1);
        break;
    case AiCommand::RemoveBackground:
        break;
    }
    return in;
}

void writeAnswerIntoLayer(
    ie::Document& doc, int index, ie::Bitmap answer, int growLeft, int growUp) {
    // A layer that is no longer an image layer fails the cast and throws.
    auto* layer = dynamic_cast<ie::ImageLayer*>(&doc.layers().layer(index));
    if (!layer) throw std::runtime_error("The layer is no longer an image layer.");
    // Answers come 8-bit; the layer keeps its own format (a 48-bit photo stays 48-bit).
    const ie::PixelFormat format = layer->bitmap.pixelFormat();
    if (format != ie::PixelFormat::None && answer.pixelFormat() != format)
        answer = ie::convertTo(answer, format);
    layer->bitmap = std::move(answer);
    // The display size becomes the answer's pixel size, so a 2× upscale doubles the layer on
    // screen.
    layer->width = layer->bitmap.width();
    layer->height = layer->bitmap.height();
    // When layer 0 grows left and up, the other layers move right and down by the same amount; any
    // other layer moves itself left and up. Either way its old pixels stay where they were
    // relative to the rest.
    if (index == 0) {
        for (int i = 1; i < doc.layers().count(); ++i) {
            doc.layers().layer(i).x += growLeft;
            doc.layers().layer(i).y += growUp;
        }
    } else {
        layer->x -= growLeft;
        layer->y -= growUp;
    }
    layer->touchModified();
    // Runs last, after sizes and positions are final, so the selection is synced against the
    // result.
    doc.syncSelectionToCanvas();
}

} // namespace vst::ai
