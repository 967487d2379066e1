// The vector tools' card values and their layers: a new layer's start properties, reading a
// selected layer back into the fields, and applying one card edit to the selected layers.
#pragma once

#include "app/OptionFields.h"
#include "tools/ToolTable.h"

#include <QString>
#include <functional>

namespace ie {
class Document;
class Layer;
class LayerStack;
class PolylineLayer;
} // namespace ie

namespace vst::tools {

/// The line card's curve value v (-1000..1000) as the layer's curve: 100 / v, 0 for 0.
double curveOfCardValue(int v);
/// A layer's curve as the card value: 100 / curve rounded, 0 for 0.
int cardValueOfCurve(double curve);

/// A font style set as stored: "1" or "0" for bold, italic, underline ("101" bold underline).
QString fontStyleText(const app::FontStyle& style);
/// The first three characters of `text` read the same way.
app::FontStyle fontStyleOfText(const QString& text);

/// The layer kind a vector tool makes (Path makes polylines); none for other tools.
bool isVectorTool(Tool tool);

/// Gives a layer made by mouse with `tool` its start properties from the fields (the new-layer
/// handler's steps for the kinds): font and text styling, shape, line, polyline or path. The
/// effects' defaults (soft shadow 10/10/10 at 90 %, inner glow 10 white) are set for all but
/// paths.
void applyNewLayerProperties(ie::Layer& layer, Tool tool, const app::OptionFields& f);

/// A polyline's look from the polyline card (not a path: solid line, normal blending).
void applyPolylineStyle(ie::PolylineLayer& polyline, const app::OptionFields& f);

/// Reads the first selected layer of `tool`'s kind, from the top down to layer 1 (for Polyline
/// the first that is not a path), into the fields. False, the fields as they were, when none.
bool readSelectedLayerIntoFields(const ie::LayerStack& layers, Tool tool, app::OptionFields& f);

/// True when `layer` is one that `tool`'s card edits (Polyline: not paths; Path: paths only).
bool editsLayer(Tool tool, const ie::Layer& layer);

/// Applies `change` to every selected layer above the background that `tool`'s card edits.
/// Returns how many changed.
int applyToSelectedLayers(
    ie::Document& doc, Tool tool, const std::function<void(ie::Layer&)>& change);

} // namespace vst::tools
