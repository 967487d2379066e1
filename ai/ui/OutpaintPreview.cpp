/*
 * Draws the margins an extend will add over an image view's viewport, leaving the layer untouched.
 * The widget covers the whole viewport, follows its resizes through an event filter and lets mouse
 * events through. setOffsets stores the four margins, zooms out and scrolls until the extended box
 * is in sight, then repaints; paintEvent fills only the ring between the layer box and the
 * extended box.
 */
#include "OutpaintPreview.h"

#include "view/ImageView.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace vst::ai::ui {

OutpaintPreview::OutpaintPreview(ie::ImageView& view, const QRectF& layerBox)
    : QWidget(view.viewport())
    , m_view(view)
    , m_box(layerBox) {
    setObjectName("OutpaintPreview");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(view.viewport()->rect());
    view.viewport()->installEventFilter(this);
    show();
}

OutpaintPreview::~OutpaintPreview() {
    // The view draws from its own frame cache: have it repaint where the margins were.
    m_view.viewport()->update();
}

QRectF OutpaintPreview::extendedBox() const {
    // Left and top grow outwards by moving the corner: a box at (10,10) sized 100×50 with left 20
    // and top 5 becomes a box at (-10,5) sized 120×55.
    return m_box.adjusted(-m_left, -m_top, m_right, m_bottom);
}

void OutpaintPreview::setOffsets(int left, int top, int right, int bottom) {
    m_left = left, m_top = top, m_right = right, m_bottom = bottom;
    // The whole extended picture in sight, without changing the zoom when it already is.
    const QRectF wanted = extendedBox();
    const QRectF area = QRectF(m_view.viewport()->rect());
    // The scale at which the extended box fits; max(1.0) keeps an empty box from dividing by zero.
    // A viewport of 800×600 and a box of 1000×500 give 0.8, so a view at 1.0 zooms to 76, leaving
    // a 5% margin; a view already zoomed out further is left alone.
    const double fits = std::min(area.width() / std::max(1.0, wanted.width()),
        area.height() / std::max(1.0, wanted.height()));
    if (fits < m_view.scale()) m_view.setZoom(fits * 100.0 * 0.95);
    const QRectF shown(
        m_view.toViewport(wanted.topLeft()), m_view.toViewport(wanted.bottomRight()));
    if (!area.contains(shown)) {
        const QPointF off = shown.center() - area.center();
        m_view.scrollBy(int(std::lround(off.x())), int(std::lround(off.y())));
    }
    update();
}

bool OutpaintPreview::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_view.viewport() && event->type() == QEvent::Resize)
        setGeometry(m_view.viewport()->rect());
    return QWidget::eventFilter(watched, event);
}

void OutpaintPreview::paintEvent(QPaintEvent*) {
    if (m_left == 0 && m_top == 0 && m_right == 0 && m_bottom == 0) return;
    const auto toViewport = [this](const QRectF& r) {
        return QRectF(m_view.toViewport(r.topLeft()), m_view.toViewport(r.bottomRight()));
    };
    const QRectF inner = toViewport(m_box);
    const QRectF outer = toViewport(extendedBox());
    QPainterPath margins;
    margins.addRect(outer);
    // With the odd-even rule the two rectangles fill only the ring between them, so the layer
    // itself stays clear.
    margins.addRect(inner);
    margins.setFillRule(Qt::OddEvenFill);
    QPainter p(this);
    p.fillPath(margins, QBrush(QColor(31, 198, 243, 90), Qt::BDiagPattern));
    p.fillPath(margins, QColor(31, 198, 243, 40));
    p.setPen(QPen(QColor(31, 198, 243), 1, Qt::DashLine));
    p.drawRect(outer.adjusted(0, 0, -1, -1));
}

} // namespace vst::ai::ui
