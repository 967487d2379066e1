// The caption drawn in the menu bar beside the menus: the active project and the program's name
// and version, shortened to the room the menus leave.
#pragma once

#include <QWidget>

class QMenuBar;

namespace vst::app {

/// Sits in the right corner of `menuBar` and takes the width between the last menu and the
/// bar's right edge.
class TitleBarCaption : public QWidget {
public:
    explicit TitleBarCaption(QMenuBar* menuBar);

    void setCaption(const QString& caption);
    QString caption() const { return m_caption; }
    /// The text as drawn: shortened with an ellipsis to the width unless truncation is off.
    QString shownText() const;
    void setTruncate(bool truncate);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return { 0, 0 }; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// Takes the room right of the last visible menu title.
    void takeFreeWidth();

    QMenuBar* m_menuBar;
    QString m_caption;
    bool m_truncate = true;
    int m_room = 0;
};

} // namespace vst::app
