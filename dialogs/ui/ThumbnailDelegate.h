// Draws one thumbnail of the browser's strip: the picture (or a placeholder while it is made),
// the file name, the mark's check box and the red corner of files already open.
#pragma once

#include <QStyledItemDelegate>

namespace vst::dialogs {

class ThumbnailDelegate : public QStyledItemDelegate {
public:
    explicit ThumbnailDelegate(QObject* parent = nullptr);

    /// Thumbnail height and width; the cell adds room for the name.
    void setThumbnailSide(int side) { m_side = side; }
    int thumbnailSide() const { return m_side; }
    /// Side of the red triangle of open files.
    void setMarkerSize(int size) { m_marker = size; }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
        const QModelIndex& index) const override;
    /// A click on the check box toggles the mark.
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;

    /// Where the check box sits in a cell.
    QRect checkBoxRect(const QRect& cell) const;
    /// Where the picture of `imageSize` is drawn in a cell.
    QRect imageRect(const QRect& cell, QSize imageSize) const;

private:
    void paintPlaceholder(QPainter& p, const QRect& box) const;
    void paintCheckBox(QPainter& p, const QRect& box, bool checked) const;
    void paintOpenMarker(QPainter& p, const QRect& image) const;

    int m_side = 128;
    int m_marker = 20;
};

} // namespace vst::dialogs
