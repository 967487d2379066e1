/*
 * Prepares layers before commands that need image layers. concernedLayers picks the indices,
 * either the selected layers (falling back to the current one) or all of them. hasNonImageLayers
 * tells whether any of those are vector layers, and rasterizeLayers turns them into image layers
 * and bakes every flip into pixels in one undo step. correctPixelFormatOfLayer brings a single
 * image layer to the background's pixel format.
 */
#include "adjust/LayerPreparation.h"

#include "document/Document.h"
#include "imaging/Convert.h"
#include "layers/ImageLayer.h"
#include "layers/LayerMerge.h"
#include "proc/geometry/Flip.h"

namespace vst::adjust {

namespace {

// The pixel size a rasterized vector layer gets, relative to its box.
constexpr double kRasterizeQuality = 2;

// Both bits are applied to the pixels and then cleared, so the layer displays the same but needs
// no display flip.
void bakeFlip(ie::ImageLayer& layer) {
    if (layer.flip & ie::kFlipHorizontal)
        ie::proc::flip(layer.bitmap, ie::proc::FlipDirection::Horizontal);
    if (layer.flip & ie::kFlipVertical)
        ie::proc::flip(layer.bitmap, ie::proc::FlipDirection::Vertical);
    layer.flip = 0;
}

} // namespace

std::vector<int> concernedLayers(const ie::Document& doc, bool onlySelected) {
    const ie::LayerStack& layers = doc.layers();
    std::vector<int> out;
    if (onlySelected) {
        out = doc.selectedLayers();
        // With nothing selected the current layer stands in; with no current layer either, the
        // result is empty.
        if (out.empty() && layers.currentIndex() >= 0) out.push_back(layers.currentIndex());
        return out;
    }
    // Without onlySelected every index is concerned, including the background at 0.
    for (int i = 0; i < layers.count(); ++i)
        out.push_back(i);
    return out;
}

bool hasNonImageLayers(const ie::Document& doc, bool onlySelected) {
    for (int i : concernedLayers(doc, onlySelected))
        if (doc.layers().layer(i).isVector()) return true;
    return false;
}

void rasterizeLayers(ie::Document& doc, bool onlySelected) {
    ie::UndoTransaction step(doc, QStringLiteral("Rasterize layers"));
    ie::LayerStack& layers = doc.layers();
    // The current index is saved and restored so converting layers does not change which layer is
    // current.
    const int current = layers.currentIndex();
    for (int i : concernedLayers(doc, onlySelected)) {
        // The selected flag is read before conversion and written back afterwards, so the
        // converted layer keeps its selection state.
        const bool selected = layers.layer(i).selected;
        if (layers.layer(i).isVector()) ie::convertToImageLayer(layers, i, kRasterizeQuality);
        auto& image = static_cast<ie::ImageLayer&>(layers.layer(i));
        image.selected = selected;
        // Already-raster layers get their flip baked too, so every concerned layer ends with flip
        // 0.
        bakeFlip(image);
    }
    layers.setCurrentIndex(current);
    step.commit();
}

bool correctPixelFormatOfLayer(ie::LayerStack& layers, int index) {
    // The background (index 0), out-of-range indices and vector layers are left alone and reported
    // as unchanged.
    if (index <= 0 || index >= layers.count() || layers.layer(index).isVector()) return false;
    const ie::PixelFormat wanted
        = static_cast<const ie::ImageLayer&>(layers.background()).bitmap.pixelFormat();
    auto& layer = static_cast<ie::ImageLayer&>(layers.layer(index));
    if (layers.background().isVector() || layer.bitmap.pixelFormat() == wanted) return false;
    // True only when the pixels were actually converted, so a caller can tell that the layer
    // changed.
    layer.bitmap = ie::convertTo(layer.bitmap, wanted);
    return true;
}

} // namespace vst::adjust
