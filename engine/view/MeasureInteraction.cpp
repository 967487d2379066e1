/*
 * Measures between two canvas points dragged with the left button and draws the result over the
 * view. mousePress puts both points at the pointer and shows the overlay, mouseMove moves the end
 * point, and mouseRelease fixes it. On release the value is computed once, stored, reported
 * through the view's measure signal, and then onDone runs. paintOverlay draws the shape and a
 * label, working the value out afresh while dragging and using the stored one afterwards. A click
 * without movement hides the overlay and reports nothing.
 */
#include "view/MeasureInteraction.h"

#include "document/Document.h"
#include "view/ImageView.h"
#include "view/Ruler.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace ie {

// Worked values at unit 0: from (0,0) to (3,4), Length is 5. Area is 12. Circle is pi*1.5*2, the
// ellipse inscribed in that rectangle with semi-axes |dx|/2 and |dy|/2.
double measureValue(MeasureKind kind, QPointF a, QPointF b, int unit, double dpi) {
    const double per = pixelsPerUnit(unit, dpi); // canvas pixels per unit
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    switch (kind) {
    case MeasureKind::Length:
        return std::hypot(dx, dy) / per;
    case MeasureKind::Area:
        return std::abs(dx * dy) / (per * per);
    case MeasureKind::Circle:
        return std::numbers::pi * std::abs(dx / 2) * std::abs(dy / 2) / (per * per);
    case MeasureKind::Angle: {
        // Canvas y grows downwards, so dy is negated. A line to (0,-10) gives atan2(10,0), which
        // is 90 degrees (straight up).
        double deg = std::atan2(-dy, dx) * 180 / std::numbers::pi;
        // Negative angles are moved into [0,360). A tiny negative angle can round to exactly 360
        // after the addition, and that case is reported as 0.
        if (deg < 0) deg += 360;
        return deg >= 360 ? 0 : deg;
    }
    }
    // Reached only for a kind outside the enumerated values.
    return 0;
}

QString measureLabel(MeasureKind kind, double value, int unit) {
    static const char* const kUnits[] = { "px", "in", "cm", "mm" };
    // Pixel lengths and areas get one decimal; physical units and angles get two.
    const QString number
        = QString::number(value, 'f', unit == 0 && kind != MeasureKind::Angle ? 1 : 2);
    if (kind == MeasureKind::Angle) return number + QChar(0x00B0);
    // Clamping keeps the index inside the table: below 0 it shows px, above 3 it shows mm.
    const QString u = QString::fromLatin1(kUnits[std::clamp(unit, 0, 3)]);
    // Area and Circle are squared units, so they get a superscript two.
    return number + " " + u + (kind == MeasureKind::Length ? QString() : QString(QChar(0x00B2)));
}

double MeasureInteraction::dpi(const ImageView& view) const {
    // Only the horizontal resolution is used, for both axes. It falls back to 96 without a
    // document or with a non-positive dpiX.
    return view.document() && view.document()->dpiX > 0 ? view.document()->dpiX : 96;
}

bool MeasureInteraction::mousePress(ImageView& view, const ToolEvent& event) {
    if (event.button != Qt::LeftButton || !view.document()) return false;
    // Showing at once replaces the previous finished measurement with the new one.
    m_dragging = m_shown = true;
    m_a = m_b = event.canvas;
    view.viewport()->update();
    return true;
}

bool MeasureInteraction::mouseMove(ImageView& view, const ToolEvent& event) {
    if (!m_dragging) return false;
    m_b = event.canvas;
    view.viewport()->update();
    return true;
}

bool MeasureInteraction::mouseRelease(ImageView& view, const ToolEvent& event) {
    // A release of another button during a drag leaves the drag going.
    if (!m_dragging || event.button != Qt::LeftButton) return false;
    m_dragging = false;
    m_b = event.canvas;
    view.viewport()->update();
    // A zero-size drag hides the overlay and keeps m_value, so lastValue() is still the earlier
    // result.
    if (m_a == m_b) {
        m_shown = false;
        return true;
    }
    m_value = measureValue(m_kind, m_a, m_b, m_unit, dpi(view));
    emit view.measure(m_value);
    if (onDone) onDone();
    return true;
}

void MeasureInteraction::clear(ImageView& view) {
    m_shown = m_dragging = false;
    view.viewport()->update();
}

void MeasureInteraction::paintOverlay(ImageView& view, QPainter& painter) {
    if (!m_shown) return;
    const QPointF a = view.toViewport(m_a), b = view.toViewport(m_b);
    painter.setRenderHint(QPainter::Antialiasing);
    // Two passes: a wide translucent dark pen, then a thin yellow one on top, so the shape shows
    // on light and dark images.
    for (const auto& [colour, width] :
        { std::pair { QColor(0, 0, 0, 160), 3 }, std::pair { QColor(255, 255, 0), 1 } }) {
        painter.setPen(QPen(colour, width));
        painter.setBrush(Qt::NoBrush);
        if (m_kind == MeasureKind::Area)
            painter.drawRect(QRectF(a, b).normalized());
        else if (m_kind == MeasureKind::Circle)
            painter.drawEllipse(QRectF(a, b).normalized());
        else
            painter.drawLine(a, b);
    }
    // The stored value is only current after release; while dragging it is recomputed each paint.
    const double v = m_dragging ? measureValue(m_kind, m_a, m_b, m_unit, dpi(view)) : m_value;
    const QString text = measureLabel(m_kind, v, m_unit);
    const QRectF box = painter.fontMetrics().boundingRect(text).adjusted(-4, -2, 4, 2);
    // Beside the end point, but kept inside the viewport.
    const QRectF area = view.viewport()->rect();
    // The label sits 10 px right and 20 px below the end point, clamped so the box keeps 4 px from
    // the viewport's sides and bottom and its top stays below the viewport's top.
    const QPointF at(std::clamp(b.x() + 10, area.left() + 4, area.right() - box.width() - 4),
        std::clamp(b.y() + 20, area.top() + box.height(), area.bottom() - 4));
    painter.fillRect(box.translated(at), QColor(0, 0, 0, 180));
    painter.setPen(Qt::white);
    painter.drawText(at, text);
}

QCursor MeasureInteraction::cursor(const ImageView&, QPointF) const {
    return QCursor(Qt::CrossCursor);
}

} // namespace ie
