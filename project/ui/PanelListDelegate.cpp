/*
 * Holds the drawing helpers the panel-list delegates share. These are a fixed item height reported
 * through sizeHint, palette colours that depend on selection, and name text that is left-aligned,
 * vertically centred and elided.
 */
#include "project/ui/PanelListDelegate.h"

#include <QPainter>
#include <cmath>

namespace vst::project {

PanelListDelegate::PanelListDelegate(int itemHeight, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_itemHeight(itemHeight) { }

QSize PanelListDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    // A width of 0 leaves the width to the list, which lays each item across its full width.
    return { 0, m_itemHeight };
}

QColor PanelListDelegate::itemFill(const QStyleOptionViewItem& option) {
    return option.palette.color(
        option.state & QStyle::State_Selected ? QPalette::Highlight : QPalette::Base);
}

QColor PanelListDelegate::itemText(const QStyleOptionViewItem& option) {
    return option.palette.color(
        option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text);
}

void PanelListDelegate::drawName(
    QPainter* painter, const QRect& box, const QFont& font, const QString& text) {
    painter->setFont(font);
    const QFontMetrics metrics(font);
    // The two halves are rounded separately. For example, a box 36 high with a font 15 high gives
    // 18 - 8, so the text starts 10 below the box top and ends at 25.
    const int y = box.top() + int(std::nearbyint(box.height() / 2.0))
        - int(std::nearbyint(metrics.height() / 2.0));
    // A negative box width is clamped so elision gets zero width.
    const int width = std::max(0, box.width());
    painter->drawText(QRect(box.left(), y, width, metrics.height()), Qt::AlignLeft | Qt::AlignTop,
        metrics.elidedText(text, Qt::ElideRight, width));
}

} // namespace vst::project
