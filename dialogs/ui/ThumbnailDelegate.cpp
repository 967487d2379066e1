/*
 * Paints each cell of the thumbnail strip and toggles a cell's mark when its check box is clicked.
 * sizeHint, paint and editorEvent share one geometry: the cell shrunk by 1 pixel on each side, a
 * square box of m_side placed kPad from its top-left, and the name's line kPad below that box.
 * checkBoxRect and imageRect compute the check box and the picture from this geometry. The model
 * supplies the picture through ThumbnailRole, the mark through CheckStateRole and the open state
 * through AlreadyOpenRole.
 */
#include "dialogs/ui/ThumbnailDelegate.h"

#include "dialogs/FolderStripModel.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace vst::dialogs {

namespace {

constexpr int kPad = 4;
const QColor kMarkAccent(64, 156, 255);
const QColor kOpenMarkerOutline(221, 221, 221); // 14540253

int textHeight(const QStyleOptionViewItem& option) {
    return option.fontMetrics.height();
}

} // namespace

ThumbnailDelegate::ThumbnailDelegate(QObject* parent)
    : QStyledItemDelegate(parent) { }

QSize ThumbnailDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // Example: a side of 128 and a 16-pixel font give 136 × 156, with kPad on both sides and kPad
    // above the picture, between the picture and the name, and below the name.
    return { m_side + 2 * kPad, m_side + textHeight(option) + 3 * kPad };
}

QRect ThumbnailDelegate::checkBoxRect(const QRect& cell) const {
    // The box grows with the thumbnail within 14 to 22 pixels: a side of 128 gives 18, and a side
    // of 64 gives 14.
    const int size = std::clamp(m_side / 7, 14, 22);
    return { cell.right() - kPad - size - 2, cell.top() + kPad + 3, size, size };
}

QRect ThumbnailDelegate::imageRect(const QRect& cell, QSize imageSize) const {
    const QRect box(cell.left() + kPad, cell.top() + kPad, m_side, m_side);
    // Example: a 400 × 300 picture in a 128 box shows at 128 × 96, flush with the box's left edge
    // and 32 pixels below its top.
    const QSize shown = imageSize.scaled(box.size(), Qt::KeepAspectRatio);
    // Pictures sit on the bottom of their box so that a row of landscapes and portraits lines up.
    return { box.left() + (box.width() - shown.width()) / 2, box.bottom() + 1 - shown.height(),
        shown.width(), shown.height() };
}

void ThumbnailDelegate::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QPainter& p = *painter;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // This is the same 1-pixel inset that editorEvent uses, so the check box is drawn exactly
    // where clicks are tested.
    const QRect cell = option.rect.adjusted(1, 1, -1, -1);
    const bool selected = option.state & QStyle::State_Selected;
    const bool hovered = option.state & QStyle::State_MouseOver;
    const bool marked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    const QPalette& pal = option.palette;
    if (selected || hovered) {
        QColor fill = pal.color(QPalette::Highlight);
        // A selected cell gets a stronger tint than a cell that is only hovered.
        fill.setAlpha(selected ? 110 : 45);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(cell, 5, 5);
    }
    const QImage image = index.data(FolderStripModel::ThumbnailRole).value<QImage>();
    QRect picture;
    if (image.isNull()) {
        // Without a thumbnail yet, a 4:3 area is reserved so the placeholder sits where a
        // landscape picture would.
        picture = imageRect(cell, QSize(4, 3));
        paintPlaceholder(p, picture);
    } else {
        picture = imageRect(cell, image.size());
        // Smoothing is turned on only when the picture is rescaled; at its own size it is drawn
        // pixel for pixel.
        p.setRenderHint(QPainter::SmoothPixmapTransform, picture.size() != image.size());
        p.drawImage(picture, image);
    }
    if (marked) {
        p.setPen(QPen(kMarkAccent, 3));
        p.setBrush(Qt::NoBrush);
        // The mark's frame runs 1 pixel outside the picture, so the picture itself is not covered.
        p.drawRect(picture.adjusted(-1, -1, 1, 1));
    }
    if (index.data(FolderStripModel::AlreadyOpenRole).toBool()) paintOpenMarker(p, picture);
    // A marked cell always shows its check box; an unmarked one shows it only under the mouse.
    if (marked || hovered) paintCheckBox(p, checkBoxRect(cell), marked);
    const QRect text(cell.left() + kPad, cell.top() + 2 * kPad + m_side, cell.width() - 2 * kPad,
        textHeight(option));
    p.setPen(pal.color(selected ? QPalette::HighlightedText : QPalette::Text));
    p.setFont(option.font);
    // Long names are shortened in the middle, so both their start and their extension stay
    // visible.
    p.drawText(text, Qt::AlignHCenter | Qt::AlignVCenter,
        option.fontMetrics.elidedText(
            index.data(Qt::DisplayRole).toString(), Qt::ElideMiddle, text.width()));
    p.restore();
}

void ThumbnailDelegate::paintPlaceholder(QPainter& p, const QRect& box) const {
    const QColor line = QApplication::palette().color(QPalette::Mid);
    p.setPen(QPen(line, 1, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(box.adjusted(1, 1, -1, -1), 4, 4);
    // A small landscape: a sun and a hill, the usual sign of "picture coming".
    const QRectF r = QRectF(box).adjusted(
        box.width() * 0.3, box.height() * 0.3, -box.width() * 0.3, -box.height() * 0.3);
    p.setPen(Qt::NoPen);
    p.setBrush(line);
    p.drawEllipse(QPointF(r.left() + r.width() * 0.3, r.top() + r.height() * 0.3), r.width() * 0.1,
        r.width() * 0.1);
    QPainterPath hill;
    hill.moveTo(r.bottomLeft());
    hill.lineTo(r.left() + r.width() * 0.45, r.top() + r.height() * 0.45);
    hill.lineTo(r.left() + r.width() * 0.65, r.top() + r.height() * 0.7);
    hill.lineTo(r.left() + r.width() * 0.8, r.top() + r.height() * 0.55);
    hill.lineTo(r.bottomRight());
    hill.closeSubpath();
    p.drawPath(hill);
}

void ThumbnailDelegate::paintCheckBox(QPainter& p, const QRect& box, bool checked) const {
    p.setPen(QPen(QColor(255, 255, 255, 220), 1.5));
    p.setBrush(checked ? kMarkAccent : QColor(0, 0, 0, 120));
    p.drawRoundedRect(box, 3, 3);
    if (!checked) return;
    QPainterPath tick;
    tick.moveTo(box.left() + box.width() * 0.22, box.top() + box.height() * 0.52);
    tick.lineTo(box.left() + box.width() * 0.42, box.top() + box.height() * 0.72);
    tick.lineTo(box.left() + box.width() * 0.78, box.top() + box.height() * 0.28);
    p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tick);
}

void ThumbnailDelegate::paintOpenMarker(QPainter& p, const QRect& image) const {
    // Inside the picture's corner, so it stays clear of the neighbouring thumbnail.
    const int a = std::min({ m_marker, image.width(), image.height() });
    const QPointF corner = image.topLeft();
    // The side is capped by the picture: a marker of 20 on a 128 × 12 picture shrinks to 12.
    const QPointF points[] = { corner, corner + QPointF(a, 0), corner + QPointF(0, a) };
    p.setPen(QPen(kOpenMarkerOutline, 2));
    p.setBrush(Qt::red);
    p.drawPolygon(points, 3);
}

bool ThumbnailDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
    const QStyleOptionViewItem& option, const QModelIndex& index) {
    // Only a left-button release inside the check box is handled; anything else returns false and
    // goes on to the view's own handling, such as selection.
    if (event->type() != QEvent::MouseButtonRelease) return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton
        || !checkBoxRect(option.rect.adjusted(1, 1, -1, -1)).contains(mouse->position().toPoint()))
        return false;
    const bool marked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    // The mark is toggled through the model, and the result reports whether the model accepted the
    // change.
    return model->setData(index, marked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

} // namespace vst::dialogs
