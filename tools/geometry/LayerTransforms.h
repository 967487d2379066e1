// Geometric commands on the selected layers: flips, quarter turns, transparent-border crop,
// corner rounding, numeric position, alignment and equal gaps. Each records one undo step.
#pragma once

#include "proc/geometry/Flip.h"

#include <QString>
#include <optional>
#include <vector>

namespace ie {
class Document;
}

namespace vst::tools {

/// The selected layers, bottom first; the current one when none is selected.
std::vector<int> layersToTransform(const ie::Document& doc);

/// Flips each selected layer: vector layers by their display flip (the same direction twice
/// gives none), image layers (the background too) by their pixels after baking a rotation.
void flipLayers(ie::Document& doc, ie::proc::FlipDirection direction, const QString& caption);

/// Turns each selected layer a quarter turn: layers above the background by their rotation, the
/// background by its pixels.
void rotateLayers90(ie::Document& doc, bool clockwise, const QString& caption);

/// Cuts the fully transparent border off each selected image layer; the box keeps the visible
/// part where it was.
void cropLayersTransparentBorder(ie::Document& doc, const QString& caption);

/// Rounds the corners of each selected image layer: radii v x width / 200 and v x height / 200.
void roundLayerCorners(ie::Document& doc, int v, const QString& caption);

/// The Change Position dialog's fields: the first selected layer's x and y, or both empty when
/// the selected layers above the background stand at different places.
std::pair<QString, QString> positionFields(const ie::Document& doc);

/// True when both texts are whole numbers with at most one leading sign.
bool EditsHaveCorrectNumericValues(const QString& x, const QString& y);

/// Moves every selected layer above the background to (x, y); false (no step) when there is none.
bool changeLayerPosition(ie::Document& doc, int x, int y, const QString& caption);

/// The six alignments; each applies to the selected layers above the background.
enum class LayerAlign {
    LeftEdges,
    HorizontalCentres,
    RightEdges,
    TopEdges,
    VerticalCentres,
    BottomEdges
};

/// Aligns the selected layers to each other (the bounds of them all) or to the canvas. False
/// (no step) when nothing would move.
bool alignLayers(ie::Document& doc, LayerAlign align, bool toCanvas, const QString& caption);

/// True when equal gaps can be made: two or more selected layers above the background.
bool canMakeEqualGaps(const ie::Document& doc);

/// Spaces the selected layers above the background evenly, top to bottom (`vertical`) or left
/// to right, between their outer edges or the canvas edges. False (no step) when fewer than two.
bool equalGaps(ie::Document& doc, bool vertical, bool toCanvas, const QString& caption);

} // namespace vst::tools
