// The File menu's file traffic: Save, Save As and Export As of the active tab, Save All and
// Export All to Folder, the Open Recent submenu, Open and Place, and file associations.
#pragma once

#include "project/FileAssociations.h"
#include "project/TargetNames.h"

#include <QObject>
#include <QString>
#include <functional>

class QAction;
class QMenu;

namespace vst::app {
class RecentFiles;
struct OptionFields;
} // namespace vst::app

namespace vst::project {

class TCloseTabSheet;
class EditorTabs;
class TFormFolderAndFormatSelection;
class VariantView;
struct ExportOptions;

/// What the file commands use of the main window.
struct FileActionsContext {
    EditorTabs* tabs = nullptr;
    app::OptionFields* fields = nullptr;
    app::RecentFiles* recent = nullptr;
    QString applicationData; ///< formatparams.dt is kept here
    QMenu* recentMenu = nullptr; ///< the Open Recent submenu
    QAction* save = nullptr;
    QAction* saveAs = nullptr;
    QAction* exportAs = nullptr;
    std::function<void()> saveSettings;
    /// Opens every page of a file into tabs, with the Abort button.
    std::function<void(const QString&)> openAllPages;
    /// The refresh routines after a command changed an image or a tab.
    std::function<void()> refresh;
};

/// The controller of the file commands; handlers report through the actions' "Tag" property.
class FileActions : public QObject {
public:
    FileActions(FileActionsContext context, QWidget* dialogParent);

    /// Save, Save As or Export As, told apart by `sender`.
    void ActionSaveExecute(QAction* sender);
    void ActionSaveAllToFolderExecute();
    void ActionExportAllToFolderExecute();

    /// Puts `NewFilePath` (when given) first in the recent list and rebuilds Open Recent.
    void UpdateRecenttems(const QString& NewFilePath = {});
    void RecentItemClick(QAction* sender);
    void ClearRecentItemsClick();
    void ActionOpenAndPlaceExecute();
    void ActionSetFileAssociationsExecute();

    /// The folder-and-format dialog, created on first use and kept.
    TFormFolderAndFormatSelection& folderDialog();
    QString formatParamsFile() const;

    /// Shows the prepared dialog modally; tests drive it instead.
    std::function<void(TFormFolderAndFormatSelection&)> showFolderDialog;
    /// The files Open and Place adds, chosen from `folder`; empty when cancelled.
    std::function<QStringList(const QString& folder)> askPlaceFiles;
    /// Starts xdg-mime; tests record the call instead of changing the desktop's defaults.
    StartProgram startProgram;
    /// Where the desktop entry goes (~/.local/share/applications).
    QString applicationsFolder;

private:
    void saveAs();
    void exportAs();
    bool saveTab(TCloseTabSheet& tab, const QString& target);
    bool confirmedExport(bool fileNameShown, bool keepBothShown);
    bool confirmedProjectFolder(const QString& fileName, bool batch);
    /// The remembered save folder, else the active photo's folder, else home.
    QString startFolder() const;
    void prepareCommon(const QString& fileName, bool fileNameShown, bool keepBothShown);
    void prepareExport(const VariantView& view);
    void storeExportChoices();
    ExportOptions exportOptions() const;
    void showError(const std::exception& e) const;
    bool setTag(QAction* action, int tag) const;

    FileActionsContext m_ctx;
    QWidget* m_dialogParent;
    TFormFolderAndFormatSelection* m_dialog = nullptr;
};

/// The question about an existing target, "File "name" already exists. Rewrite?", with Yes and
/// No, or with No to All and Yes to All as well for batch commands.
bool askRewrite(const QString& target);
OverwriteAnswer askRewriteInBatch(const QString& target);

} // namespace vst::project
