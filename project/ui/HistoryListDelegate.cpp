#include "project/ui/HistoryListDelegate.h"

#include "project/ui/PanelColors.h"

#include <QPainter>
#include <cmath>

namespace vst::project {

HistoryListDelegate::HistoryListDelegate(QObject* parent)
    : QStyledItemDelegate(parent) { }

QSize HistoryListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return { option.rect.width(), kItemHeight };
}

void HistoryListDelegate::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QRect r = option.rect.adjusted(6, 6, -6, -6);
    const bool selected = option.state & QStyle::State_Selected;
    painter->save();
    painter->fillRect(option.rect, option.palette.color(QPalette::Base));
    if (selected) painter->fillRect(r, kSelectedItemColor);
    painter->setFont(option.font);
    painter->setPen(index.row() > m_current ? kInactiveItemTextColor : QColor(Qt::white));
    const QFontMetrics metrics(option.font);
    const int y = r.top() + int(std::nearbyint(r.height() / 2.0))
        - int(std::nearbyint(metrics.height() / 2.0));
    const QRect text(r.left() + 6, y, std::max(0, r.width() - 12), metrics.height());
    painter->drawText(text, Qt::AlignLeft | Qt::AlignTop,
        metrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, text.width()));
    painter->restore();
}

} // namespace vst::project
