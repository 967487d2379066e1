/*
 * Draws the browser's toolbar icons as stroked vector paths rather than loading image files.
 * pathFor chooses a path on a 32-unit grid for each BrowserIcon, draw strokes it with a round
 * 2.4-wide pen onto a transparent pixmap, and browserIcon pairs a normal and a disabled pixmap in
 * the application palette's button-text colours.
 */
#include "dialogs/ui/BrowserIcons.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>

namespace vst::dialogs {

namespace {

constexpr int kSize = 32; // drawn at twice the shown size, so it stays crisp on dense screens

QPainterPath chevron(bool left) {
    QPainterPath p;
    // The left chevron runs from x 20 to its point at 11; the right one mirrors it about x 16,
    // from 12 to 21.
    const double x0 = left ? 20 : 12, x1 = left ? 11 : 21;
    p.moveTo(x0, 7);
    p.lineTo(x1, 16);
    p.lineTo(x0, 25);
    return p;
}

QPainterPath checkBox(QPointF at, double size) {
    QPainterPath p;
    p.addRoundedRect(QRectF(at, QSizeF(size, size)), 3, 3);
    // The tick is placed in fractions of `size`, so it scales with the box: from 22% across and
    // 52% down to 44%/74%, then up to 80%/26%.
    p.moveTo(at + QPointF(size * 0.22, size * 0.52));
    p.lineTo(at + QPointF(size * 0.44, size * 0.74));
    p.lineTo(at + QPointF(size * 0.8, size * 0.26));
    return p;
}

QPainterPath rotation(bool left) {
    QPainterPath p;
    const QRectF circle(7, 8, 18, 18);
    // Qt angles start at 3 o'clock: the left arc starts at 100 degrees and turns 250
    // anticlockwise, and the right arc starts at 80 and turns 250 clockwise, mirroring it.
    p.arcMoveTo(circle, left ? 100 : 80);
    p.arcTo(circle, left ? 100 : 80, left ? 250 : -250);
    // The arrow head at the arc's start.
    const QPointF tip = left ? QPointF(12, 6) : QPointF(20, 6);
    // dir flips the wing offsets in x, so the right icon's head mirrors the left one's.
    const double dir = left ? 1 : -1;
    p.moveTo(tip + QPointF(dir * 6, -4));
    p.lineTo(tip);
    p.lineTo(tip + QPointF(dir * 5, 5));
    return p;
}

QPainterPath magnifier() {
    QPainterPath p;
    p.addEllipse(QRectF(5, 5, 16, 16));
    // The handle leaves the lens at its lower right, and a plus sign is centred at (13, 13), the
    // lens's middle.
    p.moveTo(19, 19);
    p.lineTo(27, 27);
    p.moveTo(9, 13);
    p.lineTo(17, 13);
    p.moveTo(13, 9);
    p.lineTo(13, 17);
    return p;
}

QPainterPath moveArrows() {
    QPainterPath p;
    p.moveTo(16, 4);
    p.lineTo(16, 28);
    p.moveTo(4, 16);
    p.lineTo(28, 16);
    const QPointF tips[] = { { 16, 4 }, { 16, 28 }, { 4, 16 }, { 28, 16 } };
    // Both wings of each tip point back towards the centre: the top tip (16, 4) gets wing ends at
    // (12, 8) and (20, 8).
    const QPointF wings[][2] = { { { -4, 4 }, { 4, 4 } }, { { -4, -4 }, { 4, -4 } },
        { { 4, -4 }, { 4, 4 } }, { { -4, -4 }, { -4, 4 } } };
    for (int i = 0; i < 4; ++i) {
        p.moveTo(tips[i] + wings[i][0]);
        p.lineTo(tips[i]);
        p.lineTo(tips[i] + wings[i][1]);
    }
    return p;
}

QPainterPath pathFor(BrowserIcon which) {
    switch (which) {
    case BrowserIcon::Previous:
        return chevron(true);
    case BrowserIcon::Next:
        return chevron(false);
    case BrowserIcon::Mark:
        return checkBox({ 7, 7 }, 18);
    case BrowserIcon::MarkAll: {
        // A smaller box set lower and further right, with an L-shaped stroke behind it suggesting
        // a second box.
        QPainterPath p = checkBox({ 10, 10 }, 16);
        p.moveTo(6, 22);
        p.lineTo(6, 6);
        p.lineTo(22, 6);
        return p;
    }
    case BrowserIcon::RotateLeft:
        return rotation(true);
    case BrowserIcon::RotateRight:
        return rotation(false);
    case BrowserIcon::Zoom:
        return magnifier();
    case BrowserIcon::Scroll:
        return moveArrows();
    }
    // An empty path, and so a blank icon, for a value outside the enum.
    return {};
}

QPixmap draw(BrowserIcon which, const QColor& color) {
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(pathFor(which));
    return pixmap;
}

} // namespace

QIcon browserIcon(BrowserIcon which) {
    // The palette is read on each call, so icons made after a palette change use the new colours.
    const QPalette pal = QApplication::palette();
    QIcon icon;
    icon.addPixmap(draw(which, pal.color(QPalette::ButtonText)), QIcon::Normal);
    icon.addPixmap(
        draw(which, pal.color(QPalette::Disabled, QPalette::ButtonText)), QIcon::Disabled);
    return icon;
}

} // namespace vst::dialogs
