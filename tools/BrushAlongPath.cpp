/*
 * Paints brush strokes along the selected path polylines onto the nearest image layer below them.
 * planBrushAlongPaths walks the layers from the top down, collecting selected non-empty path
 * polylines, and stops at the first image layer found after at least one of them. It then maps
 * each path's box-relative points into that layer's bitmap pixels. brushAlongPaths takes that
 * plan, makes the target the only selected layer, and draws every stroke through BrushStroke
 * inside one RegionTransaction, committed once after all strokes.
 */
#include "tools/BrushAlongPath.h"

#include "document/Document.h"
#include "layers/ImageLayer.h"
#include "layers/PolylineLayer.h"
#include "proc/paint/BrushStroke.h"

#include <cmath>

namespace vst::tools {

PathStrokePlan planBrushAlongPaths(const ie::LayerStack& layers) {
    PathStrokePlan plan;
    std::vector<const ie::PolylineLayer*> paths;
    // Index count() - 1 is the top layer, so paths higher in the stack are collected first.
    for (int i = layers.count() - 1; i >= 0; --i) {
        const ie::Layer& layer = layers.layer(i);
        if (const auto* p = dynamic_cast<const ie::PolylineLayer*>(&layer)) {
            // Any polyline that is not a selected, non-empty path is skipped but does not end the
            // walk.
            if (p->isPath && p->selected && !p->points.empty()) paths.push_back(p);
            continue;
        }
        // Image layers above the first path are passed over.
        if (layer.kind() == ie::LayerKind::Image && !paths.empty()) {
            plan.targetLayer = i;
            break;
        }
    }
    if (plan.targetLayer < 0) return plan;
    const auto& target = static_cast<const ie::ImageLayer&>(layers.layer(plan.targetLayer));
    // Bitmap pixels per unit of the layer's box, for example 2000 / 1000 = 2; a zero-size box
    // falls back to 1.
    const double fx = target.width > 0 ? target.bitmap.width() / target.width : 1;
    const double fy = target.height > 0 ? target.bitmap.height() / target.height : 1;
    for (const ie::PolylineLayer* p : paths) {
        std::vector<QPointF> stroke;
        for (const ie::PointF& pt : p->points) {
            // Box fractions to the canvas, then to the target's bitmap, rounded.
            const double cx = p->x + pt.x * p->width, cy = p->y + pt.y * p->height;
            stroke.emplace_back(
                std::nearbyint((cx - target.x) * fx), std::nearbyint((cy - target.y) * fy));
        }
        // Repeating the first point makes the last lineTo close the outline.
        if (p->closed) stroke.push_back(stroke.front());
        plan.strokes.push_back(std::move(stroke));
    }
    return plan;
}

bool brushAlongPaths(ie::Document& doc, const ie::proc::BrushSettings& brush) {
    const PathStrokePlan plan = planBrushAlongPaths(doc.layers());
    if (plan.targetLayer < 0 || plan.strokes.empty()) return false;
    doc.selection().clear();
    doc.selectOnlyLayer(plan.targetLayer);
    auto& target = static_cast<ie::ImageLayer&>(doc.layers().layer(plan.targetLayer));
    ie::RegionTransaction step(doc, QStringLiteral("Brush Along the Path"));
    for (const std::vector<QPointF>& points : plan.strokes) {
        ie::proc::BrushStroke stroke(
            target.bitmap, brush, [&](const ie::Rect& r) { step.touch(target.id, r); });
        // A one-point path only gets a moveTo.
        stroke.moveTo(points.front().x(), points.front().y());
        for (std::size_t i = 1; i < points.size(); ++i)
            stroke.lineTo(points[i].x(), points[i].y());
    }
    // A single commit after all strokes makes every path one undo step.
    step.commit();
    return true;
}

} // namespace vst::tools
