// The path commands: polylines and a selection made from the selected paths, and shapes and
// polylines converted to polylines.
#pragma once

#include "app/OptionFields.h"
#include "layers/Guid.h"

#include <vector>

namespace ie {
class Document;
}

namespace vst::tools {

/// Adds above the others a polyline copy of every selected path, from layer 1 up, styled by the
/// polyline card (step "Polyline from Path"); the paths stay. The copies become the selected
/// layers, the last one current. Returns their ids (none: nothing changed).
std::vector<ie::Guid> polylinesFromPaths(ie::Document& doc, const app::OptionFields& f);

/// Makes one selection of the selected paths, one polygon each, over the first image layer below
/// them, which becomes the current and only selected layer (step "Selection from Path"). False
/// when there is no selected path above an image layer.
bool selectionFromPaths(ie::Document& doc);

/// Turns every selected shape and polyline layer into a polyline of its outline (step "Convert to
/// Polyline"); paths take the polyline card's style. The layers' selection stays. False when none
/// was converted.
bool convertSelectedToPolylines(ie::Document& doc, const app::OptionFields& f);

} // namespace vst::tools
