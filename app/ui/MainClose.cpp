// Closing the main window, and the Save its tabs ask for: tabs from the last to the first,
// then the settings, recent.txt and the codecs' left-over temporary files.
#include "app/ui/Main.h"

#include "app/AppFolders.h"
#include "app/SettingsStore.h"
#include "app/Translation.h"
#include "app/ui/MessageDlg.h"
#include "project/ui/CloseTabSheet.h"
#include "project/ui/FileActions.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QSettings>

namespace vst::app {

namespace {

// A window that was never shown may have no normal geometry yet; its geometry is the same then.
QRect boundsToRestore(const QWidget& window) {
    const QRect normal = window.normalGeometry();
    return normal.isValid() ? normal : window.geometry();
}

} // namespace

void TRovazEvaderurMainForm::FormCloseQuery(bool& CanClose) {
    CanClose = m_tabs->closeAllForExit();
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
    TWindowPlacement& w = m_fields.window;
    // Full screen is no placement to start with: the window as it was before counts. The
    // window area (no frame) is what the next start gives setGeometry(), so the same kind is kept
    // here; a maximised window keeps the bounds it returns to.
    const QRect bounds = isInFullScreen() ? prevrect : boundsToRestore(*this);
    w.left = bounds.left();
    w.top = bounds.top();
    w.width = bounds.width();
    w.height = bounds.height();
    w.maximized = isInFullScreen() ? prevws.testFlag(Qt::WindowMaximized) : isMaximized();
    auto store = openSettingsStore();
    SaveSettingsInRegistry(*store, m_fields);
}

} // namespace vst::app
