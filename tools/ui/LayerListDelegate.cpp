/*
 * Paints each layer row from its roles: the base delegate's fill and text colour, an eye drawn
 * open or shut, the thumbnail scaled to fit and centred in a square cell, and two text lines to
 * its right. The static rectangle helpers give the same toggle and thumbnail geometry outside
 * painting.
 */
#include "tools/ui/LayerListDelegate.h"

#include "project/ui/PanelColors.h"

#include <QPainter>
#include <QPainterPath>

namespace vst::tools {

namespace {

void drawEye(QPainter* p, const QRect& r, bool open, const QColor& colour) {
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(QPen(colour, 1.5));
    // Narrows the area to an 8-pixel band centred vertically and inset 2 pixels at the sides; for
    // a 48-pixel row each side gives up 24 - 4 = 20.
    const QRectF eye = QRectF(r).adjusted(2, r.height() / 2.0 - 4, -2, -(r.height() / 2.0 - 4));
    if (open) {
        QPainterPath lids;
        lids.moveTo(eye.left(), eye.center().y());
        // Two quadratic curves that bulge 4 pixels past the band form the almond outline.
        lids.quadTo(eye.center().x(), eye.top() - 4, eye.right(), eye.center().y());
        lids.quadTo(eye.center().x(), eye.bottom() + 4, eye.left(), eye.center().y());
        p->drawPath(lids);
        p->setBrush(colour);
        p->drawEllipse(eye.center(), 2.5, 2.5);
    } else {
        p->drawLine(QPointF(eye.left(), eye.center().y()), QPointF(eye.right(), eye.center().y()));
    }
    // save and restore keep the antialiasing, pen and brush from reaching the rest of the row.
    p->restore();
}

} // namespace

LayerListDelegate::LayerListDelegate(QObject* parent)
    : PanelListDelegate(kItemHeight, parent) { }

QRect LayerListDelegate::visibilityRect(const QRect& item) {
    // The toggle takes x + 2 to x + 22; the thumbnail cell begins just after it at x + 24.
    return { item.left() + 2, item.top(), 20, item.height() };
}

QRect LayerListDelegate::thumbnailRect(const QRect& item) {
    // The cell is inset 4 pixels from the top; with the 48-pixel row, this leaves a 40-pixel
    // square.
    return { item.left() + 24, item.top() + 4, kThumbnailSide, kThumbnailSide };
}

void LayerListDelegate::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QRect r = option.rect;
    painter->fillRect(r, itemFill(option));
    const QColor text = itemText(option);
    drawEye(painter, visibilityRect(r), index.data(kVisibleRole).toBool(), text);

    const QRect cell = thumbnailRect(r);
    const QImage thumb = index.data(kThumbnailRole).value<QImage>();
    if (!thumb.isNull()) {
        // Example: an 80 x 40 image in a 40-pixel cell becomes 40 x 20 and is placed 10 pixels
        // down.
        const QSize s = thumb.size().scaled(cell.size(), Qt::KeepAspectRatio);
        const QRect at(cell.left() + (cell.width() - s.width()) / 2,
            cell.top() + (cell.height() - s.height()) / 2, s.width(), s.height());
        painter->drawImage(at, thumb);
        if (index.data(kGroupMarkRole).toBool()) {
            painter->setPen(QPen(Qt::white, 2));
            // The frame is drawn one pixel outside the image on the top and left.
            painter->drawRect(at.adjusted(-1, -1, 0, 0));
        }
    }
    // Text starts 8 pixels right of the cell: the name in the top half, the position in the bottom
    // half.
    const int left = cell.right() + 8;
    const QRect nameBox(left, r.top() + 4, r.right() - left - 4, r.height() / 2 - 4);
    const QRect infoBox(left, r.top() + r.height() / 2, nameBox.width(), r.height() / 2 - 4);
    QFont small = option.font;
    // The position line is 1.5 points smaller, but never below 6 points.
    small.setPointSizeF(std::max(6.0, small.pointSizeF() - 1.5));
    painter->setPen(text);
    drawName(painter, nameBox, option.font, index.data(Qt::DisplayRole).toString());
    painter->setPen(project::kInactiveItemTextColor);
    drawName(painter, infoBox, small, index.data(kInfoRole).toString());
}

} // namespace vst::tools
