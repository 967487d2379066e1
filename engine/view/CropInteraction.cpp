/*
 * Edits the crop frame, four canvas corners in m_frame, and leaves the cropping to the owner's
 * onApply callback. mousePress picks the drag kind from what lies under the pointer (a grip, the
 * frame's inside, or elsewhere for a new frame), mouseMove reshapes the frame by that kind with
 * points clamped to the canvas and the ratio applied through spanned(), and mouseRelease ends the
 * drag. Each change goes through changed(), which repaints and calls onChanged.
 */
#include "view/CropInteraction.h"

#include "document/Document.h"
#include "view/Grips.h"
#include "view/ImageView.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace ie {

namespace {

// Corner order top-left, top-right, bottom-right, bottom-left, which grip and anchor indexing rely
// on.
QPolygonF corners(const QRectF& r) {
    return QPolygonF { r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft() };
}

QPolygonF toViewport(const ImageView& view, const QPolygonF& canvas) {
    QPolygonF out;
    for (const QPointF& p : canvas)
        out << view.toViewport(p);
    return out;
}

} // namespace

void CropInteraction::setMode(Mode mode) {
    // Only a change to Rectangle rewrites the frame; a rectangle turned perspective keeps its
    // corners.
    if (mode == Mode::Rectangle && hasFrame()) m_frame = corners(m_frame.boundingRect());
    m_mode = mode;
}

void CropInteraction::setFrame(const QRectF& canvasRect) {
    m_frame = corners(canvasRect.normalized());
}

void CropInteraction::setFrame(const QPolygonF& c) {
    // A polygon that is not exactly four points clears the frame.
    m_frame = c.size() == 4 ? c : QPolygonF();
}

QRect CropInteraction::frameRect(const ImageView& view) const {
    if (!hasFrame() || !view.document()) return {};
    const QRectF b = m_frame.boundingRect();
    const LayerStack& layers = view.document()->layers();
    const QRect canvas(0, 0, layers.canvasWidth(), layers.canvasHeight());
    // Each edge is rounded on its own before clipping; e.g. bounds 10.4 to 99.6 give x 10 and
    // width 90, then the canvas cuts off the rest.
    const int x0 = int(std::nearbyint(b.left())), y0 = int(std::nearbyint(b.top()));
    const int x1 = int(std::nearbyint(b.right())), y1 = int(std::nearbyint(b.bottom()));
    return QRect(x0, y0, x1 - x0, y1 - y0).intersected(canvas);
}

void CropInteraction::changed(ImageView& view) {
    view.viewport()->update();
    if (onChanged) onChanged();
}

void CropInteraction::cancel(ImageView& view) {
    m_frame.clear();
    m_drag = Drag::None;
    changed(view);
}

bool CropInteraction::apply(ImageView& view) {
    if (!hasFrame()) return false;
    m_drag = Drag::None;
    // The owner reads the frame (frameRect()) while it crops; then the frame goes.
    if (onApply) onApply(m_frame);
    m_frame.clear();
    changed(view);
    return true;
}

void CropInteraction::deactivate(ImageView& view) {
    m_frame.clear();
    view.viewport()->update();
}

QPointF CropInteraction::clampToCanvas(const ImageView& view, QPointF p) const {
    // Needs a document: mousePress checks for one before calling this, and mouseMove runs only
    // after such a press started a drag.
    const LayerStack& layers = view.document()->layers();
    const double w = layers.canvasWidth(), h = layers.canvasHeight();
    return { std::clamp(p.x(), 0.0, w), std::clamp(p.y(), 0.0, h) };
}

QRectF CropInteraction::spanned(QPointF anchor, QPointF pointer) const {
    // The rectangle is shrunk along whichever side exceeds the ratio, never grown: e.g. ratio 1.5
    // with w 300 and h 100 gives w/h 3 > 1.5, so w becomes 150.
    double w = std::abs(pointer.x() - anchor.x()), h = std::abs(pointer.y() - anchor.y());
    // A zero width or height skips the ratio, so no division by zero occurs.
    if (m_ratio > 0 && h > 0 && w > 0) {
        if (w / h > m_ratio)
            w = h * m_ratio;
        else
            h = w / m_ratio;
    }
    // Placed on the pointer's side of the anchor, so dragging up or left still grows from the
    // anchor.
    const double x = pointer.x() < anchor.x() ? anchor.x() - w : anchor.x();
    const double y = pointer.y() < anchor.y() ? anchor.y() - h : anchor.y();
    return { x, y, w, h };
}

bool CropInteraction::mousePress(ImageView& view, const ToolEvent& event) {
    if (event.button != Qt::LeftButton || !view.document()) return false;
    const QPointF p = clampToCanvas(view, event.canvas);
    m_last = p;
    if (hasFrame()) {
        const Grip g = gripAt(toViewport(view, m_frame), event.viewport, m_mode == Mode::Rectangle);
        if (g != Grip::None) {
            m_grip = int(g);
            m_drag = isCornerGrip(g) ? Drag::Corner : Drag::Side;
            // Corner grips have even indices, so int(g)/2 is the grabbed corner and (int(g)/2 + 2)
            // % 4 the opposite one: grip 2 gives corner 1 and anchor corner 3.
            m_anchor = m_frame[(int(g) / 2 + 2) % 4];
            return true;
        }
        if (m_frame.containsPoint(p, Qt::OddEvenFill)) {
            m_drag = Drag::Move;
            return true;
        }
    }
    // Any other press starts a new zero-sized frame at the point, replacing the old one.
    m_drag = Drag::New;
    m_anchor = p;
    m_frame = corners(QRectF(p, p));
    return true;
}

bool CropInteraction::mouseMove(ImageView& view, const ToolEvent& event) {
    if (m_drag == Drag::None) return false;
    const QPointF p = clampToCanvas(view, event.canvas);
    switch (m_drag) {
    case Drag::New:
        m_frame = corners(spanned(m_anchor, p));
        break;
    case Drag::Corner:
        if (m_mode == Mode::Perspective)
            m_frame[m_grip / 2] = p;
        else
            m_frame = corners(spanned(m_anchor, p));
        break;
    case Drag::Side: {
        QRectF r = m_frame.boundingRect();
        const Grip g = Grip(m_grip);
        if (g == Grip::Top) r.setTop(p.y());
        if (g == Grip::Bottom) r.setBottom(p.y());
        if (g == Grip::Left) r.setLeft(p.x());
        if (g == Grip::Right) r.setRight(p.x());
        // Normalized so dragging an edge past the opposite one flips the rectangle instead of
        // giving a negative size.
        r = r.normalized();
        if (m_ratio > 0) {
            const QPointF c = r.center();
            const bool vertical = g == Grip::Top || g == Grip::Bottom;
            // A top or bottom grip drives the height and the width follows, the other way round
            // for left and right; e.g. ratio 2 and height 50 give width 100, centred on the old
            // centre's x.
            if (vertical)
                r.setWidth(r.height() * m_ratio);
            else
                r.setHeight(r.width() / m_ratio);
            r.moveCenter(
                vertical ? QPointF(c.x(), r.center().y()) : QPointF(r.center().x(), c.y()));
            // Kept to the canvas without losing the ratio.
            r = spanned(clampToCanvas(view, r.topLeft()), clampToCanvas(view, r.bottomRight()));
        }
        m_frame = corners(r);
        break;
    }
    case Drag::Move: {
        const QPointF d = p - m_last;
        QRectF b = m_frame.boundingRect();
        QPointF shift = d;
        const QPointF lo = clampToCanvas(view, b.topLeft() + d),
                      hi = clampToCanvas(view, b.bottomRight() + d);
        // Each corner's clamping correction is added to the shift, so the frame stops at the
        // canvas edge without changing size: a right edge at 990 on a 1000-wide canvas with d.x 30
        // gets shift.x 10.
        shift += (lo - (b.topLeft() + d)) + (hi - (b.bottomRight() + d));
        m_frame.translate(shift);
        break;
    }
    case Drag::None:
        break;
    }
    m_last = p;
    changed(view);
    return true;
}

bool CropInteraction::mouseRelease(ImageView& view, const ToolEvent& event) {
    if (m_drag == Drag::None || event.button != Qt::LeftButton) return false;
    // A new frame under one pixel in either direction, as from a plain click, is dropped; resized
    // or moved frames stay whatever their size.
    const bool tiny = m_frame.boundingRect().width() < 1 || m_frame.boundingRect().height() < 1;
    if (m_drag == Drag::New && tiny) m_frame.clear();
    m_drag = Drag::None;
    changed(view);
    return true;
}

bool CropInteraction::keyPress(ImageView& view, QKeyEvent& event) {
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) return apply(view);
    if (event.key() == Qt::Key_Escape && hasFrame()) {
        cancel(view);
        return true;
    }
    return false;
}

void CropInteraction::paintOverlay(ImageView& view, QPainter& painter) {
    if (!hasFrame()) return;
    const QPolygonF frame = toViewport(view, m_frame);
    // What will be cut away is dimmed.
    QPainterPath outside;
    outside.addRect(view.canvasRectInViewport());
    QPainterPath inside;
    inside.addPolygon(frame);
    inside.closeSubpath();
    // Fills the canvas minus the frame polygon, so a perspective frame dims exactly the area
    // outside its corners.
    painter.fillPath(outside.subtracted(inside), QColor(0, 0, 0, 120));
    // Thirds help placing the subject.
    if (m_mode == Mode::Rectangle) {
        const QRectF r = frame.boundingRect();
        painter.setPen(QPen(QColor(255, 255, 255, 110), 1));
        for (int i = 1; i < 3; ++i) {
            painter.drawLine(QPointF(r.left() + r.width() * i / 3, r.top()),
                QPointF(r.left() + r.width() * i / 3, r.bottom()));
            painter.drawLine(QPointF(r.left(), r.top() + r.height() * i / 3),
                QPointF(r.right(), r.top() + r.height() * i / 3));
        }
    }
    paintInvertingOutline(painter, frame);
    const std::array<QPointF, 8> grips = gripPositions(frame);
    for (int i = 0; i < 8; ++i)
        if (m_mode == Mode::Rectangle || i % 2 == 0)
            paintGrip(painter, grips[std::size_t(i)], GripShape::Box);
}

QCursor CropInteraction::cursor(const ImageView& view, QPointF pos) const {
    if (hasFrame()) {
        const Grip g = gripAt(toViewport(view, m_frame), pos, m_mode == Mode::Rectangle);
        if (g == Grip::Top || g == Grip::Bottom) return QCursor(Qt::SizeVerCursor);
        if (g == Grip::Left || g == Grip::Right) return QCursor(Qt::SizeHorCursor);
        if (g == Grip::TopLeft || g == Grip::BottomRight) return QCursor(Qt::SizeFDiagCursor);
        if (g == Grip::TopRight || g == Grip::BottomLeft) return QCursor(Qt::SizeBDiagCursor);
        // The inside test uses canvas coordinates, as mousePress does, so the move cursor shows
        // where a press would move the frame.
        if (m_frame.containsPoint(view.toCanvas(pos), Qt::OddEvenFill))
            return QCursor(Qt::SizeAllCursor);
    }
    return QCursor(Qt::CrossCursor);
}

} // namespace ie
