/*
 * Paints a line layer. The endpoints are mapped from fractions into the box less a margin, and a
 * nonzero curve bends the line into a quadratic through a computed control point. The stroke is
 * shortened at filled ends, and end shapes and an optional label are drawn on top. sameKindLook
 * compares every line property.
 */
#include "layers/LineLayer.h"

#include "layers/LabelPainter.h"
#include "layers/PaintStyle.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace ie {

namespace {

// A zero-length vector gives (1, 0), so end shapes still get a direction and nothing is divided by
// zero.
QPointF unitVector(QPointF v) {
    const double len = std::hypot(v.x(), v.y());
    return len > 0 ? v / len : QPointF(1, 0);
}

// One end decoration with its tip at `tip`, the line arriving along `dir` (unit vector).
void drawEnd(QPainter& p, LineEnd end, QPointF tip, QPointF dir, double size, const QPen& pen,
    const QBrush& fill) {
    // n is dir turned a quarter turn. Shapes spread half = 0.4 * size to each side, so size 20
    // makes an arrowhead 20 long and 16 wide.
    const QPointF n(-dir.y(), dir.x());
    const double half = size * 0.4;
    p.setPen(pen);
    p.setBrush(fill);
    switch (end) {
    case LineEnd::None:
        break;
    case LineEnd::Arrow:
        p.drawPolygon(QPolygonF({ tip, tip - dir * size + n * half, tip - dir * size - n * half }));
        break;
    case LineEnd::ReverseArrow:
        p.drawPolygon(QPolygonF({ tip - dir * size, tip + n * half, tip - n * half }));
        break;
    case LineEnd::Arrow2:
        p.drawPolyline(
            QPolygonF({ tip - dir * size + n * half, tip, tip - dir * size - n * half }));
        break;
    case LineEnd::Circle:
        // The circle has radius size / 2 and is centred half a size back, so its rim touches the
        // tip.
        p.drawEllipse(tip - dir * (size / 2), size / 2, size / 2);
        break;
    case LineEnd::Dot:
        // A dot is filled with the pen colour, not the fill brush.
        p.setBrush(pen.color());
        p.drawEllipse(tip - dir * (size / 4), size / 4, size / 4);
        break;
    case LineEnd::Diamond:
        p.drawPolygon(QPolygonF({ tip, tip - dir * (size / 2) + n * half, tip - dir * size,
            tip - dir * (size / 2) - n * half }));
        break;
    case LineEnd::Bar:
        p.drawLine(tip + n * half, tip - n * half);
        break;
    }
}

// How far back from the tip the stroke stops, so it does not show through a filled end.
double setBack(LineEnd end, double size) {
    // The stroke stops 0.9 size back, just inside an arrow's base or a diamond's far corner, and a
    // full diameter back for a circle.
    switch (end) {
    case LineEnd::Arrow:
    case LineEnd::Diamond:
        return size * 0.9;
    case LineEnd::Circle:
        return size;
    default:
        return 0;
    }
}

} // namespace

void LineLayer::paint(QPainter& painter) const {
    const bool ends = startShape != LineEnd::None || endShape != LineEnd::None;
    // Example: width 4 with end shapes of size 20 gives margin 10, so the endpoints stay 10 pixels
    // inside the box plus offsetRect.
    const double margin = std::max(lineWidth / 2.0, ends ? endShapeSize / 2.0 : 0.0);
    const QRectF area(margin + offsetRect.left, margin + offsetRect.top,
        width - 2 * margin - offsetRect.left - offsetRect.right,
        height - 2 * margin - offsetRect.top - offsetRect.bottom);
    const QPointF p0(area.left() + startX * area.width(), area.top() + startY * area.height());
    const QPointF p1(area.left() + endX * area.width(), area.top() + endY * area.height());
    const QPointF mid = (p0 + p1) / 2;
    const QPointF along = p1 - p0;
    QPointF control = mid;
    if (curve != 0) {
        // The control point sits 1 / curve line lengths to the left of the direction of travel.
        const QPointF left(along.y(), -along.x());
        // Example: along = (100, 0) with curve 2 gives left = (0, -100), putting the control at
        // mid + (0, -50).
        control = mid + left / curve;
    }
    // The directions run from the control toward each end, so on a straight line they point
    // outward along the line.
    const QPointF dirStart = unitVector(p0 - control);
    const QPointF dirEnd = unitVector(p1 - control);
    const double size = std::max(1, endShapeSize);
    const QPointF q0 = p0 - dirStart * setBack(startShape, size);
    const QPointF q1 = p1 - dirEnd * setBack(endShape, size);

    QPainterPath path(q0);
    if (curve != 0)
        path.quadTo(control, q1);
    else
        path.lineTo(q1);
    const QPen pen = makePen(lineColor, lineWidth, lineStyle, Qt::RoundJoin);
    painter.strokePath(path, pen);

    // End shapes are outlined at half the line width, at least 1.
    const QPen endPen = makePen(lineColor, std::max(1, lineWidth / 2));
    const QBrush endFill = makeFill(area, lineFillColor, lineFillColor, GradientKind::None);
    drawEnd(painter, startShape, p0, dirStart, size, endPen, endFill);
    drawEnd(painter, endShape, p1, dirEnd, size, endPen, endFill);

    if (labelPosition == LabelPosition::None || labelText.isEmpty()) return;
    // The middle of a quadratic curve lies halfway between the chord's middle and the control.
    const QPointF anchor = labelPosition == LabelPosition::Start ? p0
        : labelPosition == LabelPosition::End                    ? p1
                                                                 : (mid + control) / 2;
    LabelStyle style;
    style.font = labelFont;
    style.alignment = labelAlignment;
    style.shape = labelShape;
    style.fill = lineFillColor;
    style.outline = lineColor;
    style.marginX = labelHorizontalMargin;
    style.marginY = labelVerticalMargin;
    if (textOverflow == 1) painter.setClipRect(QRectF(0, 0, width, height));
    drawLabel(painter, labelText, anchor, style);
}

bool LineLayer::sameKindLook(const VectorLayer& drawn) const {
    // The cast assumes drawn is a LineLayer.
    return static_cast<const LineProperties&>(*this)
        == static_cast<const LineProperties&>(static_cast<const LineLayer&>(drawn));
}

} // namespace ie
