// Closing the main window, and the Save its tabs ask for: tabs from the last to the first,
// then the settings, recent.txt and the codecs' left-over temporary files.
#include "app/ui/Main.h"

#include "app/AppFolders.h"
#include "app/SettingsStore.h"
#include "app/Translation.h"
#include "app/ui/MessageDlg.h"
#include "project/ui/AutoSaveController.h"
#include "project/ui/CloseTabSheet.h"
#include "project/ui/FileActions.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QSettings>
#include <QWindow>

namespace vst::app {

namespace {

// A window that was never shown may have no normal geometry yet; its geometry is the same then.
QRect normalWindowArea(const QWidget& window) {
    const QRect normal = window.normalGeometry();
    return normal.isValid() ? normal : window.geometry();
}

} // namespace

void TRovazEvaderurMainForm::FormCloseQuery(bool& CanClose) {
    CanClose = m_tabs->closeAllForExit();
    // A clean exit leaves no recovery files; a refusal keeps those of the tabs still open.
    if (CanClose) m_autoSave->finish();
    saveSettings(); // also when a tab refused
    writeRecentAndCleanUp();
}

void TRovazEvaderurMainForm::writeRecentAndCleanUp() {
    try {
        if (QDir(m_folders.applicationData).exists())
            m_recent.save(m_folders.applicationData + "/recent.txt");
    } catch (const std::exception&) {
        // A recent list that can't be written is not worth keeping the window open for.
    }
    // Only our own folder: other programs' files in the shared temporary folder stay.
    deleteMagickTempFiles(m_folders.temporary);
}

void TRovazEvaderurMainForm::closeEvent(QCloseEvent* event) {
    bool canClose = true;
    FormCloseQuery(canClose);
    if (canClose)
        event->accept();
    else
        event->ignore();
}

void TRovazEvaderurMainForm::ActionSaveExecute() {
    m_files->ActionSaveExecute(action("ActionSave"));
}

bool TRovazEvaderurMainForm::saveActiveTab() {
    ActionSaveExecute();
    return action("ActionSave")->property("Tag").toInt() == 1;
}

void TRovazEvaderurMainForm::loadSettings() {
    auto store = openSettingsStore();
    LoadSettingsFromRegistry(*store, m_fields, &m_settingsStoppedAt);
    applyWindowPlacement();
}

void TRovazEvaderurMainForm::saveSettings() {
    WindowPlacement& w = m_fields.window;
    // Full screen is no placement to start with: the window as it was before counts; so do the
    // normal bounds of a maximised window.
    const QRect area = isInFullScreen() ? prevrect : normalWindowArea(*this);
    const QMargins frame = isInFullScreen() ? m_prevFrameMargins : frameMargins();
    // What the next start gives move() and resize(): the frame's corner and the window area's
    // size. Under a window manager, a window area's corner given to setGeometry() ends up
    // offset by the title bar, so a window placed that way creeps down at every start.
    w.left = area.left() - frame.left();
    w.top = area.top() - frame.top();
    w.width = area.width();
    w.height = area.height();
    w.maximized = isInFullScreen() ? prevws.testFlag(Qt::WindowMaximized) : isMaximized();
    auto store = openSettingsStore();
    SaveSettingsInRegistry(*store, m_fields);
}

QMargins TRovazEvaderurMainForm::frameMargins() const {
    return windowHandle() ? windowHandle()->frameMargins() : QMargins();
}

} // namespace vst::app
