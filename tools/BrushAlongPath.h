// Stroking the brush along the selected paths onto the image layer below them.
#pragma once

#include "proc/paint/BrushSettings.h"

#include <QPointF>
#include <vector>

namespace ie {
class Document;
class LayerStack;
} // namespace ie

namespace vst::tools {

/// Which layer the paths are stroked onto, and each path's points in that layer's bitmap pixels
/// (a closed path returns to its first point). The walk goes from the top layer down: selected
/// paths are collected; the first image layer after at least one path is the target.
struct PathStrokePlan {
    int targetLayer = -1; ///< -1 when no image layer lies below the selected paths
    std::vector<std::vector<QPointF>> strokes; ///< upper path first
};
PathStrokePlan planBrushAlongPaths(const ie::LayerStack& layers);

/// Strokes `brush` along the planned paths as one undo step ("Brush Along the Path") and makes
/// the target the current and only selected layer. Returns false, painting nothing and leaving
/// the current layer as it was, when there is no path or no image layer below the paths.
bool brushAlongPaths(ie::Document& doc, const ie::proc::BrushSettings& brush);

} // namespace vst::tools
