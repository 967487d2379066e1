/*
 * Flattens a layer stack into one bitmap and drops the alpha plane when every pixel is opaque; the
 * variant overload adds the document's resolution.
 */
#include "MergedImage.h"

#include "imaging/Error.h"
#include "layers/Compositor.h"

namespace vst::project {

ie::Bitmap mergedImage(const ie::LayerStack& layers) {
    // A stack without layers, or with a zero-sized canvas, throws instead of being composited.
    if (layers.isEmpty() || layers.canvasWidth() <= 0 || layers.canvasHeight() <= 0)
        throw ie::Error("The image has no layers to merge");
    ie::Bitmap merged = ie::compositeAll(layers);
    if (merged.alphaIsOpaque()) merged.removeAlphaPlane();
    return merged;
}

ie::Bitmap mergedImage(const Variant& variant) {
    ie::Bitmap merged = mergedImage(variant.layers());
    merged.setDpi(variant.document->dpiX, variant.document->dpiY);
    return merged;
}

} // namespace vst::project
