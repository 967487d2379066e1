/*
 * Chooses the pixel format for a new, fully transparent layer from the stack's bottom layer and
 * builds a zero-filled bitmap in it. Formats without interleaved alpha also get a separate
 * all-zero alpha plane.
 */
#include "NewLayerFormat.h"

#include "layers/ImageLayer.h"
#include "layers/LayerStack.h"

namespace vst::tools {

namespace {

// Layer 0 is taken as the background. An empty stack, a non-image bottom layer, a null bitmap or
// any format not listed below falls back to Rgb24.
ie::PixelFormat layerFormatFor(const ie::LayerStack& stack) {
    const auto* bg
        = stack.isEmpty() ? nullptr : dynamic_cast<const ie::ImageLayer*>(&stack.layer(0));
    if (!bg || bg->bitmap.isNull()) return ie::PixelFormat::Rgb24;
    switch (bg->bitmap.pixelFormat()) {
    case ie::PixelFormat::Gray8:
    case ie::PixelFormat::Gray16:
    case ie::PixelFormat::Rgb24:
    case ie::PixelFormat::Rgba32:
    case ie::PixelFormat::Rgb48:
    case ie::PixelFormat::Cmyk32:
        return bg->bitmap.pixelFormat();
    default:
        return ie::PixelFormat::Rgb24;
    }
}

} // namespace

ie::Bitmap transparentLayerPixels(const ie::LayerStack& stack, int width, int height) {
    const ie::PixelFormat format = layerFormatFor(stack);
    ie::Bitmap out(width, height, format);
    out.fill({ 0, 0, 0, 0 });
    // Rgba32 carries its alpha in the pixels the fill just cleared; the others get a plane.
    if (format != ie::PixelFormat::Rgba32) out.addAlphaPlane(0);
    return out;
}

} // namespace vst::tools
