// What pixel commands do to layers before they run: which layers they concern, turning vector
// layers into pixels on request, and bringing a layer's pixel format in line with the background.
#pragma once

#include <vector>

namespace ie {
class Document;
class LayerStack;
} // namespace ie

namespace vst::adjust {

/// The layers a command concerns, bottom first: every layer, or the selected ones; with no
/// layer selected, the current one (so a command never runs on nothing).
std::vector<int> concernedLayers(const ie::Document& doc, bool onlySelected);

/// True when some concerned layer is not an image layer.
bool hasNonImageLayers(const ie::Document& doc, bool onlySelected);

/// Turns the concerned non-image layers into image layers (twice the box's pixels) and bakes a
/// horizontal or vertical display flip of each concerned layer into its pixels, in one undo step
/// "Rasterize layers". The selected flags and the current layer stay as they were.
void rasterizeLayers(ie::Document& doc, bool onlySelected);

/// Converts image layer `index` to the pixel format of layer 0 when they differ; true when it
/// changed anything.
bool correctPixelFormatOfLayer(ie::LayerStack& layers, int index);

} // namespace vst::adjust
