// What the owner drawing of the panels' lists shares: items of one height and a name centred in
// the item's height.
#pragma once

#include <QStyledItemDelegate>

namespace vst::project {

/// An item delegate whose items are all `itemHeight` high and as wide as the list.
class PanelListDelegate : public QStyledItemDelegate {
public:
    PanelListDelegate(int itemHeight, QObject* parent);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    /// The fill and the text colour of an item, from the list's palette, so the text reads
    /// on a light palette as on a dark one.
    static QColor itemFill(const QStyleOptionViewItem& option);
    static QColor itemText(const QStyleOptionViewItem& option);
    /// Draws `text` in `font` at the left of `box`, centred in its height, elided to its width.
    static void drawName(
        QPainter* painter, const QRect& box, const QFont& font, const QString& text);

private:
    int m_itemHeight;
};

} // namespace vst::project
