#include "adjust/PluginHandOver.h"

#include "adjust/plugin/vst_filter_plugin.h"
#include "imaging/Parallel.h"

#include <cstring>

namespace vst::adjust {

int pluginImageType(ie::PixelFormat format, std::uint32_t formats) {
    const bool rgb = formats & VST_FORMAT_RGB24, gray = formats & VST_FORMAT_GRAY8;
    if (gray && (format == ie::PixelFormat::Gray8 || !rgb)) return VST_IMAGE_GRAY8;
    return rgb ? VST_IMAGE_RGB24 : -1;
}

ie::PixelFormat pixelFormatOf(int type) {
    return type == VST_IMAGE_GRAY8 ? ie::PixelFormat::Gray8 : ie::PixelFormat::Rgb24;
}

SharedImage handOver(const ie::Bitmap& bitmap, int type) {
    SharedImage shared
        = SharedImage::create(type, bitmap.width(), bitmap.height(), bitmap.hasAlphaPlane());
    const std::size_t bytes = bitmap.rowBytes();
    ie::parallelFor(0, bitmap.height(), [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            std::memcpy(shared.row(y), bitmap.scanline(y), bytes);
            if (bitmap.hasAlphaPlane())
                std::memcpy(shared.alphaRow(y), bitmap.alphaLine(y), bitmap.width());
        }
    });
    return shared;
}

ie::Bitmap takeBack(const SharedImage& shared, const ie::Bitmap& handedOver) {
    ie::Bitmap bitmap(handedOver.width(), handedOver.height(), handedOver.pixelFormat());
    bitmap.setDpi(handedOver.dpiX(), handedOver.dpiY());
    if (handedOver.hasAlphaPlane()) bitmap.addAlphaPlane();
    const std::size_t bytes = bitmap.rowBytes();
    ie::parallelFor(0, bitmap.height(), [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            std::memcpy(bitmap.mutableScanline(y), shared.row(y), bytes);
            if (bitmap.hasAlphaPlane())
                std::memcpy(bitmap.mutableAlphaLine(y), shared.alphaRow(y), bitmap.width());
        }
    });
    return bitmap;
}

} // namespace vst::adjust
