/*
 * Paints each history entry with the background across the whole row, the selection fill inset by
 * 6 pixels and the text of redo steps greyed.
 */
#include "project/ui/HistoryListDelegate.h"

#include "project/ui/PanelColors.h"

#include <QPainter>

namespace vst::project {

HistoryListDelegate::HistoryListDelegate(QObject* parent)
    : PanelListDelegate(kItemHeight, parent) { }

void HistoryListDelegate::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QRect r = option.rect.adjusted(6, 6, -6, -6);
    painter->save();
    painter->fillRect(option.rect, option.palette.color(QPalette::Base));
    if (option.state & QStyle::State_Selected) painter->fillRect(r, itemFill(option));
    // Rows past the current position are redo steps; with m_current 2, rows 3 and on are grey
    // while row 2 keeps normal text.
    painter->setPen(index.row() > m_current ? kInactiveItemTextColor : itemText(option));
    drawName(painter, r.adjusted(6, 0, -6, 0), option.font, index.data(Qt::DisplayRole).toString());
    painter->restore();
}

} // namespace vst::project
