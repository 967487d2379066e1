// Commands that merge layers or fit the canvas to them: merge all, merge selected, crop to the
// selected layers, reveal all.
#pragma once

namespace ie {
class Document;
}

namespace vst::tools {

/// Flattens every visible layer into one background with alpha (step "Merge All Layers"). Paths
/// are hidden first; a mask on the background keeps masking it over a transparent base. Layer 0
/// becomes current with nothing selected.
void mergeAllLayers(ie::Document& doc);

/// Merges the selected layers (and their masks) into one image layer (step "Merge Layers").
/// False, changing nothing, with fewer than two selected layers.
bool mergeSelectedLayers(ie::Document& doc);

/// Crops or grows the canvas to the joint box of the selected layers (step "Crop To Selected
/// Layers"); false, changing nothing, when no layer is selected.
bool cropToSelectedLayers(ie::Document& doc);

/// Grows the canvas to show every layer whole, never shrinking it (step "Reveal All"). False,
/// recording nothing, when every layer already lies on the canvas.
bool revealAll(ie::Document& doc);

} // namespace vst::tools
