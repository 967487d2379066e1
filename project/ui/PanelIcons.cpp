/*
 * Paints the panels' header icons as vector shapes on a 16-unit square. It packs them into a QIcon
 * with light ink for the normal state and dim ink for the disabled one, each at device pixel
 * ratios 1 and 2. All glyph coordinates are in device-independent units, so the same paths serve
 * both ratios. panelToolButton wraps such an icon in a flat button that takes no keyboard focus.
 */
#include "project/ui/PanelIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QToolButton>
#include <cmath>
#include <utility>

namespace vst::project {

namespace {

constexpr int kSize = 16;

// A filled arrowhead with its tip at (tipX, 8) and a vertical base at baseX running from y 3.5 to
// 12.5. A tipX below baseX points left and one above points right; for example, triangle(12, 5)
// points right.
QPainterPath triangle(double tipX, double baseX) {
    QPainterPath p;
    p.moveTo(tipX, 8);
    p.lineTo(baseX, 3.5);
    p.lineTo(baseX, 12.5);
    p.closeSubpath();
    return p;
}

// Ten vertices 36 degrees apart alternate between radius 7 (the points) and radius 3 (the
// notches), starting straight up from the centre (8, 8.5). The top tip lands at y 1.5 and the two
// lower tips at about y 14.2.
QPainterPath star() {
    QPainterPath p;
    for (int i = 0; i < 10; ++i) {
        const double radius = i % 2 == 0 ? 7.0 : 3.0;
        const double angle = -M_PI / 2 + i * M_PI / 5;
        const QPointF pt(8 + radius * std::cos(angle), 8.5 + radius * std::sin(angle));
        i == 0 ? p.moveTo(pt) : p.lineTo(pt);
    }
    p.closeSubpath();
    return p;
}

// Shapes are filled with the brush by default; only the outlined glyphs switch to the round-capped
// 1.6-wide pen. Duplicate turns the brush back on after the back outline, so the front square is
// filled and outlined over it.
void draw(QPainter& p, PanelIcon kind, const QColor& ink) {
    p.setBrush(ink);
    p.setPen(Qt::NoPen);
    const QPen line(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    switch (kind) {
    case PanelIcon::First:
        p.fillRect(QRectF(3, 3.5, 1.8, 9), ink);
        p.drawPath(triangle(5, 12));
        break;
    case PanelIcon::Previous:
        p.drawPath(triangle(4, 11));
        break;
    case PanelIcon::Next:
        p.drawPath(triangle(12, 5));
        break;
    case PanelIcon::Last:
        p.drawPath(triangle(11, 4));
        p.fillRect(QRectF(11.2, 3.5, 1.8, 9), ink);
        break;
    case PanelIcon::ClearAll:
        p.setPen(line);
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
        break;
    case PanelIcon::Duplicate:
        p.setPen(line);
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(2.5, 2.5, 8, 8));
        p.setBrush(ink);
        p.drawRect(QRectF(5.5, 5.5, 8, 8));
        break;
    case PanelIcon::SetAsDefault:
        p.drawPath(star());
        break;
    case PanelIcon::Remove:
        p.setPen(line);
        p.setBrush(Qt::NoBrush);
        p.drawLine(QPointF(3, 4.5), QPointF(13, 4.5));
        p.drawLine(QPointF(6.5, 4.5), QPointF(6.5, 2.5));
        p.drawLine(QPointF(6.5, 2.5), QPointF(9.5, 2.5));
        p.drawLine(QPointF(9.5, 2.5), QPointF(9.5, 4.5));
        p.drawRect(QRectF(4.5, 4.5, 7, 9));
        break;
    case PanelIcon::FromPresets:
        p.setPen(line);
        for (int i = 0; i < 3; ++i) {
            const double y = 4 + i * 4;
            p.drawLine(QPointF(2.5, y), QPointF(13.5, y));
        }
        // The pen is dropped so the three dots are plain filled circles of radius 2 over the
        // lines.
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(5, 4), 2, 2);
        p.drawEllipse(QPointF(10.5, 8), 2, 2);
        p.drawEllipse(QPointF(7, 12), 2, 2);
        break;
    case PanelIcon::EditPresets:
        p.setPen(line);
        p.drawLine(QPointF(3.5, 12.5), QPointF(11.5, 4.5));
        p.drawLine(QPointF(10, 3), QPointF(13, 6));
        p.drawLine(QPointF(3, 13), QPointF(5.5, 12.5));
        break;
    }
}

} // namespace

QIcon panelIcon(PanelIcon kind) {
    QIcon icon;
    // The style's own greying hardly shows on light glyphs over a dark panel.
    const std::pair<QIcon::Mode, QColor> modes[]
        = { { QIcon::Normal, QColor(225, 225, 225) }, { QIcon::Disabled, QColor(105, 105, 105) } };
    for (const auto& [mode, ink] : modes)
        for (const int ratio : { 1, 2 }) {
            QPixmap pixmap(kSize * ratio, kSize * ratio);
            pixmap.setDevicePixelRatio(ratio);
            // A new QPixmap's content is undefined, so it is cleared to transparent and only the
            // glyph shows over the panel.
            pixmap.fill(Qt::transparent);
            QPainter p(&pixmap);
            p.setRenderHint(QPainter::Antialiasing);
            draw(p, kind, ink);
            // The painter has to finish before the pixmap is copied into the icon.
            p.end();
            icon.addPixmap(pixmap, mode);
        }
    return icon;
}

QToolButton* panelToolButton(QWidget* parent, const char* name, PanelIcon icon) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setIcon(panelIcon(icon));
    b->setAutoRaise(true);
    // With NoFocus, clicking a header button does not take focus away from the list or the image.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace vst::project
