// The Open Recent submenu, Open and Place, and Set File Associations.
#include "project/ui/FileActions.h"

#include "app/OptionFields.h"
#include "app/RecentFiles.h"
#include "app/Translation.h"
#include "app/ui/MessageDlg.h"
#include "document/Document.h"
#include "project/PlaceFiles.h"
#include "project/ui/EditorTabs.h"
#include "project/ui/VariantView.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMenu>

namespace vst::project {

using app::Translate;

namespace {

// Tag of the Clear item, set apart from the 0-based indexes that the recent items carry as their
// Tags.
constexpr int kClearRecentTag = 10000;

} // namespace

// The path is added to the list even when there is no menu to rebuild. The menu is rebuilt in
// full: one item per path in list order, Tag set to its index, then a separator and Clear; with an
// empty list only the separator and Clear remain.
void FileActions::UpdateRecenttems(const QString& NewFilePath) {
    if (!NewFilePath.isEmpty()) m_ctx.recent->add(NewFilePath);
    QMenu* menu = m_ctx.recentMenu;
    if (!menu) return;
    // Deleted later: the rebuild may run inside the click of one of these items.
    for (QAction* old : menu->actions()) {
        menu->removeAction(old);
        old->deleteLater();
    }
    const QStringList& items = m_ctx.recent->items();
    for (int i = 0; i < items.size(); ++i) {
        QAction* item = menu->addAction(items[i]); // a path: not translated
        item->setProperty("category", "RecentFiles");
        item->setProperty("Tag", i);
        connect(item, &QAction::triggered, this, [this, item] { RecentItemClick(item); });
    }
    menu->addSeparator();
    QAction* clear = menu->addAction(Translate("Clear Recent Items"));
    clear->setObjectName("ClearRecentItems");
    clear->setProperty("Tag", kClearRecentTag);
    connect(clear, &QAction::triggered, this, [this] { ClearRecentItemsClick(); });
}

// The path is looked up by the Tag index in the current list, so an index out of range does
// nothing. A missing file is reported and stays in the list; opening goes through openAllPages
// only when it is set.
void FileActions::RecentItemClick(QAction* sender) {
    const int index = sender->property("Tag").toInt();
    const QStringList& items = m_ctx.recent->items();
    if (index < 0 || index >= items.size()) return;
    const QString path = items[index];
    if (!QFileInfo::exists(path)) {
        app::TranslatedMessageDlg(
            Translate("The file \"%s\" no longer exists at the specified path.")
                .replace("%s", QFileInfo(path).fileName()),
            app::TMsgDlgType::mtError, app::mbOK);
        return;
    }
    if (m_ctx.openAllPages) m_ctx.openAllPages(path);
}

// Rebuilds with no new path, leaving only the separator and Clear in the menu.
void FileActions::ClearRecentItemsClick() {
    m_ctx.recent->clear();
    UpdateRecenttems();
}

// Opens the picker in the remembered open folder, not the save folder.
void FileActions::ActionOpenAndPlaceExecute() {
    VariantView* view = m_ctx.tabs->ActiveImageEnView();
    if (!view) return;
    const QStringList files = askPlaceFiles(m_ctx.fields->fOpenFile_RecentFolder);
    if (files.isEmpty()) return;
    ie::Document& doc = view->document();
    // One undo step is recorded before any file is placed, so undoing it removes everything placed
    // by this command.
    doc.saveUndo(Translate("Import layer"));
    // Each file that could not be placed gets its own message; the others are still placed.
    for (const QString& failed : placeFiles(doc.layers(), files))
        app::ShowMessage(Translate("Unable to open file:") + "\r\n" + failed);
    doc.setModified(true);
    view->imageView()->update();
    m_ctx.tabs->UpdatePageCaptionAndHint(-1);
    if (m_ctx.refresh) m_ctx.refresh();
}

// Only Yes goes on; any error from setting the associations is shown as a message instead of
// passing on.
void FileActions::ActionSetFileAssociationsExecute() {
    const int answer = app::TranslatedMessageDlg(
        Translate("Do you want to set %s as default application for all supported image formats?")
            .replace("%s", "Vistrelune"),
        app::TMsgDlgType::mtConfirmation, app::mbYes | app::mbCancel);
    if (answer != app::mrYes) return;
    try {
        setFileAssociations(
            applicationsFolder, QCoreApplication::applicationFilePath(), startProgram);
    } catch (const std::exception& e) {
        showError(e);
    }
}

} // namespace vst::project
