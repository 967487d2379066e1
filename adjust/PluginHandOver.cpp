/*
 * Moves pixels between an engine bitmap and the shared image a plug-in filter reads and writes.
 * pluginImageType picks the format the plug-in gets. handOver lays the shared image out and fills
 * it, cropping and converting first when the layer's format differs. takeBack copies the result
 * back in the layer's own format, either into the layer's rows or through a fresh bitmap that
 * replaces the layer or is copied into it.
 */
#include "adjust/PluginHandOver.h"

#include "adjust/plugin/vst_filter_plugin.h"
#include "imaging/BitmapOps.h"
#include "imaging/Convert.h"
#include "imaging/Parallel.h"

#include <cstring>

namespace vst::adjust {

namespace {

// Copies the rows of `rect` of a bitmap in the plug-in's format to or from the shared image,
// on every core; `toShared` chooses the direction.
void copyRows(ie::Bitmap& bitmap, const ie::Rect& rect, const SharedImage& shared, bool toShared) {
    const std::size_t bpp = std::size_t(shared.bytesPerPixel());
    const std::size_t bytes = bpp * std::size_t(rect.w);
    // Alpha travels only when the bitmap has an alpha plane and the shared image has an alpha row.
    const bool alpha = bitmap.hasAlphaPlane() && shared.alphaRow(0);
    // Detaching the rows before the parallel writes gives them their own storage, so rows shared
    // with an undo step keep their old pixels.
    if (!toShared) bitmap.detachRows(rect.y, rect.y + rect.h);
    ie::parallelFor(0, rect.h, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const int row = rect.y + y;
            if (toShared) {
                std::memcpy(shared.row(y), bitmap.scanline(row) + bpp * rect.x, bytes);
                if (alpha) std::memcpy(shared.alphaRow(y), bitmap.alphaLine(row) + rect.x, rect.w);
            } else {
                std::memcpy(bitmap.mutableScanline(row) + bpp * rect.x, shared.row(y), bytes);
                if (alpha)
                    std::memcpy(bitmap.mutableAlphaLine(row) + rect.x, shared.alphaRow(y), rect.w);
            }
        }
    });
}

} // namespace

int pluginImageType(ie::PixelFormat format, std::uint32_t formats) {
    const bool rgb = formats & VST_FORMAT_RGB24, gray = formats & VST_FORMAT_GRAY8;
    // Example: a Gray8 layer with both bits declared gets GRAY8, an Rgba32 layer gets RGB24, and
    // with only the grey bit any layer goes as GRAY8.
    if (gray && (format == ie::PixelFormat::Gray8 || !rgb)) return VST_IMAGE_GRAY8;
    return rgb ? VST_IMAGE_RGB24 : -1;
}

ie::PixelFormat pixelFormatOf(int type) {
    return type == VST_IMAGE_GRAY8 ? ie::PixelFormat::Gray8 : ie::PixelFormat::Rgb24;
}

void handOver(const ie::Bitmap& image, const ie::Rect& rect, int type, SharedImage& shared) {
    const ie::PixelFormat format = pixelFormatOf(type);
    // Pixels the plug-in takes as they are go straight from the layer's rows; others are
    // converted first (the conversion keeps transparency as an alpha plane).
    const bool native = image.pixelFormat() == format;
    // A native bitmap is used whole and only `rect` is copied; the cropped, converted copy starts
    // at 0,0, hence source.rect() below.
    ie::Bitmap source = native ? image : ie::convertTo(ie::crop(image, rect), format);
    shared.layout(type, rect.w, rect.h, source.hasAlphaPlane());
    copyRows(source, native ? rect : source.rect(), shared, true);
}

void takeBack(const SharedImage& shared, ie::Bitmap& image, const ie::Rect& rect) {
    const ie::PixelFormat format = pixelFormatOf(shared.header().type);
    const bool whole = rect == image.rect();
    // Same format on part of the image: the result is written straight into the layer's rows; a
    // whole-image result is built fresh and moved in instead.
    if (image.pixelFormat() == format && !whole) {
        copyRows(image, rect, shared, false);
        return;
    }
    ie::Bitmap result(rect.w, rect.h, format);
    result.setDpi(image.dpiX(), image.dpiY());
    if (shared.alphaRow(0)) result.addAlphaPlane();
    copyRows(result, result.rect(), shared, false);
    // Converting back to the layer's format restores its own pixel layout before the result is
    // copied or moved in.
    if (image.pixelFormat() != format) result = ie::convertTo(result, image.pixelFormat());
    if (whole)
        image = std::move(result);
    else
        ie::copyRect(result, result.rect(), image, rect.x, rect.y);
}

} // namespace vst::adjust
