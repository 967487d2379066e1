// Save All to Folder and Export All to Folder: every open tab, with keep-both naming and the
// Yes to All and No to All answers.
#include "project/ui/FileActions.h"

#include "app/Translation.h"
#include "project/ProjectExport.h"
#include "project/ui/CloseTabSheet.h"
#include "project/ui/EditorTabs.h"
#include "project/ui/FolderAndFormatSelection.h"
#include "project/ui/SaveProject.h"
#include "project/ui/VariantView.h"

#include <QCheckBox>

namespace vst::project {

namespace {

// The name a tab's files take: its project or image file, or the name its copy proposes.
QString tabBaseName(const TCloseTabSheet& tab) {
    const QString base = baseNameOf(tab.views().front()->fileNameOrProposed());
    return base.isEmpty() ? app::Translate("Untitled") : base;
}

} // namespace

void FileActions::ActionSaveAllToFolderExecute() {
    if (!m_ctx.tabs->ActiveImageEnView() || !confirmedProjectFolder(QString(), true)) return;
    const QString folder = folderDialog().folder();
    const bool keepBoth = folderDialog().CheckBox1->isChecked();
    OverwriteDecision decision(askRewriteInBatch);
    for (int i = 0; i < m_ctx.tabs->tabCount(); ++i) {
        TCloseTabSheet& tab = *m_ctx.tabs->tab(i);
        if (tab.views().empty()) continue;
        QString target = projectTarget(folder, tabBaseName(tab));
        if (keepBoth) target = keepBothTarget(target);
        if (!decision.mayWrite(target)) continue;
        if (!saveTab(tab, target)) return; // the projects saved so far stay
        UpdateRecenttems(target);
    }
}

void FileActions::ActionExportAllToFolderExecute() {
    if (!confirmedExport(false, true)) return;
    ExportOptions options = exportOptions();
    OverwriteDecision decision(askRewriteInBatch);
    options.overwrite = [&decision](const std::string& target) {
        return decision.mayWrite(QString::fromStdString(target));
    };
    for (int i = 0; i < m_ctx.tabs->tabCount(); ++i) {
        const TCloseTabSheet& tab = *m_ctx.tabs->tab(i);
        if (tab.views().empty()) continue;
        options.baseName = tabBaseName(tab).toStdString();
        try {
            exportProject(tabVariants(tab, tab.views().front()->TheFileName), options);
        } catch (const std::exception& e) {
            showError(e); // the files written so far stay
            return;
        }
    }
}

} // namespace vst::project
