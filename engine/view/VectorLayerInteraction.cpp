/*
 * Turns presses on the view into new vector layers and into edits of existing ones. A press either
 * drags a point of the current polyline inside one "Edit Points" undo step (m_editPoint), or goes
 * to the embedded LayerInteraction until the release (m_delegating), or starts this tool's own
 * drag (m_dragging). Box and line drags become a layer at the release. Polyline points collect in
 * m_points, in canvas pixels, until the polyline is made. New layers come from the factory, get
 * their box here and are added through addLayer.
 */
#include "view/VectorLayerInteraction.h"

#include "document/Document.h"
#include "layers/LineLayer.h"
#include "layers/PolylineLayer.h"
#include "view/Grips.h"
#include "view/ImageView.h"
#include "view/LayerGeometry.h"
#include "view/PolylineCurve.h"

#include <QKeyEvent>
#include <QLineF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace ie {

namespace {

// Divided by the view's scale to get canvas pixels, so a click takes the same hand movement at any
// zoom; at scale 2 it is 1.5 canvas pixels.
constexpr double kDragThreshold = 3; // viewport pixels before a press counts as a drag
constexpr double kPointReach = 6; // viewport pixels around a polyline point

} // namespace

// The points' bounding box grows by half the border width on each side (at least half a pixel) and
// never drops below 1 x 1; the points are then stored relative to it. Example: (10,10) and (30,20)
// with border width 4 give x 8, y 8, width 24, height 14, and (10,10) becomes (2/24, 2/14). An
// empty list leaves the layer unchanged.
void placePolyline(PolylineLayer& p, const std::vector<QPointF>& points) {
    if (points.empty()) return;
    double x0 = points[0].x(), x1 = x0, y0 = points[0].y(), y1 = y0;
    for (const QPointF& q : points) {
        x0 = std::min(x0, q.x());
        x1 = std::max(x1, q.x());
        y0 = std::min(y0, q.y());
        y1 = std::max(y1, q.y());
    }
    const double m = std::max(1, p.borderWidth) / 2.0;
    p.x = x0 - m;
    p.y = y0 - m;
    p.width = std::max(1.0, x1 - x0 + 2 * m);
    p.height = std::max(1.0, y1 - y0 + 2 * m);
    p.points.clear();
    for (const QPointF& q : points)
        p.points.push_back({ (q.x() - p.x) / p.width, (q.y() - p.y) / p.height });
}

VectorLayerInteraction::VectorLayerInteraction(
    QString name, LayerKind kind, Mode mode, Factory make)
    : m_name(std::move(name))
    , m_kind(kind)
    , m_mode(mode)
    , m_make(std::move(make)) { }

void VectorLayerInteraction::deactivate(ImageView& view) {
    // A polyline left half made is finished rather than lost.
    if (polylineStarted()) enact(view);
    // Drops the transaction of a point edit that was never committed.
    m_pointEdit.reset();
}

// True when the press should move or resize an existing layer instead. That is a press on a grip
// of the current layer, or inside a layer under the press; in both cases the layer must be
// selected and of this tool's kind. Index 0 is never edited this way.
bool VectorLayerInteraction::editsExisting(const ImageView& view, const ToolEvent& event) const {
    const Document* doc = view.document();
    const int current = doc->layers().currentIndex();
    if (current > 0) {
        const Layer& layer = doc->layers().layer(current);
        if (layer.selected && layer.kind() == m_kind) {
            // The outline is in canvas pixels; it is mapped to the viewport because gripAt
            // compares it with the event's viewport position.
            QPolygonF box = layerOutline(layer);
            for (QPointF& p : box)
                p = view.toViewport(p);
            if (gripAt(box, event.viewport) != Grip::None) return true;
        }
    }
    const int hit = layerAt(doc->layers(), event.canvas);
    return hit > 0 && doc->layers().layer(hit).kind() == m_kind
        && doc->layers().layer(hit).selected;
}

// Returns the first point of the current polyline within kPointReach viewport pixels, or -1 when
// the current layer is not a selected polyline or sits at index 0.
int VectorLayerInteraction::pointAt(const ImageView& view, QPointF viewport) const {
    const auto* p = dynamic_cast<const PolylineLayer*>(view.document()->layers().current());
    if (!p || !p->selected || view.document()->layers().currentIndex() == 0) return -1;
    for (std::size_t i = 0; i < p->points.size(); ++i) {
        const PointF c = p->canvasPoint(i);
        if (QLineF(view.toViewport({ c.x, c.y }), viewport).length() <= kPointReach) return int(i);
    }
    return -1;
}

bool VectorLayerInteraction::mousePress(ImageView& view, const ToolEvent& event) {
    if (event.button != Qt::LeftButton || !view.document()) return false;
    // The hook sees the press before any editing or drawing starts.
    if (beforePress && beforePress()) return true;
    const bool polyline = m_mode == Mode::ClickPolyline || m_mode == Mode::FreehandPolyline;
    // Points are grabbed only while no polyline is being clicked, so clicks near a point during
    // one add points instead.
    if (polyline && m_points.empty()) {
        m_editPoint = pointAt(view, event.viewport);
        if (m_editPoint >= 0) {
            // Every move of this drag goes into this one step, which is committed at the release.
            m_pointEdit = std::make_unique<UndoTransaction>(
                *view.document(), QStringLiteral("Edit Points"));
            // pointAt finds a point only on a PolylineLayer, so this cast matches what it checked.
            const auto& p = static_cast<const PolylineLayer&>(*view.document()->layers().current());
            // Snapshot of all points in canvas pixels; movePoint always starts from it.
            m_editStart.clear();
            for (std::size_t i = 0; i < p.points.size(); ++i) {
                const PointF c = p.canvasPoint(i);
                m_editStart.emplace_back(c.x, c.y);
            }
            // Alt bends the point at once, so a click alone rounds the corner through it.
            m_curving = event.modifiers & Qt::AltModifier;
            if (m_curving) movePoint(view, m_editStart[std::size_t(m_editPoint)]);
            return true;
        }
    }
    // Once a polyline has points, every press adds to it rather than editing layers.
    if (m_points.empty() && editsExisting(view, event)) {
        m_delegating = true;
        return m_layers.mousePress(view, event);
    }
    m_start = m_current = event.canvas;
    m_dragging = true;
    // A freehand polyline starts at the press point; a click polyline gets its point only at the
    // release.
    if (m_mode == Mode::FreehandPolyline) m_points = { event.canvas };
    return true;
}

bool VectorLayerInteraction::mouseMove(ImageView& view, const ToolEvent& event) {
    if (m_editPoint >= 0) {
        movePoint(view, event.canvas);
        return true;
    }
    if (m_delegating) return m_layers.mouseMove(view, event);
    m_current = event.canvas;
    if (m_dragging && m_mode == Mode::FreehandPolyline) m_points.push_back(event.canvas);
    view.viewport()->update();
    // True only while this tool draws, so plain hovering otherwise passes on; in click mode
    // m_current still follows the pointer for the rubber-band segment.
    return m_dragging || polylineStarted();
}

bool VectorLayerInteraction::mouseRelease(ImageView& view, const ToolEvent& event) {
    if (m_editPoint >= 0) {
        m_editPoint = -1;
        // Closes the point drag's undo step.
        if (m_pointEdit) m_pointEdit->commit();
        m_pointEdit.reset();
        view.update();
        return true;
    }
    if (m_delegating) {
        m_delegating = false;
        return m_layers.mouseRelease(view, event);
    }
    if (!m_dragging) return false;
    m_dragging = false;
    m_current = event.canvas;
    // Box and line make their layer from the press and the release. A click polyline adds the
    // release position as its next point, and a freehand polyline is made at once.
    switch (m_mode) {
    case Mode::Box:
    case Mode::Line:
        makeBoxLayer(view, m_start, m_current);
        break;
    case Mode::ClickPolyline:
        m_points.push_back(event.canvas);
        view.viewport()->update();
        break;
    case Mode::FreehandPolyline:
        makePolyline(view);
        break;
    }
    return true;
}

bool VectorLayerInteraction::mouseDoubleClick(ImageView& view, const ToolEvent&) {
    return enact(view);
}

bool VectorLayerInteraction::keyPress(ImageView& view, QKeyEvent& event) {
    if (m_delegating) return m_layers.keyPress(view, event);
    if (!polylineStarted()) return false;
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return enact(view);
    default:
        // While a click polyline is in progress, other keys are offered to editClickedPoints
        // together with the points so far.
        return editClickedPoints(view, m_points, event.key());
    }
}

bool VectorLayerInteraction::enact(ImageView& view) {
    if (!polylineStarted()) return false;
    makePolyline(view);
    return true;
}

void VectorLayerInteraction::movePoint(ImageView& view, QPointF canvas) {
    auto* p = dynamic_cast<PolylineLayer*>(view.document()->layers().current());
    // Returns without change when the current layer is no longer a polyline or the index lies past
    // the snapshot.
    if (!p || m_editPoint >= int(m_editStart.size())) return;
    // Always from the points as they were at the press: a curve is remade on every move.
    const auto i = std::size_t(m_editPoint);
    std::vector<QPointF> points = m_editStart;
    if (m_curving)
        points = curvePoint(m_editStart, i, canvas, p->closed);
    else
        points[i] = canvas;
    // Refits the box, since the moved point may fall outside the old one.
    placePolyline(*p, points);
    view.update();
}

int VectorLayerInteraction::addLayer(ImageView& view, std::unique_ptr<Layer> layer) {
    Document& doc = *view.document();
    // Adding the layer, clearing the selection and selecting the layer form one undo step. It is
    // committed before newLayer and onLayerMade, so their handlers already see it recorded.
    UndoTransaction step(doc, QStringLiteral("Add Layer"));
    const int index = doc.layers().add(std::move(layer));
    doc.selection().clear();
    doc.selectOnlyLayer(index);
    step.commit();
    view.update();
    emit view.newLayer(index);
    if (onLayerMade) onLayerMade(index);
    return index;
}

void VectorLayerInteraction::makeBoxLayer(ImageView& view, QPointF a, QPointF b) {
    std::unique_ptr<Layer> layer = m_make ? m_make() : nullptr;
    if (!layer) return;
    const double reach = kDragThreshold / view.scale();
    // Below the threshold, b is replaced: a box becomes 150 x 75 canvas pixels from the press, and
    // a line becomes level and 150 pixels long.
    if (QLineF(a, b).length() < reach) {
        // A click: a layer of the default size from the point, a line going right.
        b = a + QPointF(kClickSize, m_mode == Mode::Line ? 0 : kClickSize / 2);
    }
    QRectF box = QRectF(a, b).normalized();
    if (auto* line = dynamic_cast<LineLayer*>(layer.get())) {
        // The line's ends land on the press and the release: the box leaves room for the width
        // and the end shapes around them.
        const bool ends = line->startShape != LineEnd::None || line->endShape != LineEnd::None;
        // The margin is half the line width, or half the end shape size when either end has a
        // shape and that size is larger.
        const double m = std::max(line->lineWidth / 2.0, ends ? line->endShapeSize / 2.0 : 0.0);
        box.adjust(-m, -m, m, m);
        // The ends are fractions of the box: a drag from (100,50) to (40,80) gives start (1,0) and
        // end (0,1), top right to bottom left.
        line->startX = a.x() <= b.x() ? 0 : 1;
        line->endX = 1 - line->startX;
        line->startY = a.y() <= b.y() ? 0 : 1;
        line->endY = 1 - line->startY;
    }
    layer->x = box.x();
    layer->y = box.y();
    // A level line with no margin would have zero height; the minimum of 1 keeps the box, and the
    // ratio below, finite.
    layer->width = std::max(1.0, box.width());
    layer->height = std::max(1.0, box.height());
    layer->originalAspectRatio = layer->width / layer->height;
    addLayer(view, std::move(layer));
}

void VectorLayerInteraction::makePolyline(ImageView& view) {
    // m_points is emptied before any return, so even a polyline too short to make still ends;
    // clear() leaves the moved-from vector known to be empty.
    std::vector<QPointF> points = std::move(m_points);
    m_points.clear();
    view.viewport()->update();
    // Fewer than two points make no layer.
    if (points.size() < 2) return;
    std::unique_ptr<Layer> layer = m_make ? m_make() : nullptr;
    auto* polyline = dynamic_cast<PolylineLayer*>(layer.get());
    // When the factory gives no polyline, nothing is made.
    if (!polyline) return;
    placePolyline(*polyline, points);
    addLayer(view, std::move(layer));
}

void VectorLayerInteraction::paintOverlay(ImageView& view, QPainter& p) {
    if (m_delegating) return m_layers.paintOverlay(view, p);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 1, Qt::DashLine));
    // XOR drawing keeps the dashed rubber band visible over both light and dark pixels.
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    if (m_dragging && (m_mode == Mode::Box))
        p.drawRect(QRectF(view.toViewport(m_start), view.toViewport(m_current)).normalized());
    if (m_dragging && m_mode == Mode::Line)
        p.drawLine(view.toViewport(m_start), view.toViewport(m_current));
    if (!m_points.empty()) {
        QPolygonF poly;
        for (const QPointF& q : m_points)
            poly << view.toViewport(q);
        // A click polyline shows a segment from its last point to the pointer.
        if (m_mode == Mode::ClickPolyline) poly << view.toViewport(m_current);
        p.drawPolyline(poly);
    }
    // Restored before the grips so that they are painted normally, not XOR.
    p.restore();
    // The points of the current polyline can be dragged: show them.
    if (m_mode == Mode::ClickPolyline || m_mode == Mode::FreehandPolyline) {
        // Polyline tools show point grips of the selected current polyline instead of
        // LayerInteraction's box grips.
        const auto* poly = dynamic_cast<const PolylineLayer*>(view.document()->layers().current());
        if (poly && poly->selected && view.document()->layers().currentIndex() > 0)
            for (std::size_t i = 0; i < poly->points.size(); ++i) {
                const PointF c = poly->canvasPoint(i);
                paintGrip(p, view.toViewport({ c.x, c.y }), GripShape::Box);
            }
    } else {
        m_layers.paintOverlay(view, p);
    }
}

QCursor VectorLayerInteraction::cursor(const ImageView& view, QPointF pos) const {
    if (pointAt(view, pos) >= 0) return Qt::SizeAllCursor;
    return Qt::CrossCursor;
}

} // namespace ie
