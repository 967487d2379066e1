// Full screen: only the active variant's view on the whole monitor, and back to the window as it
// was (maximised, or at its exact bounds).
#include "app/ui/Main.h"

#include "app/ui/TColorConversion.h"
#include "project/ui/ClosePageControl.h"
#include "project/ui/VariantView.h"

#include <QApplication>
#include <QDockWidget>
#include <QKeyEvent>
#include <QMenuBar>
#include <QSplitterHandle>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>

namespace vst::app {

namespace {

// Watches the whole application for Esc released inside `window` while full screen lasts: the
// view or a panel may have the focus, and the menu with its shortcuts is hidden.
class EscapeWatcher : public QObject {
public:
    EscapeWatcher(QWidget* window, std::function<void()> onEscape)
        : QObject(window)
        , m_window(window)
        , m_onEscape(std::move(onEscape)) {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyRelease
            && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->window() == m_window)
            m_onEscape();
        return false;
    }

private:
    QWidget* m_window;
    std::function<void()> m_onEscape;
};

// The visible widgets beside `editor` on its way up to `top`: the panels around the editor,
// whatever their nesting (splitter handles follow their panels by themselves).
std::vector<QWidget*> widgetsAround(QWidget* editor, QWidget* top) {
    std::vector<QWidget*> out;
    for (QWidget* w = editor; w && w != top; w = w->parentWidget()) {
        QWidget* parent = w->parentWidget();
        if (!parent) break;
        for (QObject* child : parent->children()) {
            auto* sibling = qobject_cast<QWidget*>(child);
            if (sibling && sibling != w && !sibling->isWindow() && !sibling->isHidden()
                && !qobject_cast<QSplitterHandle*>(sibling))
                out.push_back(sibling);
        }
    }
    return out;
}

void setFrameShown(project::VariantView* view, bool shown, QColor background) {
    ie::ImageView* iv = view->imageView();
    const Qt::ScrollBarPolicy bars = shown ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    iv->setHorizontalScrollBarPolicy(bars);
    iv->setVerticalScrollBarPolicy(bars);
    iv->setBackgroundColor(background);
}

} // namespace

void TRovazEvaderurMainForm::SetFullScreen(bool enable) {
    project::VariantView* view = m_tabs->ActiveImageEnView();
    // Leaving is always allowed, so a window never stays stuck without its menu.
    if (enable == m_inFullScreen || (enable && !view)) return;
    m_inFullScreen = enable;
    if (enable) {
        prevws = windowState();
        prevrect = normalGeometry(); // for a maximised window, the bounds it returns to
        m_prevFrameMargins = frameMargins(); // full screen has none
        m_hiddenInFullScreen.clear();
        std::vector<QWidget*> hide = widgetsAround(pgcEditor, this);
        hide.insert(hide.end(), { menuBar(), statusBar(), pgcEditor->tabBar(), btnTabsList });
        for (QToolBar* bar : findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
            hide.push_back(bar);
        for (QDockWidget* dock : findChildren<QDockWidget*>(Qt::FindDirectChildrenOnly))
            hide.push_back(dock);
        for (QWidget* w : hide) {
            if (w->isHidden()) continue;
            m_hiddenInFullScreen.emplace_back(w);
            w->hide();
        }
        setFrameShown(view, false, fromTColor(m_fields.fBackgroundColor_FullScreen));
        showFullScreen();
        m_escapeWatcher = new EscapeWatcher(this, [this] { SetFullScreen(false); });
        return;
    }
    m_escapeWatcher->deleteLater();
    m_escapeWatcher = nullptr;
    for (const QPointer<QWidget>& w : m_hiddenInFullScreen)
        if (w) w->show();
    m_hiddenInFullScreen.clear();
    if (view) setFrameShown(view, true, fromTColor(m_fields.fBackgroundColor_Normal));
    if (prevws & Qt::WindowMaximized) {
        showMaximized();
    } else {
        showNormal();
        setGeometry(prevrect);
    }
}

void TRovazEvaderurMainForm::ActionFullScreenExecute() {
    SetFullScreen(!m_inFullScreen);
}

void TRovazEvaderurMainForm::btnFullScreenClick() {
    SetFullScreen(!m_inFullScreen);
}

} // namespace vst::app
