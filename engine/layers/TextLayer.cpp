/*
 * Draws a text layer into the painter that VectorLayer::rendered sets up. paint draws the optional
 * frame, works out the text area from the margins and offsets, and clips to the box when
 * textOverflow is 0. It then hands the area either to drawHeadline, which turns laid-out lines
 * into one QPainterPath that is stroked and filled as a whole, or to drawFormatted, which lets a
 * QTextDocument lay out and draw the rich or plain text. sameKindLook lets the render cache
 * compare every TextProperties field.
 */
#include "layers/TextLayer.h"

#include "layers/PaintStyle.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPainterPath>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace ie {

TextLayer::TextLayer() {
    // Text floats on the image unless a frame is asked for.
    fillColor = kNoColor;
    // With both colours unset, drawFrame finds neither an outline nor a fill and draws nothing,
    // even though borderShape defaults to Rectangle.
    borderColor = kNoColor;
    borderWidth = 0;
}

namespace {

Qt::Alignment horizontal(TextAlign a) {
    switch (a) {
    case TextAlign::Left:
        return Qt::AlignLeft;
    case TextAlign::Center:
        return Qt::AlignHCenter;
    case TextAlign::Right:
        return Qt::AlignRight;
    case TextAlign::Justify:
        return Qt::AlignJustify;
    }
    // Reached only by values outside the enum; they align left.
    return Qt::AlignLeft;
}

// Returns the distance from the area's top to the text's top, e.g. box 100 and text 40: Center
// gives 30, Bottom gives 60; the result is negative when the text is taller than the box.
double verticalOffset(TextLayout layout, double boxHeight, double textHeight) {
    switch (layout) {
    case TextLayout::Top:
        return 0;
    case TextLayout::Center:
        return (boxHeight - textHeight) / 2;
    case TextLayout::Bottom:
        return boxHeight - textHeight;
    }
    return 0;
}

Qt::PenJoinStyle qtJoin(LineJoin j) {
    switch (j) {
    case LineJoin::Miter:
        return Qt::MiterJoin;
    case LineJoin::Round:
        return Qt::RoundJoin;
    case LineJoin::Bevel:
        return Qt::BevelJoin;
    }
    // Values outside the enum fall back to a round join.
    return Qt::RoundJoin;
}

} // namespace

void TextLayer::paint(QPainter& painter) const {
    drawFrame(painter);
    // The margins shrink the box on both sides, and each side is kept at least 1 so the layout
    // never gets a zero or negative width: width 200 with margin 10 gives an area 180 wide
    // starting at x = 10 plus textOffsetX.
    const QRectF area(horizontalMargin + textOffsetX, verticalMargin + textOffsetY,
        std::max(1.0, width - 2 * horizontalMargin), std::max(1.0, height - 2 * verticalMargin));
    // The clip is set after the frame, so it limits only the text.
    if (textOverflow == 0) painter.setClipRect(QRectF(0, 0, width, height));
    if (formattingEnabled)
        drawFormatted(painter, area);
    else
        drawHeadline(painter, area);
}

void TextLayer::drawFrame(QPainter& painter) const {
    if (borderShape == TextBorderShape::None) return;
    // An outline needs both a real colour and a positive width.
    const bool outline = isColor(borderColor) && borderWidth > 0;
    // fillOpacity 0..1 becomes an alpha 0..255, e.g. 0.5 gives lround(127.5) = 128.
    const int fillAlpha = static_cast<int>(std::lround(std::clamp(fillOpacity, 0.0, 1.0) * 255));
    if (!outline && (!isColor(fillColor) || fillAlpha == 0)) return;
    // Insetting by half the pen width keeps the stroke inside the box: a width of 4 puts the frame
    // edge at 2, so the stroke covers 0..4.
    const double inset = outline ? borderWidth / 2.0 : 0.0;
    const QRectF frame(inset, inset, width - 2 * inset, height - 2 * inset);
    painter.save();
    // Translating to the centre, rotating and translating back turns the frame about its own
    // centre rather than the box's top-left corner.
    if (borderRotation != 0) {
        painter.translate(frame.center());
        painter.rotate(-borderRotation);
        painter.translate(-frame.center());
    }
    painter.setPen(makePen(borderColor, borderWidth));
    painter.setBrush(makeFill(frame, fillColor, fillColor2, fillGradient, fillAlpha, fillAlpha));
    switch (borderShape) {
    case TextBorderShape::Rectangle:
        painter.drawRect(frame);
        break;
    case TextBorderShape::RoundRect: {
        // The corner radius is a fifth of the shorter side, e.g. a 100 x 50 frame gives 10.
        const double r = std::min(frame.width(), frame.height()) / 5;
        painter.drawRoundedRect(frame, r, r);
        break;
    }
    case TextBorderShape::Ellipse:
        painter.drawEllipse(frame);
        break;
    case TextBorderShape::None:
        break;
    }
    painter.restore();
}

void TextLayer::drawHeadline(QPainter& painter, const QRectF& area) const {
    if (text.isEmpty()) return;
    const QFont qfont = toQFont(font);
    // Lay the text out in lines (word wrap at the area's width, hard breaks kept), then draw
    // their outlines as one path so that the fill gradient and the border span the whole text.
    QString laid = text;
    // QTextLayout breaks lines at QChar::LineSeparator, so the hard breaks are kept inside this
    // single layout.
    laid.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout lines(laid, qfont);
    QTextOption option(horizontal(alignment));
    option.setWrapMode(wordWrap ? QTextOption::WordWrap : QTextOption::NoWrap);
    lines.setTextOption(option);
    lines.beginLayout();
    double y = 0;
    // Each line gets the full area width and is stacked under the previous one, so y ends as the
    // total text height.
    for (QTextLine line = lines.createLine(); line.isValid(); line = lines.createLine()) {
        line.setLineWidth(area.width());
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    lines.endLayout();

    const double top = area.top() + verticalOffset(layout, area.height(), y);
    QPainterPath path;
    for (int i = 0; i < lines.lineCount(); ++i) {
        const QTextLine line = lines.lineAt(i);
        // Trimming drops the spaces left at wrap points, so the measured width and the centring
        // match the visible characters.
        const QString part = laid.mid(line.textStart(), line.textLength()).trimmed();
        const double w = QFontMetricsF(qfont).horizontalAdvance(part);
        // addText has no alignment, so x is computed here; Left and Justify both start at the
        // area's left edge.
        double x = area.left();
        if (alignment == TextAlign::Center) x += (area.width() - w) / 2;
        if (alignment == TextAlign::Right) x += area.width() - w;
        // addText takes the baseline point, so the ascent is added to the line's top.
        path.addText(QPointF(x, top + line.y() + line.ascent()), qfont, part);
    }
    // The gradient is fitted to the bounds of all lines together, not to each line.
    const QRectF bounds = path.boundingRect();
    if (textBorderWidth > 0 && isColor(textBorderColor)) {
        // The outline is stroked at double width under the fill, so it only grows outwards.
        QPen pen = makePen(
            textBorderColor, 2.0 * textBorderWidth, LineStyle::Solid, qtJoin(textBorderLineJoin));
        painter.strokePath(path, pen);
    }
    // The fill is skipped when both alphas are 0, which leaves only the outline.
    if (textFillTransparency1 > 0 || textFillTransparency2 > 0)
        painter.fillPath(path,
            makeFill(bounds, font.color, textFillColor2, textFillGradient, textFillTransparency1,
                textFillTransparency2));
}

void TextLayer::drawFormatted(QPainter& painter, const QRectF& area) const {
    QTextDocument doc;
    // With no document margin the text starts at the area's top-left, as a headline does.
    doc.setDocumentMargin(0);
    doc.setDefaultFont(toQFont(font));
    QTextOption option(horizontal(alignment));
    // Unlike the headline, this also breaks inside words that are too long for a line.
    option.setWrapMode(wordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    doc.setDefaultTextOption(option);
    if (!richText.isEmpty())
        doc.setHtml(richText);
    else
        doc.setPlainText(text);
    // A text width of -1 turns off width-based wrapping, so lines keep their natural length.
    doc.setTextWidth(wordWrap ? area.width() : -1);
    // doc.size() is measured after layout at the width set above, so the vertical offset uses the
    // wrapped height.
    const double top = area.top() + verticalOffset(layout, area.height(), doc.size().height());
    painter.save();
    // The document layout draws from the origin, so the painter is moved to the text's top-left.
    painter.translate(area.left(), top);
    QAbstractTextDocumentLayout::PaintContext ctx;
    // Text that has no colour of its own in the HTML takes font.color.
    ctx.palette.setColor(QPalette::Text, toQColor(font.color));
    doc.documentLayout()->draw(&painter, ctx);
    painter.restore();
}

// The downcast relies on looksLike having checked that both layers are of the same kind; the
// defaulted == then compares every TextProperties field.
bool TextLayer::sameKindLook(const VectorLayer& drawn) const {
    return static_cast<const TextProperties&>(*this)
        == static_cast<const TextProperties&>(static_cast<const TextLayer&>(drawn));
}

} // namespace ie
