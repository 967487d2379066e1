/*
 * Shows thumbnails as a single, non-wrapping row that scrolls sideways, and reports to its owner
 * through optional callbacks: height changes, mouse and key releases, and changes in which rows
 * are visible. Resizing and scrolling both ask for a visible-rows report, which a zero-interval
 * single-shot timer delivers. visibleRows works out the range of rows from hit tests in the
 * viewport.
 */
#include "dialogs/ui/ThumbnailStrip.h"

#include <QResizeEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace vst::dialogs {

ThumbnailStrip::ThumbnailStrip(QWidget* parent)
    : QListView(parent) {
    setViewMode(QListView::IconMode);
    setFlow(QListView::LeftToRight);
    setWrapping(false);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSpacing(2);
    setMouseTracking(true); // hover shows the check box
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_visibleTimer.setSingleShot(true);
    // With a zero interval, several starts in one pass of the event loop give a single callback.
    m_visibleTimer.setInterval(0);
    connect(&m_visibleTimer, &QTimer::timeout, this, [this] {
        if (onVisibleRowsChanged) onVisibleRowsChanged();
    });
}

std::pair<int, int> ThumbnailStrip::visibleRows() const {
    const int count = model() ? model()->rowCount() : 0;
    if (count == 0) return { -1, -1 };
    const QRect area = viewport()->rect();
    int first = 0;
    int last = count - 1;
    // One row: probe along its middle from each end until a cell is hit.
    const QModelIndex firstCell = indexAt(QPoint(area.left() + 3, area.center().y()));
    if (firstCell.isValid()) first = firstCell.row();
    const QModelIndex lastCell = indexAt(QPoint(area.right() - 3, area.center().y()));
    if (lastCell.isValid())
        last = lastCell.row();
    else if (firstCell.isValid() && area.width() > 0) {
        const int cellWidth = std::max(1, visualRect(firstCell).width());
        last = std::min(count - 1, first + area.width() / cellWidth + 1);
    }
    // If the left probe misses, first stays 0; the max keeps the pair in order.
    return { first, std::max(first, last) };
}

void ThumbnailStrip::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    if (event->oldSize().height() != event->size().height() && onHeightChanged)
        onHeightChanged(event->size().height());
    scheduleVisibleRows();
}

void ThumbnailStrip::scrollContentsBy(int dx, int dy) {
    QListView::scrollContentsBy(dx, dy);
    scheduleVisibleRows();
}

void ThumbnailStrip::wheelEvent(QWheelEvent* event) {
    // A one-row strip scrolls sideways with the ordinary wheel as well.
    const QPoint delta = event->angleDelta();
    const int steps = delta.x() != 0 ? delta.x() : delta.y();
    QScrollBar* bar = horizontalScrollBar();
    // One 120-unit notch moves the strip by one cell width: a notch down with 140-pixel cells
    // scrolls 140 pixels to the right. 120 is the fallback when no size hint is available.
    const int cell = sizeHintForColumn(0) > 0 ? sizeHintForColumn(0) : 120;
    bar->setValue(bar->value() - steps * cell / 120);
    // The event is accepted so it is not passed on to the parent widget.
    event->accept();
}

void ThumbnailStrip::mouseReleaseEvent(QMouseEvent* event) {
    QListView::mouseReleaseEvent(event);
    // The callback runs after the base handling, so the selection already reflects the click.
    if (onUserInput) onUserInput();
}

void ThumbnailStrip::keyReleaseEvent(QKeyEvent* event) {
    QListView::keyReleaseEvent(event);
    if (onUserInput) onUserInput();
}

} // namespace vst::dialogs
