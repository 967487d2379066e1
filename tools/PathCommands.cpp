/*
 * Turns the document's selected path layers into ordinary polylines or into a pixel selection, and
 * turns selected shape and polyline layers into closed polylines of their outline. Each command
 * first gathers the layer indices it will act on, from index 1 up so the background at 0 is left
 * out. When nothing qualifies it returns before an undo step is opened. Otherwise all of its
 * changes happen inside one UndoTransaction that is committed at the end. A path is a
 * PolylineLayer with isPath set, and restyle gives it the polyline card's style and clears its
 * name.
 */
#include "tools/PathCommands.h"

#include "app/Translation.h"
#include "document/Document.h"
#include "layers/ImageLayer.h"
#include "layers/PolylineLayer.h"
#include "layers/ShapeLayer.h"
#include "layers/ShapePath.h"
#include "tools/BrushAlongPath.h"
#include "tools/VectorToolFields.h"

#include <QPainterPath>
#include <algorithm>

namespace vst::tools {

using app::Translate;

namespace {

// Null for anything but a PolylineLayer whose isPath flag is set, so callers use it both as a type
// test and as a filter.
const ie::PolylineLayer* asPath(const ie::Layer& layer) {
    const auto* p = dynamic_cast<const ie::PolylineLayer*>(&layer);
    return p && p->isPath ? p : nullptr;
}

// The polyline style a path takes when it becomes an ordinary polyline: the card's, unnamed.
void restyle(ie::PolylineLayer& p, const app::OptionFields& f) {
    applyPolylineStyle(p, f);
    p.name.clear();
}

} // namespace

std::vector<ie::Guid> polylinesFromPaths(ie::Document& doc, const app::OptionFields& f) {
    std::vector<int> paths;
    for (int i = 1; i < doc.layers().count(); ++i)
        if (doc.layers().layer(i).selected && asPath(doc.layers().layer(i))) paths.push_back(i);
    if (paths.empty()) return {};
    ie::UndoTransaction step(doc, Translate("Polyline from Path"));
    std::vector<ie::Guid> made;
    for (int i : paths) {
        // The selection pass below matches layers by id, so each copy needs an id of its own
        // rather than its source's.
        std::unique_ptr<ie::Layer> copy = doc.layers().layer(i).clone();
        copy->id = ie::Guid::generate();
        // The cast relies on clone returning the same kind of layer as the path it copies, which
        // passed asPath.
        restyle(static_cast<ie::PolylineLayer&>(*copy), f);
        made.push_back(copy->id);
        doc.layers().add(std::move(copy));
    }
    // Selection moves to the copies alone: every layer, including the background and the source
    // paths, ends up selected only if its id is in made.
    for (int i = 0; i < doc.layers().count(); ++i) {
        ie::Layer& layer = doc.layers().layer(i);
        layer.selected = std::find(made.begin(), made.end(), layer.id) != made.end();
    }
    // The top layer becomes current.
    doc.layers().setCurrentIndex(doc.layers().count() - 1);
    step.commit();
    return made;
}

bool selectionFromPaths(ie::Document& doc) {
    // Reuses the brush-along-path planner to find the target image layer and the point runs of the
    // selected paths; a negative target or no strokes means nothing to do, and no undo step is
    // opened.
    const PathStrokePlan plan = planBrushAlongPaths(doc.layers());
    if (plan.targetLayer < 0 || plan.strokes.empty()) return false;
    const auto& target = static_cast<const ie::ImageLayer&>(doc.layers().layer(plan.targetLayer));
    // The plan is in the target's bitmap pixels; the selection is on the canvas.
    const double fx = target.width / std::max(1, target.bitmap.width());
    const double fy = target.height / std::max(1, target.bitmap.height());
    ie::UndoTransaction step(doc, Translate("Selection from Path"));
    // The selection is synced to the canvas and emptied, then each stroke is added as a polygon;
    // strokes under three points enclose no area and are skipped.
    doc.syncSelectionToCanvas();
    doc.selection().clear();
    for (const std::vector<QPointF>& stroke : plan.strokes) {
        std::vector<QPointF> polygon;
        for (const QPointF& p : stroke)
            polygon.emplace_back(target.x + p.x() * fx, target.y + p.y() * fy);
        if (polygon.size() >= 3) doc.selection().selectPolygon(polygon, ie::SelectionMode::Add);
    }
    doc.selectOnlyLayer(plan.targetLayer);
    step.commit();
    return true;
}

bool convertSelectedToPolylines(ie::Document& doc, const app::OptionFields& f) {
    std::vector<int> chosen;
    // Only Shape and Polyline kinds from index 1 up qualify; with none, false is returned without
    // an undo step.
    for (int i = 1; i < doc.layers().count(); ++i) {
        const ie::Layer& l = doc.layers().layer(i);
        if (l.selected && (l.kind() == ie::LayerKind::Shape || l.kind() == ie::LayerKind::Polyline))
            chosen.push_back(i);
    }
    if (chosen.empty()) return false;
    ie::UndoTransaction step(doc, Translate("Convert to Polyline"));
    for (int i : chosen) {
        ie::Layer& layer = doc.layers().layer(i);
        // Polylines keep their geometry: a path only takes the card's style through restyle, and
        // an ordinary polyline is left as it is.
        if (auto* path = dynamic_cast<ie::PolylineLayer*>(&layer)) {
            if (path->isPath) restyle(*path, f);
            continue;
        }
        const auto& shape = static_cast<const ie::ShapeLayer&>(layer);
        // Otherwise the layer is a ShapeLayer; its outline is built in its own box from (0, 0) to
        // (width, height) and flattened into subpath polygons.
        const QPainterPath outline = ie::shapePath(
            shape.shape, QRectF(0, 0, shape.width, shape.height), shape.shapeModifier);
        const QList<QPolygonF> parts = outline.toSubpathPolygons();
        // A shape without an outline stays as it is.
        if (parts.isEmpty()) continue;
        auto polyline = std::make_unique<ie::PolylineLayer>();
        // Copies the LayerProperties part of the shape, so the polyline inherits everything held
        // there, the selected flag among it.
        static_cast<ie::LayerProperties&>(*polyline)
            = static_cast<const ie::LayerProperties&>(shape);
        // The longest outline: a polyline holds one run of points.
        const QPolygonF* longest = &parts.first();
        // A ring whose outer and inner subpaths have 40 and 24 points keeps only the 40-point one.
        for (const QPolygonF& part : parts)
            if (part.size() > longest->size()) longest = &part;
        // Points are stored relative to the layer box: on a 200 by 100 shape, (50, 25) becomes
        // (0.25, 0.25); max(1.0, ...) avoids dividing by a zero size.
        for (const QPointF& p : *longest)
            polyline->points.push_back(
                { p.x() / std::max(1.0, shape.width), p.y() / std::max(1.0, shape.height) });
        polyline->closed = true;
        polyline->autoSize = false;
        // Inserting at i and then removing i + 1 swaps the shape for the polyline at the same
        // stack position, so the later indices in chosen stay valid.
        doc.layers().insert(i, std::move(polyline));
        doc.layers().remove(i + 1);
    }
    step.commit();
    return true;
}

} // namespace vst::tools
