/*
 * Turns mouse and key input into selection edits for the five selection tools and draws their
 * outline while in progress. mousePress records the start point, a polygon corner or a new lasso
 * trail, together with the combining mode given by the modifiers; mouseMove updates m_current or
 * extends the trail. mouseRelease, a polygon close or a wand click then calls apply, which changes
 * the document's selection inside one undo transaction and notifies the view. A rectangle made in
 * New mode stores its bounds in m_lastRect, and while the selection keeps exactly those bounds,
 * grips are shown that resize it.
 */
#include "view/SelectionInteraction.h"

#include "document/Document.h"
#include "layers/Compositor.h"
#include "layers/ImageLayer.h"
#include "view/ImageView.h"

#include <QKeyEvent>
#include <QLineF>
#include <algorithm>
#include <cmath>

namespace ie {

namespace {

// The pixels the magic wand compares: the current image layer when it covers the canvas
// exactly, otherwise the composited canvas.
Bitmap wandSource(const Document& doc) {
    // A negative current index is treated as layer 0.
    const LayerStack& s = doc.layers();
    const int i = std::max(0, s.currentIndex());
    const Layer& l = s.layer(i);
    // Only an image layer that is unmoved, unrotated and exactly the canvas size is sampled
    // directly; anything else falls back to the composite of all layers.
    if (l.kind() == LayerKind::Image && l.x == 0 && l.y == 0 && l.rotation == 0) {
        const Bitmap& b = static_cast<const ImageLayer&>(l).bitmap;
        if (b.width() == s.canvasWidth() && b.height() == s.canvasHeight()) return b;
    }
    return compositeAll(s);
}

constexpr double kCloseDistance = 6; // viewport pixels to the first corner that close a polygon

} // namespace

// Ctrl and Alt count alike, so for example Shift with Alt gives Intersect, and Ctrl alone gives
// Subtract.
SelectionMode selectionModeFor(Qt::KeyboardModifiers mods, SelectionMode base) {
    const bool shift = mods & Qt::ShiftModifier;
    const bool sub = mods & (Qt::ControlModifier | Qt::AltModifier);
    if (shift && sub) return SelectionMode::Intersect;
    if (shift) return SelectionMode::Add;
    if (sub) return SelectionMode::Subtract;
    return base;
}

QString SelectionInteraction::name() const {
    switch (m_tool) {
    case SelectionTool::Rectangle:
        return QStringLiteral("select-rect");
    case SelectionTool::Ellipse:
        return QStringLiteral("select-ellipse");
    case SelectionTool::Polygon:
        return QStringLiteral("select-polygon");
    case SelectionTool::Lasso:
        return QStringLiteral("select-lasso");
    case SelectionTool::MagicWand:
        return QStringLiteral("select-wand");
    }
    // Reached only for a value outside the listed tools, which gets an empty name.
    return {};
}

void SelectionInteraction::deactivate(ImageView&) {
    m_points.clear();
    m_dragging = false;
}

std::optional<Rect> SelectionInteraction::gripRect(const ImageView& view) const {
    // Grips exist only for the rectangle tool after a New rectangle, and only while the document's
    // selection still has exactly those bounds; any edit that changes the bounds hides them.
    if (m_tool != SelectionTool::Rectangle || !m_lastRect || !view.document()) return {};
    const Selection& s = view.document()->selection();
    if (s.isEmpty() || s.bounds() != *m_lastRect) return {};
    return m_lastRect;
}

// Builds the four corners of canvas rectangle r in viewport coordinates, going top-left,
// top-right, bottom-right, bottom-left; gripAt and gripPositions take this polygon.
static QPolygonF rectInView(const ImageView& view, const Rect& r) {
    const QPointF a = view.toViewport(QPointF(r.x, r.y));
    const QPointF b = view.toViewport(QPointF(r.right(), r.bottom()));
    return QPolygonF({ a, QPointF(b.x(), a.y()), b, QPointF(a.x(), b.y()) });
}

QPointF SelectionInteraction::constrained(QPointF c) const {
    // Side grips move one coordinate only.
    const int g = int(m_grip);
    // By the numbering that mousePress relies on (0 to 2 along the top, 0, 6 and 7 on the left),
    // grips 1 and 5 are the top and bottom sides and keep x fixed, while 3 and 7 are the right and
    // left sides and keep y fixed.
    if (g == 1 || g == 5) c.setX(m_current.x());
    if (g == 3 || g == 7) c.setY(m_current.y());
    return c;
}

Rect SelectionInteraction::dragRect() const {
    // Orders and rounds the two corners, so width and height are never negative. For example,
    // start (10.4, 20.6) and current (3.2, 8.7) give x 3, y 9, width 7 and height 12. A click
    // without movement gives an empty rectangle.
    const double x0 = std::min(m_start.x(), m_current.x()),
                 x1 = std::max(m_start.x(), m_current.x());
    const double y0 = std::min(m_start.y(), m_current.y()),
                 y1 = std::max(m_start.y(), m_current.y());
    const int l = int(std::lround(x0)), t = int(std::lround(y0));
    return { l, t, int(std::lround(x1)) - l, int(std::lround(y1)) - t };
}

void SelectionInteraction::apply(ImageView& view, SelectionMode mode) {
    Document& doc = *view.document();
    // The selection is matched to the canvas before the bounds check below reads its width and
    // height.
    doc.syncSelectionToCanvas();
    UndoTransaction edit(doc, QStringLiteral("Selection"));
    Selection& sel = doc.selection();
    switch (m_tool) {
    case SelectionTool::Rectangle:
    case SelectionTool::Ellipse: {
        const Rect r = dragRect();
        if (r.isEmpty()) {
            // A plain click in New mode clears an existing selection, a click with a modifier
            // changes nothing, and an already empty selection needs no step.
            if (mode != SelectionMode::New) return; // a click adds or removes nothing
            if (sel.isEmpty()) return;
            sel.clear();
            break;
        }
        if (m_tool == SelectionTool::Rectangle)
            sel.selectRect(r, mode);
        else
            sel.selectEllipse(r, mode);
        // Only a New rectangle arms the grips. It stores the resulting bounds, which gripRect
        // later compares against; any other mode or an ellipse disarms them.
        m_lastRect = mode == SelectionMode::New && m_tool == SelectionTool::Rectangle
            ? std::optional<Rect>(sel.bounds())
            : std::nullopt;
        break;
    }
    case SelectionTool::Polygon:
    case SelectionTool::Lasso:
        // Fewer than three corners enclose no area, so nothing is selected.
        if (m_points.size() < 3) return;
        sel.selectPolygon(m_points, mode);
        break;
    case SelectionTool::MagicWand: {
        // The wand starts from the pixel under the press point; clicks off the canvas do nothing.
        const int x = int(std::floor(m_start.x())), y = int(std::floor(m_start.y()));
        if (x < 0 || y < 0 || x >= sel.width() || y >= sel.height()) return;
        sel.selectMagicWand(wandSource(doc), x, y, view.magicWandTolerance(), mode);
        break;
    }
    }
    // Feathering is applied after combining, so it softens the edge of the whole resulting
    // selection.
    if (m_feather > 0) sel.feather(m_feather);
    edit.commit();
    emit view.selectionChanged();
    emit view.userInteraction(UserInteractionEvent::SelectionDone, 0);
    view.updateOverlays();
}

bool SelectionInteraction::mousePress(ImageView& view, const ToolEvent& event) {
    if (!view.document() || event.button != Qt::LeftButton) return false;
    const QPointF c = event.canvas;
    m_mode = selectionModeFor(event.modifiers, m_baseMode);
    // Grips react only to presses without modifiers, so a press with a modifier starts a new
    // combined selection even on a grip.
    if (const auto r = gripRect(view); r && event.modifiers == Qt::NoModifier) {
        m_grip = gripAt(rectInView(view, *r), event.viewport);
        if (m_grip != Grip::None) {
            // Drag the grabbed edges; the opposite corner stays.
            const int g = int(m_grip);
            // The moving corner goes in m_current and the fixed one in m_start. For example, the
            // top-left grip (0) fixes the bottom-right corner. The top side grip (1) starts with
            // the top-right corner as m_current, and constrained then holds its x, so only the top
            // edge moves.
            const bool left = g == 0 || g == 6 || g == 7, top = g <= 2;
            m_start = QPointF(left ? r->right() : r->x, top ? r->bottom() : r->y);
            m_current = QPointF(left ? r->x : r->right(), top ? r->y : r->bottom());
            m_dragging = true;
            return true;
        }
    }
    m_grip = Grip::None;
    switch (m_tool) {
    case SelectionTool::Polygon:
        // The closing distance is measured in viewport pixels, so it feels the same at every zoom.
        if (m_points.size() >= 3
            && QLineF(view.toViewport(m_points.front()), event.viewport).length()
                <= kCloseDistance) {
            finishPolygon(view);
            return true;
        }
        m_points.push_back(c);
        m_current = c;
        break;
    case SelectionTool::Lasso:
        // Each press starts a fresh lasso trail.
        m_points = { c };
        m_dragging = true;
        break;
    case SelectionTool::MagicWand:
        m_start = c;
        // The wand selects on press; it has no drag phase.
        apply(view, m_mode);
        break;
    default:
        m_start = m_current = c;
        m_dragging = true;
        break;
    }
    emit view.userInteraction(UserInteractionEvent::SelectionCreating, 0);
    view.viewport()->update();
    return true;
}

bool SelectionInteraction::mouseMove(ImageView& view, const ToolEvent& event) {
    if (!view.document()) return false;
    QPointF c = event.canvas;
    // Once a polygon has a corner, moves are followed without a button so that the segment to the
    // pointer can be drawn.
    if (m_tool == SelectionTool::Polygon && !m_points.empty()) {
        m_current = c;
        view.viewport()->update();
        return true;
    }
    if (!m_dragging) return false;
    m_current = constrained(c);
    if (m_tool == SelectionTool::Lasso) m_points.push_back(c);
    view.viewport()->update();
    return true;
}

bool SelectionInteraction::mouseRelease(ImageView& view, const ToolEvent& event) {
    if (!m_dragging || event.button != Qt::LeftButton) return false;
    m_dragging = false;
    // The release point is constrained in the same way as moves, so a side grip still changes only
    // one coordinate.
    m_current = constrained(event.canvas);
    if (m_grip != Grip::None) {
        m_grip = Grip::None;
        // A grip drag always replaces the selection with the rectangle between the fixed and moved
        // corners; apply then stores the new bounds, which keeps the grips active.
        apply(view, SelectionMode::New);
        return true;
    }
    if (m_tool == SelectionTool::Lasso) {
        m_points.push_back(m_current);
        apply(view, m_mode);
        // Clearing the trail after applying stops paintOverlay from drawing it.
        m_points.clear();
    } else {
        apply(view, m_mode);
    }
    return true;
}

void SelectionInteraction::finishPolygon(ImageView& view) {
    apply(view, m_mode);
    m_points.clear();
    view.viewport()->update();
}

bool SelectionInteraction::mouseDoubleClick(ImageView& view, const ToolEvent&) {
    if (m_tool != SelectionTool::Polygon || m_points.size() < 3) return false;
    finishPolygon(view);
    return true;
}

bool SelectionInteraction::keyPress(ImageView& view, QKeyEvent& event) {
    if (m_tool != SelectionTool::Polygon || m_points.empty()) return false;
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        finishPolygon(view);
        return true;
    default:
        // Other keys go to editClickedPoints, which may remove corners or drop the polygon; its
        // result says whether the key was used.
        return editClickedPoints(view, m_points, event.key());
    }
}

void SelectionInteraction::paintOverlay(ImageView& view, QPainter& p) {
    p.save();
    p.setPen(QPen(Qt::white, 1, Qt::DashLine));
    // The XOR raster operation keeps the dashed outline visible over any image colour.
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    if (m_dragging && m_grip == Grip::None
        && (m_tool == SelectionTool::Rectangle || m_tool == SelectionTool::Ellipse)) {
        const QRectF r(view.toViewport(m_start), view.toViewport(m_current));
        if (m_tool == SelectionTool::Rectangle)
            p.drawRect(r.normalized());
        else
            p.drawEllipse(r.normalized());
    }
    if (!m_points.empty()) {
        QPolygonF poly;
        for (const QPointF& c : m_points)
            poly << view.toViewport(c);
        // For a polygon, the last segment runs to the pointer as a rubber band.
        if (m_tool == SelectionTool::Polygon) poly << view.toViewport(m_current);
        p.drawPolyline(poly);
    }
    p.restore();
    // The preview for a grip drag is drawn after restore, so it uses the normal composition mode
    // with an inverting outline.
    if (m_dragging && m_grip != Grip::None) {
        const QRectF r(view.toViewport(m_start), view.toViewport(m_current));
        paintInvertingOutline(p, QPolygonF(r.normalized()));
    }
    // Grips are hidden during a drag and reappear once apply has stored the new bounds.
    if (const auto r = gripRect(view); r && !m_dragging)
        for (const QPointF& pos : gripPositions(rectInView(view, *r)))
            paintGrip(p, pos, GripShape::Box);
}

QCursor SelectionInteraction::cursor(const ImageView& view, QPointF pos) const {
    if (const auto r = gripRect(view)) {
        const Grip g = gripAt(rectInView(view, *r), pos);
        if (g == Grip::Top || g == Grip::Bottom) return QCursor(Qt::SizeVerCursor);
        if (g == Grip::Left || g == Grip::Right) return QCursor(Qt::SizeHorCursor);
        // Each diagonal pair shares a cursor; the remaining grips, top-right and bottom-left, take
        // the other diagonal cursor.
        if (g == Grip::TopLeft || g == Grip::BottomRight) return QCursor(Qt::SizeFDiagCursor);
        if (g != Grip::None) return QCursor(Qt::SizeBDiagCursor);
    }
    return QCursor(Qt::CrossCursor);
}

} // namespace ie
