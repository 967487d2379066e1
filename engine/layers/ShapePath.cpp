/*
 * Builds the outline of each ShapeKind as a QPainterPath fitted to a rectangle. unitShape draws
 * most shapes in the unit square from polygons, ellipses, arcs and curves, combined by union and
 * difference. shapePath then scales and moves the result onto the target rectangle and keeps its
 * fill rule. Circle, Square, Pill and Scallop depend on the rectangle's aspect ratio, so shapePath
 * draws them directly in the rectangle. The modifier reaches shapes through param, which turns a
 * percentage into a fraction or falls back to each shape's default.
 */
#include "layers/ShapePath.h"

#include <QPolygonF>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>

namespace ie {

namespace {

using Path = QPainterPath;
constexpr double kPi = std::numbers::pi;

// All shapes are built in the unit square and mapped onto the target rectangle at the end.
Path polygon(std::initializer_list<QPointF> pts) {
    // closeSubpath joins the last point back to the first, so callers list each corner only once.
    Path p;
    p.addPolygon(QPolygonF(pts));
    p.closeSubpath();
    return p;
}

// Stretches a polygon's bounding box onto the unit square.
Path fitted(const QPolygonF& poly) {
    // The translate, though called second, acts on the points first, so the polygon's (left, top)
    // lands on (0, 0) and its (right, bottom) on (1, 1).
    const QRectF b = poly.boundingRect();
    QTransform t;
    t.scale(1 / b.width(), 1 / b.height());
    t.translate(-b.left(), -b.top());
    Path p;
    p.addPolygon(t.map(poly));
    p.closeSubpath();
    return p;
}

// A regular polygon (inner = 1) or star with `n` points, the first pointing up.
QPolygonF starPoints(int n, double inner, double radius = 0.5, QPointF c = { 0.5, 0.5 }) {
    // A star alternates outer and inner points, 2n in all, with odd indices at radius*inner;
    // angles start at -90 degrees so point 0 is straight up; n=5 with inner 0.45 gives 10 points
    // 36 degrees apart at radii 0.5 and 0.225.
    QPolygonF poly;
    const bool star = inner < 1;
    const int count = star ? 2 * n : n;
    for (int i = 0; i < count; ++i) {
        const double a = -kPi / 2 + i * 2 * kPi / count;
        const double r = (star && (i % 2)) ? radius * inner : radius;
        poly << QPointF(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
    }
    return poly;
}

Path regular(int n) {
    // Fitting stretches the polygon to fill the unit square, so a pentagon's bottom edge, which
    // lies above the circle's bottom, is moved down to y = 1.
    return fitted(starPoints(n, 1));
}
Path star(int n, double inner) {
    return fitted(starPoints(n, inner));
}

Path ellipse(double x, double y, double w, double h) {
    Path p;
    p.addEllipse(QRectF(x, y, w, h));
    return p;
}

Path rect(double x, double y, double w, double h) {
    Path p;
    p.addRect(QRectF(x, y, w, h));
    return p;
}

Path roundRect(double x, double y, double w, double h, double r) {
    Path p;
    // r is an absolute radius in unit-square coordinates that is later scaled with the square, so
    // the corners become elliptical in a box that is not square.
    p.addRoundedRect(QRectF(x, y, w, h), r, r);
    return p;
}

// Rotations and mirrors of the unit square, for the directional variants.
Path turned(const Path& p, int quarterTurnsClockwise) {
    // Rotates about the square's centre: the last translate moves the centre to the origin first,
    // so the result stays in the unit square; one turn points the rightward arrow down, three
    // point it up.
    QTransform t;
    t.translate(0.5, 0.5);
    t.rotate(90.0 * quarterTurnsClockwise);
    t.translate(-0.5, -0.5);
    return t.map(p);
}

Path mirrored(const Path& p) {
    // Maps x to 1 - x, mirroring the shape left to right within the unit square.
    return QTransform(-1, 0, 0, 1, 1, 0).map(p);
}

double param(int modifier, double fallback) {
    // Positive modifiers are percentages clamped to 1..100 per cent, so 25 gives 0.25 and 500
    // gives 1.0; 0 or a negative value keeps the fallback.
    return modifier > 0 ? std::clamp(modifier / 100.0, 0.01, 1.0) : fallback;
}

Path arrowRight() {
    return polygon(
        { { 0, 0.3 }, { 0.6, 0.3 }, { 0.6, 0 }, { 1, 0.5 }, { 0.6, 1 }, { 0.6, 0.7 }, { 0, 0.7 } });
}

Path thinArrowRight() {
    return polygon({ { 0, 0.45 }, { 0.7, 0.45 }, { 0.7, 0.2 }, { 1, 0.5 }, { 0.7, 0.8 },
        { 0.7, 0.55 }, { 0, 0.55 } });
}

Path chevronRight() {
    return polygon({ { 0, 0 }, { 0.6, 0 }, { 1, 0.5 }, { 0.6, 1 }, { 0, 1 }, { 0.4, 0.5 } });
}

Path cross(double t) {
    // t is the bar thickness, and both bars span [a, b] around the centre; t = 1/3 gives bars from
    // 1/3 to 2/3.
    const double a = 0.5 - t / 2, b = 0.5 + t / 2;
    return polygon({ { a, 0 }, { b, 0 }, { b, a }, { 1, a }, { 1, b }, { b, b }, { b, 1 }, { a, 1 },
        { a, b }, { 0, b }, { 0, a }, { a, a } });
}

Path xCross(double d) {
    // d sets how far each arm's end corners sit from the square's corners, and the inner points at
    // 0.5 plus or minus d set the arm width at the centre.
    return polygon(
        { { d, 0 }, { 0.5, 0.5 - d }, { 1 - d, 0 }, { 1, d }, { 0.5 + d, 0.5 }, { 1, 1 - d },
            { 1 - d, 1 }, { 0.5, 0.5 + d }, { d, 1 }, { 0, 1 - d }, { 0.5 - d, 0.5 }, { 0, d } });
}

Path heart() {
    Path p;
    // Four cubics run from the top notch down the left lobe to the bottom point and back up the
    // right lobe; control points slightly outside 0..1 let the lobes bulge to the edges.
    p.moveTo(0.5, 0.25);
    p.cubicTo(0.5, 0.05, 0.1, -0.05, 0.02, 0.25);
    p.cubicTo(-0.05, 0.55, 0.3, 0.75, 0.5, 1);
    p.cubicTo(0.7, 0.75, 1.05, 0.55, 0.98, 0.25);
    p.cubicTo(0.9, -0.05, 0.5, 0.05, 0.5, 0.25);
    p.closeSubpath();
    return p;
}

Path burst() {
    QPolygonF poly;
    // Even points take the radius table in turn and odd points sit at 0.22, giving 24 points 15
    // degrees apart with rays of uneven length; fitted then stretches the result to the unit
    // square.
    const double radii[] = { 0.5, 0.28, 0.42, 0.25, 0.5, 0.3, 0.45, 0.22, 0.48, 0.27, 0.4, 0.3 };
    const int n = 12;
    for (int i = 0; i < 2 * n; ++i) {
        const double a = -kPi / 2 + i * kPi / n;
        const double r = (i % 2) ? 0.22 : radii[(i / 2) % 12];
        poly << QPointF(0.5 + r * std::cos(a), 0.5 + r * std::sin(a));
    }
    return fitted(poly);
}

// The part of an ellipse inscribed in (x, y, w, h) between two angles, closed through its centre.
Path pie(double x, double y, double w, double h, double start, double sweep) {
    Path p;
    // Starting at the centre makes arcTo add a line out to the arc, and closeSubpath draws the
    // line back, giving a wedge; angles are in degrees, counter-clockwise from 3 o'clock.
    p.moveTo(x + w / 2, y + h / 2);
    p.arcTo(QRectF(x, y, w, h), start, sweep);
    p.closeSubpath();
    return p;
}

Path gear(int teeth) {
    QPolygonF poly;
    // Each tooth has four points: the first two at the outer radius 0.5 form its top and the next
    // two at 0.38 form the gap; 6 teeth give 24 points 15 degrees apart.
    const int steps = teeth * 4;
    for (int i = 0; i < steps; ++i) {
        const double a = -kPi / 2 + i * 2 * kPi / steps;
        const double r = (i % 4 < 2) ? 0.5 : 0.38;
        poly << QPointF(0.5 + r * std::cos(a), 0.5 + r * std::sin(a));
    }
    Path p;
    p.addPolygon(poly);
    p.closeSubpath();
    p.addEllipse(QPointF(0.5, 0.5), 0.14, 0.14);
    // Odd-even fill makes the centre circle a hole in the gear.
    p.setFillRule(Qt::OddEvenFill);
    return p;
}

Path flower(int petals) {
    Path p = ellipse(0.3, 0.3, 0.4, 0.4);
    // More than six petals use radius 0.15, otherwise 0.2; each petal's centre is 0.5 - r from the
    // middle, so every petal touches the square's edge.
    const double r = petals > 6 ? 0.15 : 0.2;
    for (int i = 0; i < petals; ++i) {
        const double a = -kPi / 2 + i * 2 * kPi / petals;
        const QPointF c(0.5 + (0.5 - r) * std::cos(a), 0.5 + (0.5 - r) * std::sin(a));
        // united merges each petal into a single outline, so the overlaps are not stroked inside
        // the flower.
        p = p.united(ellipse(c.x() - r, c.y() - r, 2 * r, 2 * r));
    }
    return p;
}

Path cloud() {
    Path p = ellipse(0.05, 0.35, 0.35, 0.45);
    p = p.united(ellipse(0.2, 0.1, 0.4, 0.5));
    p = p.united(ellipse(0.45, 0.05, 0.4, 0.5));
    p = p.united(ellipse(0.6, 0.3, 0.4, 0.45));
    p = p.united(ellipse(0.25, 0.45, 0.5, 0.5));
    p = p.united(ellipse(0, 0.5, 0.3, 0.3));
    return p;
}

Path sun() {
    Path p = ellipse(0.27, 0.27, 0.46, 0.46);
    for (int i = 0; i < 12; ++i) {
        // Twelve rays 30 degrees apart, each a triangle from radius 0.3 at plus or minus 0.12
        // radians out to a tip at 0.5, are merged with the central disc.
        const double a = i * 2 * kPi / 12, da = 0.12;
        auto at = [](double ang, double r) {
            return QPointF(0.5 + r * std::cos(ang), 0.5 + r * std::sin(ang));
        };
        p = p.united(polygon({ at(a - da, 0.3), at(a, 0.5), at(a + da, 0.3) }));
    }
    return p;
}

Path bubbleTail(const Path& body, double bottom) {
    // The tail starts 0.05 above the body's bottom so it overlaps the body and the union is one
    // piece reaching down to y = 1.
    return body.united(polygon({ { 0.2, bottom - 0.05 }, { 0.1, 1 }, { 0.42, bottom - 0.05 } }));
}

Path wave(int periods) {
    Path p;
    // Each period is one cubic with controls at amp - 2*amp and amp + 2*amp, so the top edge
    // swings above and below y = amp; the bottom edge repeats the waves backwards at 1 - amp,
    // keeping the band an even height.
    const double amp = 0.12, step = 1.0 / periods;
    p.moveTo(0, amp);
    for (int i = 0; i < periods; ++i)
        p.cubicTo(i * step + step / 3, amp - 2 * amp, i * step + 2 * step / 3, amp + 2 * amp,
            (i + 1) * step, amp);
    p.lineTo(1, 1 - amp);
    for (int i = periods - 1; i >= 0; --i)
        p.cubicTo(i * step + 2 * step / 3, 1 - amp + 2 * amp, i * step + step / 3,
            1 - amp - 2 * amp, i * step, 1 - amp);
    p.closeSubpath();
    return p;
}

Path frame(const Path& outer, const Path& inner) {
    // The inner shape is cut out of the outer one, leaving a frame as thick as the gap between
    // them.
    return outer.subtracted(inner);
}

Path unitShape(ShapeKind s, int modifier) {
    // Returns each shape in the unit square; any kind not matched by a case falls through to the
    // full square at the end.
    switch (s) {
    case ShapeKind::Ellipse:
        return ellipse(0, 0, 1, 1);
    case ShapeKind::Circle:
    case ShapeKind::Square:
    case ShapeKind::Rectangle:
        return rect(0, 0, 1, 1); // Circle and Square are fitted to a square by the caller.
    case ShapeKind::RoundRect:
        return roundRect(0, 0, 1, 1, param(modifier, 0.15));
    case ShapeKind::Triangle:
        return polygon({ { 0.5, 0 }, { 1, 1 }, { 0, 1 } });
    case ShapeKind::TriangleDown:
        return polygon({ { 0, 0 }, { 1, 0 }, { 0.5, 1 } });
    case ShapeKind::TriangleLeft:
        return polygon({ { 0, 0.5 }, { 1, 0 }, { 1, 1 } });
    case ShapeKind::TriangleRight:
        return polygon({ { 0, 0 }, { 1, 0.5 }, { 0, 1 } });
    case ShapeKind::RightTriangle:
        return polygon({ { 0, 0 }, { 0, 1 }, { 1, 1 } });
    case ShapeKind::RightTriangle2:
        return polygon({ { 1, 0 }, { 1, 1 }, { 0, 1 } });
    case ShapeKind::RightTriangle3:
        return polygon({ { 0, 0 }, { 1, 0 }, { 1, 1 } });
    case ShapeKind::RightTriangle4:
        return polygon({ { 0, 0 }, { 1, 0 }, { 0, 1 } });
    case ShapeKind::Diamond:
        return polygon({ { 0.5, 0 }, { 1, 0.5 }, { 0.5, 1 }, { 0, 0.5 } });
    case ShapeKind::Pentagon:
        return regular(5);
    case ShapeKind::Hexagon:
        return regular(6);
    case ShapeKind::Heptagon:
        return regular(7);
    case ShapeKind::Octagon:
        return regular(8);
    case ShapeKind::Nonagon:
        return regular(9);
    case ShapeKind::Decagon:
        return regular(10);
    case ShapeKind::Dodecagon:
        return regular(12);
    case ShapeKind::Parallelogram:
        return polygon({ { 0.25, 0 }, { 1, 0 }, { 0.75, 1 }, { 0, 1 } });
    case ShapeKind::Trapezoid:
        return polygon({ { 0.25, 0 }, { 0.75, 0 }, { 1, 1 }, { 0, 1 } });
    case ShapeKind::TrapezoidDown:
        return polygon({ { 0, 0 }, { 1, 0 }, { 0.75, 1 }, { 0.25, 1 } });
    case ShapeKind::Cross:
        return cross(param(modifier, 1.0 / 3));
    case ShapeKind::ThinCross:
        return cross(param(modifier, 0.15));
    case ShapeKind::XCross:
        return xCross(param(modifier, 0.15));
    case ShapeKind::Heart:
        return heart();
    case ShapeKind::Star3:
        // Default inner radii rise with the point count, from 0.3 for three points to 0.85 for
        // thirty-two.
        return star(3, param(modifier, 0.3));
    case ShapeKind::Star4:
        return star(4, param(modifier, 0.4));
    case ShapeKind::Star5:
        return star(5, param(modifier, 0.45));
    case ShapeKind::Star6:
        return star(6, param(modifier, 0.55));
    case ShapeKind::Star7:
        return star(7, param(modifier, 0.6));
    case ShapeKind::Star8:
        return star(8, param(modifier, 0.6));
    case ShapeKind::Star10:
        return star(10, param(modifier, 0.65));
    case ShapeKind::Star12:
        return star(12, param(modifier, 0.7));
    case ShapeKind::Star16:
        return star(16, param(modifier, 0.75));
    case ShapeKind::Star24:
        return star(24, param(modifier, 0.8));
    case ShapeKind::Star32:
        return star(32, param(modifier, 0.85));
    case ShapeKind::Burst:
        return burst();
    case ShapeKind::Crescent:
        // The crescent is the disc minus an offset ellipse that covers its right side.
        return ellipse(0, 0, 1, 1).subtracted(ellipse(0.3, -0.05, 0.85, 0.9));
    case ShapeKind::Lightning:
        return polygon({ { 0.35, 0 }, { 0.75, 0 }, { 0.55, 0.38 }, { 0.85, 0.38 }, { 0.2, 1 },
            { 0.38, 0.52 }, { 0.12, 0.52 } });
    case ShapeKind::ArrowRight:
        return arrowRight();
    case ShapeKind::ArrowLeft:
        return mirrored(arrowRight());
    case ShapeKind::ArrowUp:
        return turned(arrowRight(), 3);
    case ShapeKind::ArrowDown:
        return turned(arrowRight(), 1);
    case ShapeKind::ArrowLeftRight:
        return polygon({ { 0, 0.5 }, { 0.25, 0 }, { 0.25, 0.3 }, { 0.75, 0.3 }, { 0.75, 0 },
            { 1, 0.5 }, { 0.75, 1 }, { 0.75, 0.7 }, { 0.25, 0.7 }, { 0.25, 1 } });
    case ShapeKind::ArrowUpDown:
        // The up-down arrow is the left-right arrow turned a quarter turn.
        return turned(unitShape(ShapeKind::ArrowLeftRight, modifier), 1);
    case ShapeKind::ArrowQuad:
        return polygon({ { 0.5, 0 }, { 0.68, 0.18 }, { 0.58, 0.18 }, { 0.58, 0.42 }, { 0.82, 0.42 },
            { 0.82, 0.32 }, { 1, 0.5 }, { 0.82, 0.68 }, { 0.82, 0.58 }, { 0.58, 0.58 },
            { 0.58, 0.82 }, { 0.68, 0.82 }, { 0.5, 1 }, { 0.32, 0.82 }, { 0.42, 0.82 },
            { 0.42, 0.58 }, { 0.18, 0.58 }, { 0.18, 0.68 }, { 0, 0.5 }, { 0.18, 0.32 },
            { 0.18, 0.42 }, { 0.42, 0.42 }, { 0.42, 0.18 }, { 0.32, 0.18 } });
    case ShapeKind::ThinArrowRight:
        return thinArrowRight();
    case ShapeKind::ThinArrowLeft:
        return mirrored(thinArrowRight());
    case ShapeKind::ThinArrowUp:
        return turned(thinArrowRight(), 3);
    case ShapeKind::ThinArrowDown:
        return turned(thinArrowRight(), 1);
    case ShapeKind::ChevronRight:
        return chevronRight();
    case ShapeKind::ChevronLeft:
        return mirrored(chevronRight());
    case ShapeKind::ChevronUp:
        return turned(chevronRight(), 3);
    case ShapeKind::ChevronDown:
        return turned(chevronRight(), 1);
    case ShapeKind::PentagonArrowRight:
        return polygon({ { 0, 0 }, { 0.7, 0 }, { 1, 0.5 }, { 0.7, 1 }, { 0, 1 } });
    case ShapeKind::PentagonArrowLeft:
        return polygon({ { 0, 0.5 }, { 0.3, 0 }, { 1, 0 }, { 1, 1 }, { 0.3, 1 } });
    case ShapeKind::SemicircleTop:
        // Each semicircle is half of an ellipse twice as large, placed so that half falls in the
        // unit square; the top one uses (0, 0, 1, 2) from 0 to 180 degrees, with its flat side at
        // y = 1.
        return pie(0, 0, 1, 2, 0, 180);
    case ShapeKind::SemicircleBottom:
        return pie(0, -1, 1, 2, 180, 180);
    case ShapeKind::SemicircleLeft:
        return pie(0, 0, 2, 1, 90, 180);
    case ShapeKind::SemicircleRight:
        return pie(-1, 0, 2, 1, -90, 180);
    case ShapeKind::QuarterTopLeft:
        // Each quarter is a 90 degree wedge of a circle of diameter 2 centred on the opposite
        // corner of the unit square, so the curve bulges toward the named corner.
        return pie(0, 0, 2, 2, 90, 90);
    case ShapeKind::QuarterTopRight:
        return pie(-1, 0, 2, 2, 0, 90);
    case ShapeKind::QuarterBottomRight:
        return pie(-1, -1, 2, 2, 270, 90);
    case ShapeKind::QuarterBottomLeft:
        return pie(0, -1, 2, 2, 180, 90);
    case ShapeKind::Pie:
        // A full circle with the 90 degree wedge from -45 to 45 degrees left out, opening to the
        // right.
        return pie(0, 0, 1, 1, 45, 270);
    case ShapeKind::Ring: {
        // The modifier is split over both sides, so 25 per cent leaves a hole from 0.125 to 0.875.
        const double t = param(modifier, 0.25) / 2;
        return frame(ellipse(0, 0, 1, 1), ellipse(t, t, 1 - 2 * t, 1 - 2 * t));
    }
    case ShapeKind::RectFrame: {
        const double t = param(modifier, 0.2) / 2;
        return frame(rect(0, 0, 1, 1), rect(t, t, 1 - 2 * t, 1 - 2 * t));
    }
    case ShapeKind::RoundRectFrame: {
        const double t = param(modifier, 0.2) / 2;
        // The outer corners have radius 0.2 and the inner corners 0.12.
        return frame(roundRect(0, 0, 1, 1, 0.2), roundRect(t, t, 1 - 2 * t, 1 - 2 * t, 0.12));
    }
    case ShapeKind::Gear6:
        return gear(6);
    case ShapeKind::Gear8:
        return gear(8);
    case ShapeKind::Gear12:
        return gear(12);
    case ShapeKind::Flower5:
        return flower(5);
    case ShapeKind::Flower8:
        return flower(8);
    case ShapeKind::Drop: {
        Path p;
        p.moveTo(0.5, 0);
        p.cubicTo(0.6, 0.25, 1, 0.45, 1, 0.68);
        p.cubicTo(1, 0.9, 0.78, 1, 0.5, 1);
        p.cubicTo(0.22, 1, 0, 0.9, 0, 0.68);
        p.cubicTo(0, 0.45, 0.4, 0.25, 0.5, 0);
        p.closeSubpath();
        return p;
    }
    case ShapeKind::Shield: {
        Path p;
        p.moveTo(0, 0);
        p.lineTo(1, 0);
        p.lineTo(1, 0.45);
        p.cubicTo(1, 0.75, 0.7, 0.9, 0.5, 1);
        p.cubicTo(0.3, 0.9, 0, 0.75, 0, 0.45);
        p.closeSubpath();
        return p;
    }
    case ShapeKind::Tag: {
        Path p = polygon({ { 0, 0.5 }, { 0.3, 0 }, { 1, 0 }, { 1, 1 }, { 0.3, 1 } });
        return p.subtracted(ellipse(0.2, 0.42, 0.16, 0.16));
    }
    case ShapeKind::Cloud:
        return cloud();
    case ShapeKind::Sun:
        return sun();
    case ShapeKind::SpeechBubbleRect:
        return bubbleTail(rect(0, 0, 1, 0.75), 0.75);
    case ShapeKind::SpeechBubbleRound:
        return bubbleTail(roundRect(0, 0, 1, 0.75, 0.15), 0.75);
    case ShapeKind::SpeechBubbleEllipse:
        return bubbleTail(ellipse(0, 0, 1, 0.78), 0.72);
    case ShapeKind::ThoughtBubble: {
        Path p = ellipse(0, 0, 1, 0.72);
        p.addEllipse(QRectF(0.18, 0.76, 0.12, 0.1));
        p.addEllipse(QRectF(0.08, 0.9, 0.08, 0.08));
        return p;
    }
    case ShapeKind::Cylinder: {
        Path p;
        p.moveTo(0, 0.125);
        p.lineTo(0, 0.875);
        p.arcTo(QRectF(0, 0.75, 1, 0.25), 180, 180);
        p.lineTo(1, 0.125);
        p.arcTo(QRectF(0, 0, 1, 0.25), 0, 180);
        p.closeSubpath();
        // The top ellipse is a separate subpath, so stroking draws its whole rim across the body's
        // top.
        p.addEllipse(QRectF(0, 0, 1, 0.25));
        p.setFillRule(Qt::WindingFill);
        return p;
    }
    case ShapeKind::Cube: {
        Path p
            = polygon({ { 0, 0.25 }, { 0.25, 0 }, { 1, 0 }, { 1, 0.75 }, { 0.75, 1 }, { 0, 1 } });
        // The open segments after the outline trace the front face's top and right edges for the
        // stroke.
        p.moveTo(0, 0.25);
        p.lineTo(0.75, 0.25);
        p.lineTo(1, 0);
        p.moveTo(0.75, 0.25);
        p.lineTo(0.75, 1);
        return p;
    }
    case ShapeKind::Bevel: {
        const double t = param(modifier, 0.15);
        Path p = rect(0, 0, 1, 1);
        p.addRect(QRectF(t, t, 1 - 2 * t, 1 - 2 * t));
        p.setFillRule(Qt::WindingFill);
        // Open lines join each outer corner to the matching inner corner, t in from it.
        for (QPointF a : { QPointF(0, 0), QPointF(1, 0), QPointF(1, 1), QPointF(0, 1) }) {
            p.moveTo(a);
            p.lineTo(a.x() ? 1 - t : t, a.y() ? 1 - t : t);
        }
        return p;
    }
    case ShapeKind::Plaque: {
        const double r = param(modifier, 0.15);
        Path p = rect(0, 0, 1, 1);
        // A quarter circle of radius r, 0.15 by default, is cut from each corner.
        for (QPointF c : { QPointF(0, 0), QPointF(1, 0), QPointF(1, 1), QPointF(0, 1) })
            p = p.subtracted(ellipse(c.x() - r, c.y() - r, 2 * r, 2 * r));
        return p;
    }
    case ShapeKind::Wave:
        return wave(1);
    case ShapeKind::DoubleWave:
        return wave(2);
    case ShapeKind::Banner:
        return polygon({ { 0, 0.3 }, { 0.2, 0.3 }, { 0.2, 0.1 }, { 0.8, 0.1 }, { 0.8, 0.3 },
            { 1, 0.3 }, { 0.9, 0.6 }, { 1, 0.9 }, { 0.8, 0.9 }, { 0.8, 0.7 }, { 0.2, 0.7 },
            { 0.2, 0.9 }, { 0, 0.9 }, { 0.1, 0.6 } });
    case ShapeKind::CheckMark:
        return polygon(
            { { 0, 0.55 }, { 0.15, 0.4 }, { 0.38, 0.62 }, { 0.85, 0 }, { 1, 0.15 }, { 0.38, 1 } });
    case ShapeKind::NoSymbol: {
        Path ring = frame(ellipse(0, 0, 1, 1), ellipse(0.12, 0.12, 0.76, 0.76));
        QTransform t;
        t.translate(0.5, 0.5);
        t.rotate(45);
        // The bar is a 0.8 by 0.12 rectangle centred at the origin, turned 45 degrees and moved to
        // the centre before it is merged with the ring.
        const Path bar = t.map(rect(-0.4, -0.06, 0.8, 0.12));
        return ring.united(bar);
    }
    case ShapeKind::Egg: {
        Path p;
        p.moveTo(0.5, 0);
        p.cubicTo(0.85, 0, 1, 0.45, 1, 0.65);
        p.cubicTo(1, 0.88, 0.78, 1, 0.5, 1);
        p.cubicTo(0.22, 1, 0, 0.88, 0, 0.65);
        p.cubicTo(0, 0.45, 0.15, 0, 0.5, 0);
        p.closeSubpath();
        return p;
    }
    case ShapeKind::Lens:
        // The overlap of two ellipses, each 1.5 wide and offset by half a unit, spans x from 0 to
        // 1 with pointed ends.
        return ellipse(-0.5, 0, 1.5, 1).intersected(ellipse(0, 0, 1.5, 1)).translated(0, 0);
    case ShapeKind::Kite:
        return polygon({ { 0.5, 0 }, { 1, 0.35 }, { 0.5, 1 }, { 0, 0.35 } });
    case ShapeKind::ChamferRect: {
        const double c = param(modifier, 0.2);
        return polygon({ { c, 0 }, { 1 - c, 0 }, { 1, c }, { 1, 1 - c }, { 1 - c, 1 }, { c, 1 },
            { 0, 1 - c }, { 0, c } });
    }
    case ShapeKind::SnipCornerRect:
        return polygon({ { 0, 0 }, { 0.8, 0 }, { 1, 0.2 }, { 1, 1 }, { 0, 1 } });
    case ShapeKind::RoundTopRect:
        return roundRect(0, 0, 1, 1, 0.2).united(rect(0, 0.5, 1, 0.5));
    case ShapeKind::CornerL:
        return polygon({ { 0, 0 }, { 0.35, 0 }, { 0.35, 0.65 }, { 1, 0.65 }, { 1, 1 }, { 0, 1 } });
    case ShapeKind::Tee:
        return polygon({ { 0, 0 }, { 1, 0 }, { 1, 0.3 }, { 0.65, 0.3 }, { 0.65, 1 }, { 0.35, 1 },
            { 0.35, 0.3 }, { 0, 0.3 } });
    case ShapeKind::Arch:
        // The inner opening reaches down to 1.1, past the bottom, so cutting it out leaves the
        // arch open at its base.
        return frame(pie(0, 0, 1, 1, 0, 180).united(rect(0, 0.5, 1, 0.5)),
            pie(0.25, 0.25, 0.5, 0.5, 0, 180).united(rect(0.25, 0.5, 0.5, 0.6)));
    case ShapeKind::Bowtie:
        return polygon({ { 0, 0 }, { 0.5, 0.4 }, { 1, 0 }, { 1, 1 }, { 0.5, 0.6 }, { 0, 1 } });
    case ShapeKind::Hourglass:
        return polygon({ { 0, 0 }, { 1, 0 }, { 0.55, 0.5 }, { 1, 1 }, { 0, 1 }, { 0.45, 0.5 } });
    case ShapeKind::Crown:
        return polygon({ { 0, 1 }, { 0, 0.2 }, { 0.25, 0.55 }, { 0.5, 0 }, { 0.75, 0.55 },
            { 1, 0.2 }, { 1, 1 } });
    case ShapeKind::House:
        return polygon({ { 0.5, 0 }, { 1, 0.45 }, { 0.85, 0.45 }, { 0.85, 1 }, { 0.15, 1 },
            { 0.15, 0.45 }, { 0, 0.45 } });
    case ShapeKind::Pill:
    case ShapeKind::Scallop:
        return rect(0, 0, 1, 1); // drawn by the caller, which knows the aspect ratio
    case ShapeKind::Sparkle: {
        Path p;
        p.moveTo(0.5, 0);
        // Quadratic curves with controls near the centre pull all four sides inward into a
        // four-pointed sparkle.
        p.quadTo(0.55, 0.45, 1, 0.5);
        p.quadTo(0.55, 0.55, 0.5, 1);
        p.quadTo(0.45, 0.55, 0, 0.5);
        p.quadTo(0.45, 0.45, 0.5, 0);
        p.closeSubpath();
        return p;
    }
    case ShapeKind::DiamondFrame: {
        const double t = param(modifier, 0.2);
        // The inner diamond's corners sit t in from the outer ones along each axis.
        return frame(unitShape(ShapeKind::Diamond, 0),
            polygon({ { 0.5, t }, { 1 - t, 0.5 }, { 0.5, 1 - t }, { t, 0.5 } }));
    }
    case ShapeKind::Octagram: {
        QTransform t;
        t.translate(0.5, 0.5);
        t.rotate(45);
        t.scale(0.7071, 0.7071);
        t.translate(-0.5, -0.5);
        // The union of a square and a copy of it rotated 45 degrees about the unit square's
        // centre.
        return rect(0.1464, 0.1464, 0.7071, 0.7071)
            .united(t.map(rect(0.1464, 0.1464, 0.7071, 0.7071)));
    }
    case ShapeKind::Hexagram:
        return polygon({ { 0.5, 0 }, { 1, 0.75 }, { 0, 0.75 } })
            .united(polygon({ { 0, 0.25 }, { 1, 0.25 }, { 0.5, 1 } }));
    case ShapeKind::Pentagram: {
        const QPolygonF five = starPoints(5, 1);
        QPolygonF pent;
        for (int i = 0; i < 5; ++i)
            pent << five[(i * 2) % 5];
        Path p = fitted(pent);
        p.setFillRule(Qt::OddEvenFill);
        return p;
    }
    case ShapeKind::CircleCross:
        // Removing a cross of thickness 0.12 splits the disc into four separate quarters.
        return ellipse(0, 0, 1, 1).subtracted(cross(0.12));
    case ShapeKind::Target: {
        Path p = ellipse(0, 0, 1, 1);
        p.addEllipse(QRectF(0.15, 0.15, 0.7, 0.7));
        p.addEllipse(QRectF(0.3, 0.3, 0.4, 0.4));
        // Odd-even fill on three nested circles fills the outer ring and the centre disc and
        // leaves the middle ring empty.
        p.setFillRule(Qt::OddEvenFill);
        return p;
    }
    }
    return rect(0, 0, 1, 1);
}

QRectF centredSquare(const QRectF& r) {
    // The square's side is the shorter side, centred; a 200 by 100 rectangle at (0, 0) gives (50,
    // 0, 100, 100).
    const double s = std::min(r.width(), r.height());
    return QRectF(r.center().x() - s / 2, r.center().y() - s / 2, s, s);
}

Path scallop(const QRectF& r) {
    const QRectF sq = centredSquare(r);
    const int bumps = 12;
    // The bump centres sit on the inner circle's edge, so each bump reaches exactly the square's
    // edge: (R - br) + br = R.
    const double R = sq.width() / 2, br = R * 0.22;
    Path p;
    p.addEllipse(sq.center(), R - br, R - br);
    for (int i = 0; i < bumps; ++i) {
        const double a = i * 2 * kPi / bumps;
        p = p.united([&] {
            Path c;
            c.addEllipse(QPointF(sq.center().x() + (R - br) * std::cos(a),
                             sq.center().y() + (R - br) * std::sin(a)),
                br, br);
            return c;
        }());
    }
    return p;
}

} // namespace

QPainterPath shapePath(ShapeKind shape, const QRectF& rect, int modifier) {
    // An empty or negative rectangle gives an empty path.
    if (rect.width() <= 0 || rect.height() <= 0) return {};
    if (shape == ShapeKind::Circle) {
        Path p;
        p.addEllipse(centredSquare(rect));
        return p;
    }
    if (shape == ShapeKind::Square) {
        Path p;
        p.addRect(centredSquare(rect));
        return p;
    }
    if (shape == ShapeKind::Pill) {
        // The corner radius is half the shorter side, so the short ends are full semicircles.
        const double r = std::min(rect.width(), rect.height()) / 2;
        Path p;
        p.addRoundedRect(rect, r, r);
        return p;
    }
    if (shape == ShapeKind::Scallop) return scallop(rect);
    const Path unit = unitShape(shapeKindFromNumber(static_cast<int>(shape)), modifier);
    QTransform t;
    // Calling translate and then scale makes points scale first, mapping the unit square onto the
    // rectangle.
    t.translate(rect.left(), rect.top());
    t.scale(rect.width(), rect.height());
    Path p = t.map(unit);
    // The unit shape's fill rule is set on the mapped path, so the gears, targets and pentagram
    // keep their odd-even filling.
    p.setFillRule(unit.fillRule());
    return p;
}

} // namespace ie
