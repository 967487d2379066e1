/*
 * Draws each tool's button icon as a small vector picture, so no image files are needed. toolIcon
 * asks glyphPixmap for one pixmap at scale 1 and one at scale 2. glyphPixmap sets up an
 * antialiased painter on a transparent pixmap whose device pixel ratio equals the scale, then
 * hands it to drawGlyph. Because of that ratio, drawGlyph always draws in the same 20 x 20 logical
 * units, whatever the scale. drawGlyph switches on the tool and draws its lines, paths and filled
 * shapes in a light foreground colour with a blue accent. The functions share no state, and each
 * painter lives only for one pixmap.
 */
#include "tools/ui/ToolIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>

namespace vst::tools {

namespace {

// Logical side of every glyph; the physical pixmap side is kSize * scale, e.g. 40 pixels at scale
// 2.
constexpr int kSize = 20;

// Every glyph is drawn on a 20 x 20 grid in the pen colour.
void drawGlyph(QPainter& p, Tool tool) {
    const QColor fg(230, 230, 230);
    const QColor accent(110, 170, 250);
    // Kept as a named pen so that cases which switch to a thicker or dashed pen (Zoom) can restore
    // it with setPen(pen).
    QPen pen(fg, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    // A tool value with no case here leaves the pixmap fully transparent.
    switch (tool) {
    case Tool::Cursor: // an arrow pointer
        path.moveTo(5, 2);
        path.lineTo(5, 16);
        path.lineTo(8.5, 12.5);
        path.lineTo(11, 18);
        path.lineTo(13, 17);
        path.lineTo(10.5, 11.5);
        path.lineTo(15, 11.5);
        path.closeSubpath();
        // Setting the brush before drawPath fills the closed arrow as well as outlining it.
        p.setBrush(fg);
        p.drawPath(path);
        break;
    case Tool::Hand: // an open hand
        // Four fingers 2.8 apart, at x = 6, 8.8, 11.6 and 14.4; the first and fourth start at y =
        // 6 and the middle two at y = 4, so the outer fingers are shorter.
        for (int i = 0; i < 4; ++i)
            p.drawLine(
                QPointF(6 + i * 2.8, 4 + (i == 0 || i == 3 ? 2 : 0)), QPointF(6 + i * 2.8, 11));
        p.drawLine(QPointF(4, 10), QPointF(6, 13));
        // Angles are in sixteenths of a degree: the arc starts at 180 degrees and spans 180, which
        // draws the lower half of the circle as the palm.
        p.drawArc(QRectF(5, 7, 11, 11), 180 * 16, 180 * 16);
        break;
    case Tool::Zoom: // a magnifier
        p.drawEllipse(QRectF(3, 3, 10, 10));
        // The handle gets a thicker pen; the shared pen is restored afterwards for the plus sign,
        // which is centred on the lens centre (8, 8).
        p.setPen(QPen(fg, 2.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(12, 12), QPointF(17, 17));
        p.setPen(pen);
        p.drawLine(QPointF(6, 8), QPointF(10, 8));
        p.drawLine(QPointF(8, 6), QPointF(8, 10));
        break;
    case Tool::Select: // a dashed rectangle
        p.setPen(QPen(fg, 1.4, Qt::DashLine));
        p.drawRect(QRectF(3, 4, 14, 12));
        break;
    case Tool::CropArea: // crop corners
        path.moveTo(6, 2);
        path.lineTo(6, 14);
        path.lineTo(18, 14);
        path.moveTo(2, 6);
        path.lineTo(14, 6);
        path.lineTo(14, 18);
        p.drawPath(path);
        break;
    case Tool::Horizon: // a tilted line over a level
        p.drawLine(QPointF(2, 14), QPointF(18, 6));
        p.setPen(QPen(accent, 1.4, Qt::DashLine));
        p.drawLine(QPointF(2, 10), QPointF(18, 10));
        break;
    case Tool::WarpArea: // a perspective quad
        path.moveTo(5, 4);
        path.lineTo(15, 3);
        path.lineTo(18, 17);
        path.lineTo(2, 16);
        path.closeSubpath();
        p.drawPath(path);
        p.setBrush(accent);
        // The accent brush fills the corner dots, while the outline keeps the foreground pen.
        for (QPointF c : { QPointF(5, 4), QPointF(15, 3), QPointF(18, 17), QPointF(2, 16) })
            p.drawEllipse(c, 1.5, 1.5);
        break;
    case Tool::Shape: // a square and a circle
        p.drawRect(QRectF(2.5, 7.5, 9, 9));
        p.setBrush(accent);
        // Without a pen the accent circle is a borderless fill that overlaps the outlined square.
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(9, 3, 9, 9));
        break;
    case Tool::Text: { // a capital T
        QFont f("Sans");
        // A pixel size rather than a point size keeps the letter at 16 of the 20 logical units on
        // every screen.
        f.setPixelSize(16);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRectF(0, 0, kSize, kSize), Qt::AlignCenter, "T");
        break;
    }
    case Tool::Line: // an arrow
        p.drawLine(QPointF(3, 17), QPointF(16, 4));
        path.moveTo(10, 4);
        path.lineTo(16, 4);
        path.lineTo(16, 10);
        p.drawPath(path);
        break;
    case Tool::Polyline: // a zigzag with nodes
        path.moveTo(2, 15);
        path.lineTo(7, 5);
        path.lineTo(12, 14);
        path.lineTo(18, 4);
        p.drawPath(path);
        p.setBrush(accent);
        for (QPointF c : { QPointF(2, 15), QPointF(7, 5), QPointF(12, 14), QPointF(18, 4) })
            p.drawEllipse(c, 1.4, 1.4);
        break;
    case Tool::Path: // a curve with a handle
        path.moveTo(2, 16);
        path.cubicTo(5, 2, 14, 18, 18, 4);
        p.drawPath(path);
        p.setPen(QPen(accent, 1));
        // The handle is a 1-unit accent line from the curve's start point, drawn after the curve
        // so it sits on top.
        p.drawLine(QPointF(2, 16), QPointF(5, 6));
        break;
    case Tool::Pencil: // a pencil
        path.moveTo(3, 17);
        path.lineTo(4, 13);
        path.lineTo(14, 3);
        path.lineTo(17, 6);
        path.lineTo(7, 16);
        path.closeSubpath();
        p.drawPath(path);
        p.drawLine(QPointF(12, 5), QPointF(15, 8));
        break;
    case Tool::Brush: // a round brush and its stroke
        p.setBrush(fg);
        path.moveTo(17, 2);
        path.lineTo(18, 3);
        path.lineTo(10, 12);
        path.lineTo(8, 10);
        path.closeSubpath();
        p.drawPath(path);
        p.setBrush(accent);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(3, 10, 7, 7));
        break;
    case Tool::Retouch: // a finger-tip smudge: a drop
        path.moveTo(10, 2);
        path.cubicTo(16, 9, 16, 17, 10, 17);
        path.cubicTo(4, 17, 4, 9, 10, 2);
        p.setBrush(accent);
        p.drawPath(path);
        break;
    case Tool::Healing: // a plaster
        // Moving the origin to the cell centre before rotating turns the plaster about its middle;
        // the transform is never reset, which only matters within this one short-lived painter.
        p.translate(10, 10);
        p.rotate(-45);
        p.drawRoundedRect(QRectF(-8, -3.5, 16, 7), 3.5, 3.5);
        p.setBrush(accent);
        p.setPen(Qt::NoPen);
        p.drawRect(QRectF(-3, -3.5, 6, 7));
        break;
    case Tool::Clone: // a stamp
        p.drawRoundedRect(QRectF(7, 2, 6, 7), 2, 2);
        p.drawLine(QPointF(10, 9), QPointF(10, 12));
        p.setBrush(accent);
        // The stamp's base is filled with the accent; the line below it is drawn with the current
        // pen only.
        p.drawRect(QRectF(3, 12, 14, 4));
        p.drawLine(QPointF(4, 18), QPointF(16, 18));
        break;
    case Tool::Eraser: // an eraser block
        p.translate(10, 10);
        p.rotate(-35);
        p.drawRect(QRectF(-8, -4, 16, 8));
        p.setBrush(accent);
        p.drawRect(QRectF(-8, -4, 6, 8));
        break;
    case Tool::Fill: // a paint bucket with a drop
        path.moveTo(3, 9);
        path.lineTo(9, 3);
        path.lineTo(16, 10);
        path.lineTo(10, 16);
        path.closeSubpath();
        p.drawPath(path);
        p.setBrush(accent);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(15, 12, 4, 5));
        break;
    case Tool::ColorPicker: // a pipette
        p.setPen(QPen(fg, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4, 16), QPointF(12, 8));
        p.setBrush(fg);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(12, 3, 5, 5));
        p.setBrush(accent);
        p.drawEllipse(QRectF(2, 15, 3, 3));
        break;
    case Tool::Measure: // a ruler
        p.translate(10, 10);
        p.rotate(-45);
        p.drawRect(QRectF(-9, -3, 18, 6));
        for (int i = -6; i <= 6; i += 3)
            p.drawLine(QPointF(i, -3), QPointF(i, i % 2 ? -1 : 0));
        break;
    }
}

// At scale 2 the pixmap is 40 x 40 physical pixels, but with a device pixel ratio of 2 the painter
// still addresses it as 20 x 20, so drawGlyph needs no scaling. It is filled transparent first
// because a new QPixmap's contents are undefined.
QPixmap glyphPixmap(Tool tool, int scale) {
    QPixmap pm(kSize * scale, kSize * scale);
    pm.fill(Qt::transparent);
    pm.setDevicePixelRatio(scale);
    QPainter p(&pm);
    // Antialiasing is needed because most glyph coordinates and pen widths are fractional.
    p.setRenderHint(QPainter::Antialiasing);
    drawGlyph(p, tool);
    return pm;
}

} // namespace

// Both pixmaps have the same logical size, so QIcon can pick the one whose device pixel ratio
// matches the screen: the sharp 2x one on high-density displays, the 1x one elsewhere.
QIcon toolIcon(Tool tool) {
    QIcon icon;
    for (int scale : { 1, 2 })
        icon.addPixmap(glyphPixmap(tool, scale));
    return icon;
}

} // namespace vst::tools
