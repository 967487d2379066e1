/*
 * Draws a variant row from its item data: a square thumbnail cell on the left, sized from the row
 * height, then the name. LeftPosForEdit gives the same name offset for the fixed item height, so
 * an in-place editor lines up with the drawn name.
 */
#include "project/ui/VariantListDelegate.h"

#include <QPainter>
#include <QPixmap>

namespace vst::project {

namespace {

// Integer division, so a height of 36 gives a margin of 1.
int margin(int itemHeight) {
    return itemHeight / 20;
}

// The thumbnail cell is a square at the left with the margin at its top, left and bottom.
int nameLeft(int itemHeight) {
    const int m = margin(itemHeight);
    // The left margin, then the square cell, then a 6-pixel gap; with height 36 that is 1 + 34 + 6
    // = 41.
    return m + (itemHeight - 2 * m) + 6;
}

} // namespace

VariantListDelegate::VariantListDelegate(QObject* parent)
    : PanelListDelegate(kItemHeight, parent) { }

int VariantListDelegate::LeftPosForEdit() const {
    return nameLeft(kItemHeight);
}

void VariantListDelegate::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QRect r = option.rect;
    painter->save();
    // The whole row is filled here, since the style's own item background is not drawn.
    painter->fillRect(r, itemFill(option));

    const int m = margin(r.height());
    const int cell = r.height() - 2 * m;
    const QPixmap thumb = index.data(Qt::DecorationRole).value<QPixmap>();
    // The thumbnail is centred in the cell by its device-independent size, so a high-density
    // pixmap is placed by its logical size; it is drawn without scaling.
    if (!thumb.isNull()) {
        const QSize s = thumb.deviceIndependentSize().toSize();
        painter->drawPixmap(
            r.left() + m + (cell - s.width()) / 2, r.top() + m + (cell - s.height()) / 2, thumb);
    }

    QFont font = option.font;
    font.setBold(index.row() == 0); // the main variant
    painter->setPen(itemText(option));
    const int x = r.left() + nameLeft(r.height());
    // The name box runs from the name offset to 4 pixels short of the row's right edge. On a
    // narrow list its width can go negative, which drawName clamps to zero.
    drawName(painter, QRect(x, r.top(), r.right() - x - 4, r.height()), font,
        index.data(Qt::DisplayRole).toString());
    // Restoring the painter keeps the pen and font changes from carrying over into later painting.
    painter->restore();
}

} // namespace vst::project
