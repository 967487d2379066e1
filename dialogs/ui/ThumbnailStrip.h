// The browser's horizontal strip of thumbnails: one row, scrolled sideways (the wheel too),
// telling its owner which rows are on screen and when its height changes.
#pragma once

#include <QListView>
#include <QTimer>
#include <functional>

namespace vst::dialogs {

class ThumbnailStrip : public QListView {
public:
    explicit ThumbnailStrip(QWidget* parent = nullptr);

    /// First and last row on screen; (-1, -1) when the strip is empty.
    std::pair<int, int> visibleRows() const;

    /// The rows on screen changed (scrolling, resizing, a new list); coalesced.
    std::function<void()> onVisibleRowsChanged;
    /// The strip's height changed.
    std::function<void(int height)> onHeightChanged;
    /// A mouse button or key was released (the controls are brought up to date).
    std::function<void()> onUserInput;

    /// Announces the visible rows at the next turn of the event loop.
    void scheduleVisibleRows() { m_visibleTimer.start(); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    QTimer m_visibleTimer;
};

} // namespace vst::dialogs
