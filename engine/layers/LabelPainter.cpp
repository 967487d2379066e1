/*
 * Draws a text label centred on a point, inside an optional rectangle, rounded rectangle or
 * ellipse frame that uses the style's outline and fill, with the text in the font's colour.
 */
#include "layers/LabelPainter.h"

#include "layers/PaintStyle.h"

#include <QFontMetricsF>
#include <QPainter>

namespace ie {

void drawLabel(QPainter& painter, const QString& text, QPointF centre, const LabelStyle& style) {
    if (text.isEmpty()) return;
    const QFont font = toQFont(style.font);
    const QFontMetricsF fm(font);
    // Flags 0 let the metrics break at '\n', so textSize covers every line.
    const QSizeF textSize = fm.size(0, text);
    const QRectF textRect(centre.x() - textSize.width() / 2, centre.y() - textSize.height() / 2,
        textSize.width(), textSize.height());
    const QRectF frame
        = textRect.adjusted(-style.marginX, -style.marginY, style.marginX, style.marginY);
    painter.save();
    painter.setPen(makePen(style.outline, 1));
    // The same colour twice with no gradient makes a plain fill.
    painter.setBrush(makeFill(frame, style.fill, style.fill, GradientKind::None));
    switch (style.shape) {
    case LabelShape::None:
        break;
    case LabelShape::Rectangle:
        painter.drawRect(frame);
        break;
    case LabelShape::RoundRect:
        painter.drawRoundedRect(frame, frame.height() / 4, frame.height() / 4);
        break;
    case LabelShape::Ellipse:
        // The ellipse is grown by 15% of the frame on each side, so it spans 1.3 times the frame's
        // width and height.
        painter.drawEllipse(frame.adjusted(-frame.width() * 0.15, -frame.height() * 0.15,
            frame.width() * 0.15, frame.height() * 0.15));
        break;
    }
    Qt::Alignment align = Qt::AlignVCenter;
    switch (style.alignment) {
    case TextAlign::Left:
        align |= Qt::AlignLeft;
        break;
    case TextAlign::Right:
        align |= Qt::AlignRight;
        break;
    case TextAlign::Center:
    // Justify is drawn centred, like Center.
    case TextAlign::Justify:
        align |= Qt::AlignHCenter;
        break;
    }
    painter.setFont(font);
    painter.setPen(toQColor(style.font.color));
    painter.drawText(textRect, static_cast<int>(align), text);
    painter.restore();
}

} // namespace ie
