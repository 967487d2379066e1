// Which tool edits a layer, and which tool a new mask is painted or shaped with.
#pragma once

#include "tools/ToolTable.h"
#include "tools/layers/LayerMasks.h"

#include <optional>

namespace ie {
class Layer;
}

namespace vst::tools {

/// True for a polyline layer that is a path.
bool isPathLayer(const ie::Layer& layer);

/// The tool a double-click on `layer` returns to: Shape, Line, Text, Path or Polyline for those
/// kinds; none for image and angle layers.
std::optional<Tool> toolForLayer(const ie::Layer& layer);

/// The tool chosen once masks of `kind` were added: the brush for an empty mask, the shape tool
/// for gradient and shape masks, the text tool for a text mask, the cursor for an image mask.
Tool toolAfterMask(MaskKind kind);

} // namespace vst::tools
