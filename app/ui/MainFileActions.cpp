// The main window's wiring of the file commands: Save As, Export As, the batch commands, the Open
// Recent submenu, Open and Place and file associations, each handled by the file controller.
#include "app/ui/Main.h"

#include "project/ui/AutoSaveController.h"
#include "project/ui/FileActions.h"

#include <QAction>
#include <QMenu>

namespace vst::app {

void TRovazEvaderurMainForm::connectFileActions() {
    project::FileActionsContext c;
    c.tabs = m_tabs;
    c.fields = &m_fields;
    c.recent = &m_recent;
    c.applicationData = m_folders.applicationData;
    c.recentMenu = action("ActionOpenRecent")->menu();
    c.save = action("ActionSave");
    c.saveAs = action("ActionSaveAs");
    c.exportAs = action("ActionExportAs");
    c.saveSettings = [this] { saveSettings(); };
    c.openAllPages = [this](const QString& path) { loadAllPages(path); };
    c.refresh = [this] {
        if (m_autoSave) m_autoSave->dropSavedTabs(); // a saved tab needs its file no more
        UpdateButtonStatus();
        UpdateStatusCaption(false);
    };
    m_files = new project::FileActions(std::move(c), this);
    for (const char* name : { "ActionSaveAs", "ActionExportAs" }) {
        QAction* sender = action(name);
        connect(sender, &QAction::triggered, this,
            [this, sender] { m_files->ActionSaveExecute(sender); });
    }
    const auto on = [this](const char* name, void (project::FileActions::*handler)()) {
        connect(action(name), &QAction::triggered, m_files, handler);
    };
    on("ActionSaveAllToFolder", &project::FileActions::ActionSaveAllToFolderExecute);
    on("ActionExportAllToFolder", &project::FileActions::ActionExportAllToFolderExecute);
    on("ActionOpenAndPlace", &project::FileActions::ActionOpenAndPlaceExecute);
    on("ActionSetFileAssociations", &project::FileActions::ActionSetFileAssociationsExecute);
}

} // namespace vst::app
