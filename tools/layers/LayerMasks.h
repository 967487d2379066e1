// Mask layers: the five kinds the Layer menu adds, making a layer a mask and back.
#pragma once

#include "imaging/Bitmap.h"

#include <QString>
#include <vector>

namespace ie {
class Document;
class LayerStack;
} // namespace ie

namespace vst::tools {

/// The mask kinds of the "Add Mask" submenu.
enum class MaskKind { Empty, Gradient, Shape, Text, Image };

/// The name a mask layer gets: the translated "Mask for underlying layer" and one blank.
QString maskLayerName();

/// The group index a new layer-and-mask pair takes: max(1000, highest group index + 1).
int newGroupIndex(const ie::LayerStack& stack);

/// Makes layer i a hidden mask of the layer below it (inverted for shapes and text) named
/// maskLayerName(); with `alignSize` it takes that layer's position and size.
void SetLayerAsMask(ie::LayerStack& stack, int i, bool alignSize);

/// Inserts a mask of `kind` directly above every selected layer that is not itself a mask, from
/// the top down, each pair with its own new group index, in one step. `image` is the picture of
/// an Image mask (ignored otherwise). Returns the masks' indices, bottom first; none recorded
/// when no layer is selected.
std::vector<int> addMasks(ie::Document& doc, MaskKind kind, const ie::Bitmap& image = {});

/// Makes every selected layer above the background a mask of the layer below, keeping its box
/// (step "Set Layer As Mask"). Returns how many.
int setSelectedLayersAsMask(ie::Document& doc);

/// Turns the current mask layer back into a visible layer grouped with the layer below (step
/// "Unset Mask"); its name is cleared when it is still the mask name. False when the current
/// layer is not a mask.
bool unsetMask(ie::Document& doc);

} // namespace vst::tools
