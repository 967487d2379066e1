/*
 * Hand, click-zoom and zoom-area interactions of an image view. ScrollInteraction scrolls by the
 * pointer's movement between events, in viewport pixels. nextZoomStep picks the neighbouring entry
 * of a fixed per-cent table, and ZoomInteraction uses it for each click. ZoomAreaInteraction draws
 * a dotted rectangle while dragging. On release it zooms so the rectangle fills the viewport and
 * then scrolls its centre to the middle.
 */
#include "view/NavigationInteractions.h"

#include "view/ImageView.h"

#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>

namespace ie {

bool ScrollInteraction::mousePress(ImageView&, const ToolEvent& event) {
    if (event.button != Qt::LeftButton) return false;
    m_dragging = true;
    // Positions are rounded to whole viewport pixels, so scrolling works in integers.
    m_last = event.viewport.toPoint();
    return true;
}

bool ScrollInteraction::mouseMove(ImageView& view, const ToolEvent& event) {
    if (!m_dragging) return false;
    const QPoint p = event.viewport.toPoint();
    // Scrolls opposite to the pointer's motion: dragging 5 px right scrolls by -5, so the image
    // follows the hand.
    view.scrollBy(m_last.x() - p.x(), m_last.y() - p.y());
    m_last = p;
    return true;
}

bool ScrollInteraction::mouseRelease(ImageView&, const ToolEvent& event) {
    if (event.button != Qt::LeftButton || !m_dragging) return false;
    m_dragging = false;
    return true;
}

QCursor ScrollInteraction::cursor(const ImageView&, QPointF) const {
    return QCursor(m_dragging ? Qt::ClosedHandCursor : Qt::OpenHandCursor);
}

// The 0.1% tolerance lets a zoom sitting on a step, or a hair off it, move to the next one. From
// 100 in: 100.1 gives 150. From 100 out: 99.9 gives 75. Past the table's ends, the last or first
// step is returned.
double nextZoomStep(double percent, bool in) {
    static constexpr std::array kSteps { 1.0, 2.0, 3.0, 5.0, 8.0, 10.0, 15.0, 20.0, 25.0, 33.0,
        50.0, 66.0, 75.0, 100.0, 150.0, 200.0, 300.0, 400.0, 500.0, 800.0, 1000.0, 1600.0, 2400.0,
        3200.0, 6400.0 };
    if (in) {
        for (double s : kSteps)
            if (s > percent * 1.001) return s;
        return kSteps.back();
    }
    for (auto it = kSteps.rbegin(); it != kSteps.rend(); ++it)
        if (*it < percent / 1.001) return *it;
    return kSteps.front();
}

bool ZoomInteraction::mousePress(ImageView& view, const ToolEvent& event) {
    // Zooms out on a right click, or on a left click with Alt or Ctrl held.
    const bool out = event.button == Qt::RightButton
        || (event.button == Qt::LeftButton
            && (event.modifiers & (Qt::AltModifier | Qt::ControlModifier)));
    // Other buttons are not taken.
    if (event.button != Qt::LeftButton && !out) return false;
    // The new zoom is anchored at the click's viewport position.
    view.setZoomAt(nextZoomStep(view.zoom(), !out), event.viewport);
    return true;
}

QCursor ZoomInteraction::cursor(const ImageView&, QPointF) const {
    return QCursor(Qt::PointingHandCursor);
}

bool ZoomAreaInteraction::mousePress(ImageView&, const ToolEvent& event) {
    if (event.button != Qt::LeftButton) return false;
    m_dragging = true;
    m_start = m_current = event.viewport;
    return true;
}

bool ZoomAreaInteraction::mouseMove(ImageView& view, const ToolEvent& event) {
    if (!m_dragging) return false;
    m_current = event.viewport;
    view.viewport()->update();
    return true;
}

bool ZoomAreaInteraction::mouseRelease(ImageView& view, const ToolEvent& event) {
    if (!m_dragging || event.button != Qt::LeftButton) return false;
    m_dragging = false;
    m_current = event.viewport;
    const QRectF r = QRectF(m_start, m_current).normalized();
    view.viewport()->update();
    // A rectangle under 3 px on either side counts as a click and zooms in one step about the
    // release point.
    if (r.width() < 3 || r.height() < 3) {
        view.setZoomAt(nextZoomStep(view.zoom(), true), m_current);
        return true;
    }
    // The centre is taken in canvas coordinates before the zoom changes, so it can be found again
    // afterwards.
    const QPointF centre = view.toCanvas(r.center());
    const QSize v = view.viewport()->size();
    // The smaller ratio keeps the whole rectangle visible. With an 800x600 viewport and a 200x100
    // rectangle, min(4, 6) gives a 4x zoom.
    const double k = std::min(v.width() / r.width(), v.height() / r.height());
    view.setZoomAt(view.zoom() * k, r.center());
    // Bring the area's centre to the viewport's centre.
    const QPointF now = view.toViewport(centre);
    // Scrolls by how far the area's centre now lies from the viewport's middle.
    view.scrollBy(
        int(std::lround(now.x() - v.width() / 2.0)), int(std::lround(now.y() - v.height() / 2.0)));
    emit view.userInteraction(UserInteractionEvent::ZoomArea, 0);
    return true;
}

void ZoomAreaInteraction::paintOverlay(ImageView&, QPainter& p) {
    if (!m_dragging) return;
    p.save();
    // XOR drawing keeps the dotted outline visible over any colours.
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p.setPen(QPen(Qt::white, 1, Qt::DotLine));
    p.drawRect(QRectF(m_start, m_current).normalized());
    p.restore();
}

QCursor ZoomAreaInteraction::cursor(const ImageView&, QPointF) const {
    return QCursor(Qt::CrossCursor);
}

} // namespace ie
