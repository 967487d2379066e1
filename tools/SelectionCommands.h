// The Edit menu's selection commands on a document: select all, deselect, invert, crop, detect
// object, clear, fill, blur outside, blend, and the pixels the clipboard commands move.
#pragma once

#include "document/Selection.h"
#include "imaging/Bitmap.h"
#include "layers/GradientKind.h"
#include "proc/paint/BrushSettings.h"
#include "proc/paint/Fill.h"

#include <QPoint>
#include <QPointF>
#include <optional>
#include <vector>

namespace ie {
class Document;
class ImageLayer;
} // namespace ie

namespace vst::tools {

/// The selection as it falls on an image layer's bitmap (box position and scale applied).
struct LayerSelection {
    ie::Selection selection; ///< bitmap-sized; empty when nothing is selected
    bool misses = false; ///< something is selected, but none of it lies on the layer
};
LayerSelection selectionOnLayer(const ie::Selection& selection, const ie::ImageLayer& layer);

/// What Select All did.
enum class SelectAllEffect { None, Pixels, Layers };

/// With a selection or an image layer current, selects the whole canvas (the background's bounds,
/// whatever the zoom and scroll; step "Select All"); with a vector layer current and nothing
/// selected, selects every layer instead.
SelectAllEffect selectAllCommand(ie::Document& doc);

/// What Deselect did.
enum class DeselectEffect { None, Selection, Layers };

/// Removes the selection (step "Deselect"); without one, deselects every layer.
DeselectEffect deselectCommand(ie::Document& doc);

/// Inverts the selection (step "Invert Selection"). False without a selection.
bool invertSelectionCommand(ie::Document& doc);

/// Cuts the current image layer down to the selection's bounds, the unselected pixels made clear
/// (step "Crop to Selection"). Cropping the background crops the canvas and moves the other
/// layers with it. The selection stays. False without a selection on an image layer.
bool cropToSelectionCommand(ie::Document& doc);

/// Selects the object found by foreground extraction inside the selection's bounds, or inside the
/// whole image shrunk by its border when nothing is selected (step "Detect Object"). Throws
/// ie::Error when the segmentation fails; the document then stays as it was.
void detectObjectCommand(ie::Document& doc);

/// The pixels Copy puts on the clipboard and where they lay on the canvas.
struct ClipboardPiece {
    ie::Bitmap pixels; ///< null when there is nothing to copy
    int x = 0, y = 0;
};

/// The current layer's selected pixels (all of it without a selection) cut to the selection's
/// bounds, unselected pixels clear; vector layers give their drawing.
ClipboardPiece copySelectionPiece(const ie::Document& doc);

/// Makes the selected pixels of the current image layer clear (step `caption`). False when the
/// current layer is not an image layer, nothing is selected, or the selection misses it.
bool eraseSelectedPixels(ie::Document& doc, const QString& caption);

/// Clear: with a selection, erases the selected pixels and removes the selection; without one,
/// removes the selected layers. False when nothing changed.
bool clearCommand(ie::Document& doc);

/// Adds `pixels` as a new image layer on top, at (x, y) or centred on the canvas, selected and
/// current, in the background's pixel format family (step "Paste"). The selection is removed;
/// other layers keep every property, their tags included. Returns the new layer's index.
int pasteAsLayer(ie::Document& doc, const ie::Bitmap& pixels, std::optional<QPoint> at = {});

/// Adds `pixels` as a new image layer fitted inside the selection's bounds (proportions kept,
/// centred) and made clear outside the selection's shape, selected and current (step "Paste Into
/// Selection"). The selection is removed. Returns -1, changing nothing, without a selection.
int pasteIntoSelection(ie::Document& doc, const ie::Bitmap& pixels);

/// What the fill dialog asks for.
struct FillRequest {
    enum class Kind { Color, Gradient, Alpha } kind = Kind::Color;
    ie::Rgba color { 255, 0, 0, 255 }; ///< colour fill, gradient start
    ie::Rgba color2 { 0, 255, 0, 255 }; ///< gradient end
    ie::GradientKind gradient = ie::GradientKind::Horizontal;
    ie::proc::AlphaGradient alphaGradient = ie::proc::AlphaGradient::None;
    int startOpacity = 100, endOpacity = 0; ///< per cent
};

/// Fills the selection of the current image layer (all of it without a selection) as asked
/// (step "Fill"). False when the current layer is not an image layer or the selection misses it.
bool fillCommand(ie::Document& doc, const FillRequest& request);

/// Blurs the current image layer outside the selection with `radius` (step "Blur Outside
/// Selection"); the selected area and the selection stay as they were.
bool blurOutsideSelectionCommand(ie::Document& doc, int radius);

/// Mixes `other` into the current image layer at `percent` (step "Blend").
bool blendCommand(ie::Document& doc, const ie::Bitmap& other, int percent);

/// The outlines of the selection as closed polygons in canvas pixels, one per separate edge
/// (outer edges and holes), traced from the mask so that magic-wand and detected selections
/// have them too.
std::vector<std::vector<QPointF>> selectionOutlines(const ie::Selection& selection);

/// Strokes `brush` along each outline of the selection on the current image layer, every outline
/// on its own (step "Draw Across Selection"). Without a selection the canvas border is stroked.
bool drawAcrossSelectionCommand(ie::Document& doc, const ie::proc::BrushSettings& brush);

} // namespace vst::tools
