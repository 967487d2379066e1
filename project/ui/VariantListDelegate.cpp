#include "project/ui/VariantListDelegate.h"

#include "project/ui/PanelColors.h"

#include <QPainter>
#include <QPixmap>
#include <cmath>

namespace vst::project {

namespace {

int margin(int itemHeight) {
    return itemHeight / 20;
}

// The thumbnail cell is a square at the left with the margin at its top, left and bottom.
int nameLeft(int itemHeight) {
    const int m = margin(itemHeight);
    return m + (itemHeight - 2 * m) + 6;
}

} // namespace

VariantListDelegate::VariantListDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
    , m_leftPosForEdit(nameLeft(kItemHeight)) { }

QSize VariantListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return { option.rect.width(), kItemHeight };
}

void VariantListDelegate::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QRect r = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    painter->save();
    painter->fillRect(r, selected ? kSelectedItemColor : option.palette.color(QPalette::Base));

    const int m = margin(r.height());
    const int cell = r.height() - 2 * m;
    const QPixmap thumb = index.data(Qt::DecorationRole).value<QPixmap>();
    if (!thumb.isNull()) {
        const QSize s = thumb.deviceIndependentSize().toSize();
        painter->drawPixmap(
            r.left() + m + (cell - s.width()) / 2, r.top() + m + (cell - s.height()) / 2, thumb);
    }

    QFont font = option.font;
    font.setBold(index.row() == 0); // the main variant
    painter->setFont(font);
    painter->setPen(Qt::white);
    const QFontMetrics metrics(font);
    const int x = r.left() + nameLeft(r.height());
    m_leftPosForEdit = x - r.left();
    const int y = r.top() + int(std::nearbyint(r.height() / 2.0))
        - int(std::nearbyint(metrics.height() / 2.0));
    const int width = std::max(0, r.right() - x - 4);
    const QString name
        = metrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, width);
    painter->drawText(QRect(x, y, width, metrics.height()), Qt::AlignLeft | Qt::AlignTop, name);
    painter->restore();
}

} // namespace vst::project
