/*
 * Manages the editor's tabs: it opens files, new images, recovered projects and duplicates as
 * TCloseTabSheet pages of the page control, and closes them. CreateEditorTab and openRecoveredTab
 * build a list of variants, make the page with createSheet, and turn each variant into a
 * VariantView with addViews, showing the first. pgcEditorChange then reapplies view options, shows
 * or hides the page control, refreshes the caption and tells the host. Closing runs through each
 * sheet's Close, whose close query asks about unsaved changes. NoToAllClicked and ClosingAllTabs
 * carry the answers across a close-all.
 */
#include "project/ui/EditorTabs.h"

#include "app/Translation.h"
#include "app/ui/MessageDlg.h"
#include "app/ui/ViewOptions.h"
#include "document/Document.h"
#include "imaging/Error.h"
#include "project/RecoveryInfo.h"
#include "project/TargetNames.h"
#include "project/ui/ClosePageControl.h"
#include "project/ui/CloseTabSheet.h"
#include "project/ui/TabContent.h"
#include "project/ui/TabsListWindow.h"
#include "project/ui/VariantView.h"

#include <QFileInfo>
#include <QTimer>
#include <QToolButton>

namespace vst::project {

using app::Translate;

namespace {

// Two names of one file: the same file when both exist, else the same absolute path.
bool sameFile(const QString& a, const QString& b) {
    // Empty names never match, so untitled tabs are not mistaken for one another. Canonical paths
    // resolve links and exist only for files on disk, so they are compared when both files exist;
    // otherwise the absolute paths are compared.
    if (a.isEmpty() || b.isEmpty()) return false;
    const QFileInfo x(a), y(b);
    const QString cx = x.canonicalFilePath(), cy = y.canonicalFilePath();
    return !cx.isEmpty() && !cy.isEmpty() ? cx == cy : x.absoluteFilePath() == y.absoluteFilePath();
}

// A new image's document; an empty one, after saying why, when it can't be made.
std::unique_ptr<ie::Document> blankDocument(
    int width, int height, int bodyType, const QColor& color, int dpi) {
    try {
        // On failure the tab still opens, holding an empty document.
        return newBlankDocument(width, height, bodyType, color, dpi);
    } catch (const std::exception& e) {
        app::ShowMessage(QString::fromStdString(e.what()));
        return std::make_unique<ie::Document>();
    }
}

// The page gets its size only when the page control lays it out, so fit again after that.
void fitOnceLaidOut(TabImageView* view) {
    view->fit();
    QTimer::singleShot(0, view, [view] { view->fit(); });
}

} // namespace

EditorTabs::EditorTabs(EditorPageControl* pgcEditor, EditorTabsHost& host)
    : QObject(pgcEditor)
    , m_pages(pgcEditor)
    , m_host(host) {
    // Hidden until the first tab is created. currentChanged keeps the caption, the view options
    // and the host in step with the active tab.
    m_pages->setVisible(false);
    connect(m_pages, &QTabWidget::currentChanged, this, [this] { pgcEditorChange(); });
}

int EditorTabs::tabCount() const {
    return m_pages->count();
}

TCloseTabSheet* EditorTabs::tab(int index) const {
    return m_pages->sheet(index);
}

TCloseTabSheet* EditorTabs::activeTab() const {
    return tab(m_pages->currentIndex());
}

VariantView* EditorTabs::GetImageEnView(int index) const {
    // Also covers currentIndex -1 when there are no tabs.
    if (index < 0 || index >= m_pages->count()) return nullptr;
    TCloseTabSheet* sheet = tab(index);
    return sheet ? sheet->visibleView() : nullptr;
}

VariantView* EditorTabs::ActiveImageEnView() const {
    return GetImageEnView(m_pages->currentIndex());
}

TCloseTabSheet* EditorTabs::createSheet(const QString& name) {
    auto* sheet = new TCloseTabSheet();
    sheet->fOriginalFileName = name;
    sheet->fOnCloseQuery
        = [this](TCloseTabSheet* s, bool& canClose) { TabSheetCloseQuery(s, canClose); };
    sheet->fOnClose = [this] { pgcEditorChange(); };
    m_pages->setVisible(true);
    // The new tab goes right after the active one, and becomes active.
    const QSignalBlocker block(m_pages);
    // Example: with three tabs and index 1 active, the new tab goes in at 2.
    const int at = m_pages->count() == 0 ? 0 : m_pages->currentIndex() + 1;
    // This caption is provisional; UpdatePageCaptionAndHint replaces it once views exist.
    m_pages->insertTab(at, sheet, QFileInfo(name).completeBaseName());
    m_pages->setCurrentIndex(at);
    return sheet;
}

void EditorTabs::configureView(VariantView* view) {
    app::applyViewOptions(*view->imageView(), m_host.optionFields());
}

VariantView* EditorTabs::createView(TCloseTabSheet* sheet, bool visible) {
    auto* view = new VariantView();
    sheet->addView(view, visible);
    configureView(view);
    return view;
}

TCloseTabSheet* EditorTabs::tabOfFile(const QString& name, int page) const {
    for (int i = 0; i < tabCount(); ++i) {
        TCloseTabSheet* sheet = tab(i);
        const auto views = sheet->views();
        // A project file matches whatever page is asked for. An image file also needs the same
        // page, so different pages of one multi-page file get separate tabs.
        const bool samePage = isProjectFileName(name) || sheet->fPageIndex == page;
        if (samePage
            && (sameFile(sheet->fOriginalFileName, name)
                || (!views.empty() && sameFile(views.front()->TheFileName, name))))
            return sheet;
    }
    return nullptr;
}

std::vector<Variant> EditorTabs::loadOrReport(
    const QString& name, int page, const ie::io::RawParams& raw) {
    std::vector<Variant> variants;
    try {
        variants = loadTabContent(name, page, raw);
        // A list without variants, or a main variant without layers, counts as a failed open.
        if (variants.empty() || variants.front().document->layers().isEmpty())
            throw ie::Error("The file holds no image");
    } catch (const std::exception& e) {
        app::ShowMessage(Translate("Unable to open file:") + "\r\n" + name + "\r\n"
            + QString::fromStdString(e.what()));
        variants.clear();
    }
    return variants;
}

VariantView* EditorTabs::CreateEditorTab(const QString& Name, int ImageIndexInFile, bool NewImage,
    int NewImageWidth, int NewImageHeight, int NewImageBodyType,
    const QColor& NewImageCustomBodyColor, int NewImageDPI) {
    std::vector<Variant> variants;
    if (!NewImage) {
        // A file that is open already gets its tab back instead of a second copy.
        if (TCloseTabSheet* open = tabOfFile(Name, ImageIndexInFile)) {
            m_pages->setCurrentWidget(open);
            return open->visibleView();
        }
        // Camera RAW files open with the options of the RAW import dialog; cancelling it opens
        // nothing. A file that fails leaves no tab and stays out of the recent list.
        ie::io::RawParams raw;
        // Without an askRawOptions handler, RAW files open with default RawParams.
        if (isRawFileName(Name) && askRawOptions) {
            const std::optional<ie::io::RawParams> chosen = askRawOptions(Name);
            if (!chosen) return nullptr;
            raw = *chosen;
        }
        variants = loadOrReport(Name, ImageIndexInFile, raw);
        if (variants.empty()) return nullptr;
        m_host.addRecentFile(Name);
    } else {
        variants.emplace_back(blankDocument(
            NewImageWidth, NewImageHeight, NewImageBodyType, NewImageCustomBodyColor, NewImageDPI));
    }
    m_host.optionFields().fOpenFile_RecentFolder = QFileInfo(Name).path();
    TCloseTabSheet* sheet = createSheet(Name);
    sheet->fPageIndex = NewImage ? 0 : ImageIndexInFile;
    for (Variant& v : variants) {
        v.TheFileName = Name;
        // Loaded and new documents start unmodified, so closing them asks nothing.
        v.document->setModified(false);
    }
    VariantView* last = addViews(sheet, variants);
    pgcEditorChange();
    return last;
}

VariantView* EditorTabs::addViews(TCloseTabSheet* sheet, std::vector<Variant>& variants) {
    VariantView* last = nullptr;
    for (std::size_t i = 0; i < variants.size(); ++i) {
        Variant& v = variants[i];
        if (v.VersionName.isEmpty()) v.VersionName = Translate("Original");
        // Clearing the undo history means the load itself can't be undone. Only the first view is
        // visible. setVariant takes the variant, leaving the entries of `variants` moved from.
        v.document->clearUndo();
        last = createView(sheet, i == 0);
        last->setVariant(std::move(v));
        fitOnceLaidOut(last->imageView());
    }
    // This is the last view added, which is the shown one only when there is a single variant.
    return last;
}

TCloseTabSheet* EditorTabs::openRecoveredTab(
    std::vector<Variant> variants, const RecoveryInfo& from) {
    if (variants.empty()) return nullptr;
    TCloseTabSheet* sheet = createSheet(from.originalFileName);
    sheet->fPageIndex = from.page;
    for (Variant& v : variants) {
        v.TheFileName = from.fileName;
        v.proposedFileName = from.proposedFileName;
        v.document->fileName = from.fileName;
        v.document->setModified(true); // unsaved work until the user saves it
    }
    addViews(sheet, variants);
    pgcEditorChange();
    return sheet;
}

void EditorTabs::UpdatePageCaptionAndHint(int PageInd) {
    // -1 means the active tab.
    const int index = PageInd == -1 ? m_pages->currentIndex() : PageInd;
    TCloseTabSheet* sheet = tab(index);
    if (!ActiveImageEnView() || !sheet || sheet->views().empty()) return;
    const QString name = sheet->views().front()->fileNameOrProposed();
    const QFileInfo info(name);
    QString caption;
    QString hint;
    // Projects and names without an extension show the file name, with the full path as hint.
    // Other images show pageName of the base name and page, which also serves as hint. The " *"
    // added for modified tabs is what drawTab keeps visible and infoOf strips.
    if (isProjectFileName(name) || info.suffix().isEmpty()) {
        caption = info.fileName();
        hint = name;
    } else {
        caption = pageName(info.completeBaseName(), sheet->fPageIndex);
        hint = caption;
    }
    if (sheet->isModified()) caption += " *";
    m_pages->setTabText(index, caption);
    m_pages->setTabToolTip(index, hint);
}

void EditorTabs::pgcEditorChange() {
    if (VariantView* view = ActiveImageEnView())
        app::applyViewOptions(*view->imageView(), m_host.optionFields());
    m_pages->setVisible(m_pages->count() > 0);
    m_pages->update();
    UpdatePageCaptionAndHint(-1);
    m_host.tabsChanged();
}

void EditorTabs::TabSheetCloseQuery(TCloseTabSheet* sender, bool& CanClose) {
    // CanClose is left as the caller set it when nothing is unsaved, or when No to All was chosen
    // earlier in this close-all.
    if (NoToAllClicked || !sender->isModified()) return;
    // Making the sender active matters, because Yes saves through saveActiveTab. repaint draws the
    // switch before the modal box appears.
    m_pages->setCurrentWidget(sender);
    m_pages->repaint();
    const QString name
        = QFileInfo(sender->views().front()->fileNameOrProposed()).completeBaseName();
    app::TMsgDlgButtons buttons = app::mbYes | app::mbNo | app::mbCancel;
    // No to All is offered only while closeAllForExit runs with more than one tab.
    if (ClosingAllTabs) buttons |= app::mbNoToAll;
    const int answer
        = app::TranslatedMessageDlg(Translate("Save changes to \"%s\"?").replace("%s", name),
            app::TMsgDlgType::mtConfirmation, buttons);
    if (answer == app::mrYes) {
        if (!m_host.saveActiveTab()) CanClose = false;
    } else if (answer == app::mrNoToAll) {
        NoToAllClicked = true;
    } else if (answer != app::mrNo) {
        CanClose = false; // Cancel, or the box closed without an answer
    }
}

void EditorTabs::ActionNewExecute(const NewImageRequest& r) {
    CreateEditorTab(r.name, 0, true, r.width, r.height, r.bodyType, r.color, r.dpi);
}

void EditorTabs::ActionImageDuplicateExecute() {
    VariantView* source = ActiveImageEnView();
    if (!source || source->document().layers().isEmpty()) return;
    const ie::Document& doc = source->document();
    // The new tab gets the source's canvas size and horizontal resolution. Its blank document is
    // then replaced by a copy of the source's shown document, modified flag included, so only that
    // one variant is copied.
    VariantView* copy = CreateEditorTab(source->fileNameOrProposed(), 0, true,
        doc.layers().canvasWidth(), doc.layers().canvasHeight(), 0, Qt::white, int(doc.dpiX));
    if (!copy) return;
    auto document = std::make_unique<ie::Document>();
    document->assign(doc);
    document->setModified(doc.isModified());
    copy->setDocument(std::move(document));
    fitOnceLaidOut(copy->imageView());
    // The copy has no project file of its own: its Save asks where to save, so it can't
    // overwrite the source's project.
    copy->proposedFileName = source->fileNameOrProposed();
    copy->TheFileName.clear();
    UpdatePageCaptionAndHint(-1);
    m_host.tabsChanged();
}

void EditorTabs::ActionCloseExecute() {
    if (TCloseTabSheet* sheet = activeTab()) sheet->Close();
}

bool EditorTabs::closeFromLast(bool forExit) {
    const int maximum = m_pages->count();
    if (forExit && maximum > 1) ClosingAllTabs = true;
    bool closedAll = true;
    // Closing from the last tab keeps the indices of the tabs still to close valid. Progress
    // counts closed tabs: with three, i = 2, 1, 0 reports 1, 2, 3, then 0 at the end. The first
    // refusal stops the loop.
    for (int i = maximum - 1; i >= 0; --i) {
        m_host.setProgress(maximum, maximum - i);
        if (!tab(i)->Close()) {
            closedAll = false;
            break;
        }
    }
    m_host.setProgress(maximum, 0);
    // Both flags are reset, so a later single close asks again.
    NoToAllClicked = false;
    ClosingAllTabs = false;
    return closedAll;
}

bool EditorTabs::ActionCloseAllExecute() {
    return closeFromLast(false);
}

bool EditorTabs::closeAllForExit() {
    return closeFromLast(true);
}

void EditorTabs::btnTabsListClick(QToolButton* button) {
    // Created on first use as a child of the page control. A second click while it is open closes
    // it.
    if (!m_tabsList) m_tabsList = new TfrmTabsList(m_pages);
    if (m_tabsList->isVisible()) {
        m_tabsList->close();
        return;
    }
    m_tabsList->showFor(m_pages, button);
}

} // namespace vst::project
