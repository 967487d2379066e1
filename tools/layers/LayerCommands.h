// The Layer menu's stack commands on a document: new layers of each kind, layers via copy or cut,
// remove, duplicate, duplicate into another document, convert the background, reorder.
#pragma once

#include "layers/Layer.h"

#include <QString>
#include <vector>

namespace ie {
class Document;
class LayerStack;
} // namespace ie

namespace vst::tools {

/// What the list calls a layer of this kind without a name: "Text Layer", "Shape Layer",
/// "Line Layer", else "Layer".
QString layerKindName(const ie::Layer& layer);

/// Removes the selection, deselects every layer and makes the topmost layer the current and only
/// selected one.
void SelectNewLayer(ie::Document& doc);

/// Adds a fully transparent image layer of the background's size at (0, 0) on top with the step
/// "Add Layer", named "Layer" and its number, then SelectNewLayer. Returns its index.
int addEmptyLayer(ie::Document& doc);

/// The vector layers the Layer menu makes with default values.
enum class NewLayerKind { Text, Shape, Line };

/// Adds a layer of `kind` with default values centred on the canvas (step "Add Layer"), then
/// SelectNewLayer. Returns its index.
int addVectorLayer(ie::Document& doc, NewLayerKind kind);

/// Copies the selected pixels of the current image layer (all of it without a selection) into a
/// new image layer above the others, placed where they were; `cut` also clears them from the
/// source. False (nothing changed) when the current layer is not an image layer or the selection
/// misses it.
bool layerViaCopy(ie::Document& doc, bool cut);

/// Removes every selected layer except the background (step "Remove Layer"). Returns how many
/// were removed; none leaves the document and its history as they were.
int removeSelectedLayers(ie::Document& doc);

/// Inserts a transparent image layer of the background's size and format at index 0; the old
/// background becomes layer 1, unlocked, with its box, current and the only selected one.
void convertBackgroundToLayer(ie::Document& doc);

/// Adds a copy (a new identity) of every selected layer above the background on top, from the
/// bottom up (step "Duplicate Layer"), and selects the copies as well. Returns the copies' ids.
std::vector<ie::Guid> duplicateSelectedLayers(ie::Document& doc);

/// Adds a copy of `from`'s current layer on top of `into` (step "Paste Layer" in `into`) and
/// makes it current there. Returns its index, -1 when `from` has no current layer.
int duplicateCurrentInto(const ie::Document& from, ie::Document& into);

/// Moves the layers `indices` (the background is never moved, nor anything below it) so that
/// the lowest of them lands at `to`, keeping their order, with one step "Move Layers". Returns
/// false, recording nothing, when the order stays the same.
bool moveLayers(ie::Document& doc, std::vector<int> indices, int to);

/// Where "Arrange" moves the selected layers.
enum class Arrange { BringToFront, BringForward, SendBackward, SendToBack };

/// Moves the selected layers above the background as `how` says (one step "Move Layers").
bool arrangeSelected(ie::Document& doc, Arrange how);

/// Selects every layer, or none (the current layer stays current).
void selectAllLayers(ie::Document& doc, bool select);

/// Gives the selected layers one new common group index (two or more selected), or takes it
/// away (step "Group Layers" / "Ungroup Layers"). False when nothing changes.
bool groupSelected(ie::Document& doc, bool group);

/// Turns the selected vector layers into image layers at twice their box's pixels (step
/// "Convert to Image"). False when none was a vector layer.
bool convertSelectedToImage(ie::Document& doc);

/// The indices of `ids` in `stack` (ids no longer present are skipped), bottom first.
std::vector<int> indicesOf(const ie::LayerStack& stack, const std::vector<ie::Guid>& ids);

} // namespace vst::tools
