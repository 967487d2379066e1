/*
 * Maps layers and mask kinds to tools by switching on their kind, with isPathLayer telling paths
 * from plain polylines.
 */
#include "tools/layers/LayerTools.h"

#include "layers/PolylineLayer.h"

namespace vst::tools {

bool isPathLayer(const ie::Layer& l) {
    const auto* p = dynamic_cast<const ie::PolylineLayer*>(&l);
    return p && p->isPath;
}

std::optional<Tool> toolForLayer(const ie::Layer& layer) {
    switch (layer.kind()) {
    case ie::LayerKind::Shape:
        return Tool::Shape;
    case ie::LayerKind::Line:
        return Tool::Line;
    case ie::LayerKind::Text:
        return Tool::Text;
    case ie::LayerKind::Polyline:
        // Paths and plain polylines share one layer kind and differ only in isPath.
        return isPathLayer(layer) ? Tool::Path : Tool::Polyline;
    case ie::LayerKind::Image:
    case ie::LayerKind::Angle:
        break;
    }
    return std::nullopt;
}

Tool toolAfterMask(MaskKind kind) {
    switch (kind) {
    case MaskKind::Empty:
        return Tool::Brush;
    case MaskKind::Gradient:
    case MaskKind::Shape:
        return Tool::Shape;
    case MaskKind::Text:
        return Tool::Text;
    case MaskKind::Image:
        break;
    }
    // Image masks, and image and angle layers above, fall through to the default.
    return Tool::Cursor;
}

} // namespace vst::tools
