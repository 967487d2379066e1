// Save, Save As and Export As of the active tab.
#include "project/ui/FileActions.h"

#include "app/RecentFiles.h"
#include "project/ProjectExport.h"
#include "project/ui/ClosePageControl.h"
#include "project/ui/CloseTabSheet.h"
#include "project/ui/EditorTabs.h"
#include "project/ui/FolderAndFormatSelection.h"
#include "project/ui/SaveProject.h"
#include "project/ui/VariantView.h"

#include <QAction>
#include <QFileInfo>
#include <QLineEdit>

namespace vst::project {

// The sender pointer chooses the command, and any sender other than Export As or Save As runs
// plain Save. Save's Tag is cleared first and becomes 1 only after the project was written; a tab
// with no project file goes to Save As, which sets both Tags on success.
void FileActions::ActionSaveExecute(QAction* sender) {
    if (sender == m_ctx.exportAs) {
        exportAs();
        return;
    }
    if (sender == m_ctx.saveAs) {
        saveAs();
        return;
    }
    setTag(m_ctx.save, 0);
    TCloseTabSheet* tab = m_ctx.tabs->activeTab();
    if (!tab || !m_ctx.tabs->ActiveImageEnView()) return;
    const QString project = projectFileOf(*tab);
    if (project.isEmpty()) {
        saveAs();
        return;
    }
    if (saveTab(*tab, project)) setTag(m_ctx.save, 1);
}

// On failure the error is shown, false is returned and the caption is left alone; on success the
// caption of this tab, found by its index and not necessarily the active one, is refreshed.
bool FileActions::saveTab(TCloseTabSheet& tab, const QString& target) {
    try {
        saveTabAsProject(tab, target);
    } catch (const std::exception& e) {
        showError(e);
        return false;
    }
    const int index = m_ctx.tabs->pgcEditor()->indexOf(&tab);
    m_ctx.tabs->UpdatePageCaptionAndHint(index);
    if (m_ctx.refresh) m_ctx.refresh();
    return true;
}

// The target is built from the dialog's folder and the file name typed in it; any write failure
// leaves both Tags at 0.
void FileActions::saveAs() {
    setTag(m_ctx.saveAs, 0);
    TCloseTabSheet* tab = m_ctx.tabs->activeTab();
    const VariantView* view = m_ctx.tabs->ActiveImageEnView();
    if (!tab || !view) return;
    if (!confirmedProjectFolder(baseNameOf(proposedProjectName(*tab)), false)) return;
    const QString target
        = projectTarget(folderDialog().folder(), folderDialog().EdFileName->text());
    // Declining to rewrite saves nothing: the Tags stay 0, so a closing tab keeps its work.
    if (QFileInfo::exists(target) && !askRewrite(target)) return;
    if (!saveTab(*tab, target)) return;
    UpdateRecenttems(target);
    setTag(m_ctx.saveAs, 1);
    setTag(m_ctx.save, 1);
}

// Each existing file gets its own Yes/No question; the Tag becomes 1 only when exportProject
// returns without throwing.
void FileActions::exportAs() {
    setTag(m_ctx.exportAs, 0);
    TCloseTabSheet* tab = m_ctx.tabs->activeTab();
    if (!tab || !confirmedExport(true, false)) return;
    ExportOptions options = exportOptions();
    options.overwrite
        = [](const std::string& target) { return askRewrite(QString::fromStdString(target)); };
    try {
        exportProject(tabVariants(*tab, tab->views().front()->TheFileName), options);
    } catch (const std::exception& e) {
        showError(e);
        return;
    }
    setTag(m_ctx.exportAs, 1);
}

} // namespace vst::project
