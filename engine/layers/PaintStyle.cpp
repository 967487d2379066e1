/*
 * Turns layer colours, line styles, gradient kinds and fonts into the Qt pens, brushes, colours
 * and fonts that QPainter uses. makePen and makeFill both convert colours through toQColor. Both
 * return an empty Qt style (NoPen or NoBrush) when their first colour is not a colour, so callers
 * can stroke and fill without checking first. makeFill lays each gradient out over the rectangle
 * it is given, so the same kind stretches with the box it fills.
 */
#include "layers/PaintStyle.h"

#include <QLinearGradient>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

namespace ie {

// Alpha is clamped to 0..255 before it reaches QColor, so 300 becomes 255 and -5 becomes 0; only
// the red, green and blue of the layer colour are taken from it.
QColor toQColor(ColorRef color, int alpha) {
    const Rgb c = rgbOf(color);
    return QColor(c.r, c.g, c.b, std::clamp(alpha, 0, 255));
}

QPen makePen(ColorRef color, double width, LineStyle style, Qt::PenJoinStyle join) {
    // A zero or negative width, or a ColorRef that is not a colour, gives an empty pen, so
    // strokePath then draws nothing.
    if (width <= 0 || !isColor(color)) return QPen(Qt::NoPen);
    QPen pen(toQColor(color), width);
    pen.setJoinStyle(join);
    // Flat caps end the stroke exactly at the path's end points instead of extending it past them.
    pen.setCapStyle(Qt::FlatCap);
    switch (style) {
    case LineStyle::Solid:
        break;
    case LineStyle::Dash:
        pen.setStyle(Qt::DashLine);
        break;
    case LineStyle::Dot:
        pen.setStyle(Qt::DotLine);
        break;
    case LineStyle::DashDot:
        pen.setStyle(Qt::DashDotLine);
        break;
    case LineStyle::DashDotDot:
        pen.setStyle(Qt::DashDotDotLine);
        break;
    // Below width 2 the divisor is the width itself, so dashes stay 6 pixels with 4-pixel gaps;
    // from width 2 up it stays 2, so width 4 gives a pattern of 3 by 2 widths, which is 12 by 8
    // pixels.
    case LineStyle::WideDash:
        // Dash lengths are in pen widths; thin guide paths still need visible dashes.
        pen.setDashPattern({ 6.0 / std::min(width, 2.0), 4.0 / std::min(width, 2.0) });
        break;
    case LineStyle::WideDot:
        // Each round-capped dash of 0.01 widths becomes a dot about one pen width across, and the
        // dots are spaced by gaps of 3 widths.
        pen.setCapStyle(Qt::RoundCap);
        pen.setDashPattern({ 0.01, 3 });
        break;
    }
    return pen;
}

namespace {

// Centred gradients run c1, c2, c1, so colour 2 sits in the middle and colour 1 at both ends;
// otherwise the gradient runs from c1 to c2.
void setStops(QGradient& g, const QColor& c1, const QColor& c2, bool centred) {
    g.setColorAt(0, c1);
    if (centred) {
        g.setColorAt(0.5, c2);
        g.setColorAt(1, c1);
    } else {
        g.setColorAt(1, c2);
    }
}

QBrush linear(QPointF from, QPointF to, const QColor& c1, const QColor& c2, bool centred) {
    QLinearGradient g(from, to);
    setStops(g, c1, c2, centred);
    return QBrush(g);
}

QBrush radial(QPointF centre, double radius, const QColor& c1, const QColor& c2) {
    // The radius is kept above zero so that a box with zero width or height does not give a
    // zero-radius gradient.
    QRadialGradient g(centre, std::max(radius, 1e-6));
    setStops(g, c1, c2, false);
    return QBrush(g);
}

} // namespace

QBrush makeFill(
    const QRectF& r, ColorRef color1, ColorRef color2, GradientKind kind, int alpha1, int alpha2) {
    // With no first colour there is no fill at all; with no second colour or no gradient kind the
    // fill is plain colour 1 at alpha1.
    if (!isColor(color1)) return QBrush(Qt::NoBrush);
    const QColor c1 = toQColor(color1, alpha1);
    if (kind == GradientKind::None || !isColor(color2)) return QBrush(c1);
    const QColor c2 = toQColor(color2, alpha2);
    // Corner gradients use the diagonal as their radius, so colour 2 reaches the opposite corner;
    // a 30 by 40 box gives 50.
    const double diag = std::hypot(r.width(), r.height());
    const QPointF midLeft(r.left(), r.center().y()), midRight(r.right(), r.center().y());
    const QPointF midTop(r.center().x(), r.top()), midBottom(r.center().x(), r.bottom());
    switch (kind) {
    case GradientKind::None:
        break;
    case GradientKind::Horizontal:
        return linear(midLeft, midRight, c1, c2, false);
    case GradientKind::Vertical:
        return linear(midTop, midBottom, c1, c2, false);
    case GradientKind::HorizontalCenter:
        return linear(midLeft, midRight, c1, c2, true);
    case GradientKind::VerticalCenter:
        return linear(midTop, midBottom, c1, c2, true);
    case GradientKind::Diagonal:
        return linear(r.topLeft(), r.bottomRight(), c1, c2, false);
    case GradientKind::Diagonal2:
        return linear(r.topRight(), r.bottomLeft(), c1, c2, false);
    case GradientKind::DiagonalCenter:
        return linear(r.topLeft(), r.bottomRight(), c1, c2, true);
    case GradientKind::DiagonalCenter2:
        return linear(r.topRight(), r.bottomLeft(), c1, c2, true);
    case GradientKind::Left:
        // Edge gradients are centred on the middle of their edge, with the box's width (or its
        // height for top and bottom) as the radius, so colour 2 is reached at the opposite edge.
        return radial(midLeft, r.width(), c1, c2);
    case GradientKind::Right:
        return radial(midRight, r.width(), c1, c2);
    case GradientKind::Top:
        return radial(midTop, r.height(), c1, c2);
    case GradientKind::Bottom:
        return radial(midBottom, r.height(), c1, c2);
    case GradientKind::TopLeft:
        return radial(r.topLeft(), diag, c1, c2);
    case GradientKind::TopRight:
        return radial(r.topRight(), diag, c1, c2);
    case GradientKind::BottomLeft:
        return radial(r.bottomLeft(), diag, c1, c2);
    case GradientKind::BottomRight:
        return radial(r.bottomRight(), diag, c1, c2);
    }
    // Reached only for a kind not matched in the switch, since None has already returned the plain
    // fill.
    return QBrush(c1);
}

QFont toQFont(const Font& font) {
    QFont f(font.name);
    // Pixel sizes below 1 are raised to 1 because QFont needs a positive pixel size.
    f.setPixelSize(std::max(1, font.pixelSize()));
    f.setBold(font.bold());
    f.setItalic(font.italic());
    f.setUnderline(font.underline());
    f.setStrikeOut(font.strikeOut());
    return f;
}

} // namespace ie
