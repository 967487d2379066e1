/*
 * Shows a floating, stay-on-top window over a library folder whose subfolders are categories of
 * sample files. The category list fills an icon list with the current folder's samples. Thumbnails
 * come from a background ThumbnailLoader, are matched back to items by a key made of path, size
 * and modification time, and are kept in m_cache. The search box hides non-matching items. The
 * buttons place samples into the active view's document, save that document as a new sample,
 * delete samples, and add, rename or remove categories. m_filling marks item changes the code
 * makes itself, so that only user edits reach itemRenamed.
 */
#include "tools/ui/FormLibrary.h"

#include "app/Translation.h"
#include "app/ui/MessageDlg.h"
#include "dialogs/ThumbnailLoader.h"
#include "document/Document.h"
#include "project/ui/VariantView.h"
#include "tools/NameRules.h"
#include "tools/SampleLibrary.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace vst::tools {

using app::Translate;

namespace {

// Each list item carries its file path and its thumbnail key in these two data roles.
constexpr int kPathRole = Qt::UserRole;
constexpr int kKeyRole = Qt::UserRole + 1;

// Identifies a file's current content: a changed sample gets a fresh thumbnail.
QString thumbnailKey(const QFileInfo& f) {
    // For example, a 2048-byte file gives its absolute path, then "|2048|", then its modification
    // time in milliseconds. Any edit that changes the size or the time changes the key, so the
    // cache misses.
    return f.absoluteFilePath() + '|' + QString::number(f.size()) + '|'
        + QString::number(f.lastModified().toMSecsSinceEpoch());
}

// Draws a dotted outline while a thumbnail is pending, and a solid outline with a cross when it
// could not be made.
QIcon placeholderIcon(bool failed) {
    QPixmap pixmap(TFormLibrary::kThumbSide, TFormLibrary::kThumbSide);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QPen(QColor(110, 110, 110), 2, failed ? Qt::SolidLine : Qt::DotLine));
    p.drawRect(QRect(20, 20, 110, 110));
    if (failed) {
        p.drawLine(20, 20, 130, 130);
        p.drawLine(130, 20, 20, 130);
    }
    return QIcon(pixmap);
}

// The thumbnail centred in a square cell, so every caption sits on the same line.
QIcon cellIcon(const QImage& image) {
    QPixmap cell(TFormLibrary::kThumbSide, TFormLibrary::kThumbSide);
    cell.fill(Qt::transparent);
    QPainter p(&cell);
    // Uses integer centring: an image 40 pixels narrower than the cell starts 20 pixels in.
    p.drawImage((cell.width() - image.width()) / 2, (cell.height() - image.height()) / 2, image);
    return QIcon(cell);
}

// Takes the English text and translates it here, so callers pass untranslated strings.
void warn(const QString& english) {
    app::TranslatedMessageDlg(Translate(english), app::TMsgDlgType::mtWarning, app::mbOK);
}

const char* const kInvalidNameText
    = "The name cannot contain the following characters: < > : \" / \\ | ? *";

} // namespace

TFormLibrary::TFormLibrary(LibraryContext context, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
    , m_ctx(std::move(context))
    , m_loader(std::make_unique<dialogs::ThumbnailLoader>()) {
    setObjectName("FormLibrary");
    // askText is a replaceable prompt. The default one returns nullopt when the input dialog is
    // cancelled.
    askText = [this](const QString& title, const QString& prompt,
                  const QString& text) -> std::optional<QString> {
        bool ok = false;
        const QString answer
            = QInputDialog::getText(this, title, prompt, QLineEdit::Normal, text, &ok);
        return ok ? std::optional(answer) : std::nullopt;
    };
    m_loader->make = [](const QString& path, int side) { return sampleThumbnail(path, side); };
    // Each result is routed to thumbnailReady by its job's key.
    m_loader->onReady = [this](const dialogs::ThumbnailJob& job, const QImage& image) {
        thumbnailReady(job.key, image);
    };
    build();
}

TFormLibrary::~TFormLibrary() {
    // onReady captures this, so it is cleared after the cancel, so no late result can reach the
    // destroyed form.
    m_loader->cancel();
    m_loader->onReady = nullptr;
}

void TFormLibrary::build() {
    cmbSampleFolderNames = new QComboBox(this);
    cmbSampleFolderNames->setObjectName("cmbSampleFolderNames");
    const auto small = [this](const char* name, const char* text) {
        auto* b = new QToolButton(this);
        b->setObjectName(name);
        b->setText(text);
        b->setFixedSize(26, 24);
        return b;
    };
    SpeedButton66 = small("SpeedButton66", "+");
    SpeedButton65 = small("SpeedButton65", "-");
    SpeedButton64 = small("SpeedButton64", "...");
    ImageEnFolderMView1 = new QListWidget(this);
    ImageEnFolderMView1->setObjectName("ImageEnFolderMView1");
    ImageEnFolderMView1->setViewMode(QListView::IconMode);
    ImageEnFolderMView1->setIconSize({ kThumbSide, kThumbSide });
    // Each grid cell adds room around the square thumbnail for margins and a single caption line.
    ImageEnFolderMView1->setGridSize({ kThumbSide + 12, kThumbSide + 30 });
    ImageEnFolderMView1->setResizeMode(QListView::Adjust);
    ImageEnFolderMView1->setMovement(QListView::Static);
    ImageEnFolderMView1->setUniformItemSizes(true);
    ImageEnFolderMView1->setWordWrap(false);
    ImageEnFolderMView1->setTextElideMode(Qt::ElideMiddle);
    ImageEnFolderMView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Renaming starts with a click on an item that is already selected. The edited caption arrives
    // in itemRenamed through itemChanged.
    ImageEnFolderMView1->setEditTriggers(QAbstractItemView::SelectedClicked);
    // Leaves room for three columns and two rows of grid cells.
    ImageEnFolderMView1->setMinimumSize(3 * (kThumbSide + 12) + 24, 2 * (kThumbSide + 30) + 8);
    SearchBoxSamples = new QLineEdit(this);
    SearchBoxSamples->setObjectName("SearchBoxSamples");
    SearchBoxSamples->setClearButtonEnabled(true);
    const auto button = [this](const char* name) {
        auto* b = new QPushButton(this);
        b->setObjectName(name);
        return b;
    };
    btnExportSample = button("btnExportSample");
    btnImportSample = button("btnImportSample");
    btUpdateSamples = button("btUpdateSamples");
    btnRemoveSample = button("btnRemoveSample");
    Button2 = button("Button2");

    auto* top = new QHBoxLayout();
    top->addWidget(cmbSampleFolderNames, 1);
    top->addWidget(SpeedButton66);
    top->addWidget(SpeedButton65);
    top->addWidget(SpeedButton64);
    auto* left = new QVBoxLayout();
    left->addLayout(top);
    left->addWidget(ImageEnFolderMView1, 1);
    left->addWidget(SearchBoxSamples);
    auto* right = new QVBoxLayout();
    for (QPushButton* b : { btnExportSample, btnImportSample, btUpdateSamples, btnRemoveSample })
        right->addWidget(b);
    right->addStretch(1);
    right->addWidget(Button2);
    auto* root = new QHBoxLayout(this);
    root->addLayout(left, 1);
    root->addLayout(right);

    // activated fires only when the user makes a choice. Code that sets the index calls
    // cmbSampleFolderNamesChange itself.
    connect(cmbSampleFolderNames, &QComboBox::activated, this,
        [this] { cmbSampleFolderNamesChange(); });
    connect(SpeedButton66, &QToolButton::clicked, this, [this] { SpeedButton66Click(); });
    connect(SpeedButton65, &QToolButton::clicked, this, [this] { SpeedButton65Click(); });
    connect(SpeedButton64, &QToolButton::clicked, this, [this] { SpeedButton64Click(); });
    connect(SearchBoxSamples, &QLineEdit::textChanged, this, [this] { SearchBoxSamplesChange(); });
    connect(ImageEnFolderMView1, &QListWidget::itemSelectionChanged, this,
        [this] { ImageEnFolderMView1SelectionChanged(); });
    connect(ImageEnFolderMView1, &QListWidget::itemChanged, this,
        [this](QListWidgetItem* item) { itemRenamed(item); });
    connect(btnExportSample, &QPushButton::clicked, this, [this] { btnExportSampleClick(); });
    connect(btnImportSample, &QPushButton::clicked, this, [this] { btnImportSampleClick(); });
    connect(btUpdateSamples, &QPushButton::clicked, this, [this] { btUpdateSamplesClick(); });
    connect(btnRemoveSample, &QPushButton::clicked, this, [this] { btnRemoveSampleClick(); });
    connect(Button2, &QPushButton::clicked, this, &QWidget::close);
    resize(720, 520);
}

void TFormLibrary::translate() {
    setWindowTitle(Translate("Graphic Library"));
    const std::pair<QToolButton*, const char*> hints[] = { { SpeedButton66, "Add Category" },
        { SpeedButton65, "Remove Category" }, { SpeedButton64, "Rename Category" } };
    for (const auto& [b, hint] : hints) {
        b->setToolTip(Translate(hint));
        b->setAccessibleName(b->toolTip());
    }
    SearchBoxSamples->setPlaceholderText(Translate("Start Typing") + "...");
    SearchBoxSamples->setToolTip(SearchBoxSamples->placeholderText());
    SearchBoxSamples->setAccessibleName(Translate("Search"));
    cmbSampleFolderNames->setAccessibleName(Translate("Category"));
    ImageEnFolderMView1->setAccessibleName(Translate("Samples"));
    const std::pair<QPushButton*, const char*> captions[]
        = { { btnExportSample, "To Project" }, { btnImportSample, "From Project" },
              { btUpdateSamples, "Update" }, { btnRemoveSample, "Remove" }, { Button2, "Close" } };
    for (const auto& [b, caption] : captions) {
        b->setText(Translate(caption));
        b->setAccessibleName(b->text());
    }
}

void TFormLibrary::showEvent(QShowEvent* event) {
    // Centres over the parent's window on the first show only. FormShow then reloads the texts and
    // the library on every show.
    if (!m_centred && parentWidget()) {
        m_centred = true;
        move(parentWidget()->window()->geometry().center() - rect().center());
    }
    FormShow();
    QWidget::showEvent(event);
}

void TFormLibrary::FormShow() {
    PrevFileNameFromImageEnFolderMView.clear();
    translate();
    UpdateSamples();
}

// Keeps the category chosen before the refill when its name is still listed; otherwise picks the
// first. With no categories the index is -1 and the list empties. Removal is offered only while
// more than one category exists.
void TFormLibrary::UpdateSamples() {
    const QString remembered = cmbSampleFolderNames->currentText();
    cmbSampleFolderNames->clear();
    cmbSampleFolderNames->addItems(sampleCategoryNames(m_ctx.libraryFolder));
    const int again = remembered.isEmpty() ? -1 : cmbSampleFolderNames->findText(remembered);
    cmbSampleFolderNames->setCurrentIndex(
        again >= 0 ? again : (cmbSampleFolderNames->count() > 0 ? 0 : -1));
    // Called directly because setCurrentIndex does not emit activated.
    cmbSampleFolderNamesChange();
    SpeedButton65->setEnabled(cmbSampleFolderNames->count() > 1);
}

QString TFormLibrary::categoryFolder() const {
    if (cmbSampleFolderNames->currentIndex() < 0) return {};
    return tools::categoryFolder(m_ctx.libraryFolder, cmbSampleFolderNames->currentText());
}

void TFormLibrary::cmbSampleFolderNamesChange() {
    {
        // The search is cleared with signals blocked so that it does not filter the outgoing list.
        // RefreshFileList applies the empty filter itself.
        const QSignalBlocker quiet(SearchBoxSamples);
        SearchBoxSamples->clear();
    }
    RefreshFileList();
}

// Rebuilds the current category's items from disk. Pending jobs are cancelled before the old items
// go, and m_itemOfKey is cleared, so a late result finds no item. A cached image is used at once,
// and a cached null image means an earlier failure. Only cache misses are queued.
void TFormLibrary::RefreshFileList() {
    m_filling = true;
    m_loader->cancel();
    ImageEnFolderMView1->clear();
    m_itemOfKey.clear();
    std::vector<dialogs::ThumbnailJob> jobs;
    const QString folder = categoryFolder();
    const QIcon loading = placeholderIcon(false);
    for (const QString& path : folder.isEmpty() ? QStringList() : sampleFiles(folder)) {
        const QFileInfo info(path);
        auto* item = new QListWidgetItem(info.completeBaseName());
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        item->setData(kPathRole, path);
        const QString key = thumbnailKey(info);
        item->setData(kKeyRole, key);
        item->setToolTip(info.fileName());
        if (const QImage* cached = m_cache.find(key)) {
            item->setIcon(
                cached->isNull() ? placeholderIcon(true) : QIcon(QPixmap::fromImage(*cached)));
        } else {
            item->setIcon(loading);
            jobs.push_back({ path, key, kThumbSide });
        }
        m_itemOfKey.insert(key, item);
        ImageEnFolderMView1->addItem(item);
    }
    // Made in list order, so the first screen comes first.
    m_loader->setQueue(std::move(jobs));
    m_filling = false;
    // Reapplies the search text, which a refresh after a removal or an update keeps.
    SearchBoxSamplesChange();
}

void TFormLibrary::thumbnailReady(const QString& key, const QImage& image) {
    // The image is cached even when no listed item has the key any more.
    m_cache.insert(key, image, kThumbSide);
    QListWidgetItem* item = m_itemOfKey.value(key);
    if (!item) return;
    // setIcon emits itemChanged, and m_filling keeps itemRenamed from taking that as a user edit.
    m_filling = true;
    item->setIcon(image.isNull() ? placeholderIcon(true) : cellIcon(image));
    m_filling = false;
    // onThumbnail, when set, receives the updated item's row.
    if (onThumbnail) onThumbnail(ImageEnFolderMView1->row(item));
}

int TFormLibrary::pendingThumbnails() const {
    return m_loader->pendingCount();
}

// Waits for the loader to finish, then keeps processing events until pendingCount reports zero.
void TFormLibrary::waitForThumbnails() {
    m_loader->waitForDone();
    while (m_loader->pendingCount() > 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Matches the text as a case-insensitive substring of each caption; empty text shows every item.
// Items stay selected while hidden, which SelectedFilenames takes into account.
void TFormLibrary::SearchBoxSamplesChange() {
    const QString text = SearchBoxSamples->text().trimmed();
    for (int i = 0; i < ImageEnFolderMView1->count(); ++i) {
        QListWidgetItem* item = ImageEnFolderMView1->item(i);
        item->setHidden(!text.isEmpty() && !item->text().contains(text, Qt::CaseInsensitive));
    }
    ImageEnFolderMView1SelectionChanged();
}

int TFormLibrary::GetFilteredCount() const {
    int shown = 0;
    for (int i = 0; i < ImageEnFolderMView1->count(); ++i)
        if (!ImageEnFolderMView1->item(i)->isHidden()) ++shown;
    return shown;
}

// Leaves out hidden items even while they are selected, so the actions touch only samples the user
// can see.
QStringList TFormLibrary::SelectedFilenames() const {
    QStringList files;
    for (const QListWidgetItem* item : ImageEnFolderMView1->selectedItems())
        if (!item->isHidden()) files << item->data(kPathRole).toString();
    return files;
}

// Compares through QFileInfo, so different spellings of a path to the same file still match. Each
// matching item is selected, made current and scrolled into view.
void TFormLibrary::selectFile(const QString& path) {
    ImageEnFolderMView1->clearSelection();
    for (int i = 0; i < ImageEnFolderMView1->count(); ++i) {
        QListWidgetItem* item = ImageEnFolderMView1->item(i);
        if (QFileInfo(item->data(kPathRole).toString()) == QFileInfo(path)) {
            item->setSelected(true);
            ImageEnFolderMView1->setCurrentItem(item);
            ImageEnFolderMView1->scrollToItem(item);
        }
    }
}

void TFormLibrary::ImageEnFolderMView1SelectionChanged() {
    // Placing needs an active view and at least one visible sample, saving needs only the view,
    // and removing needs a visible sample. None of these checks the selection.
    const bool hasView = m_ctx.activeView && m_ctx.activeView();
    const bool shows = GetFilteredCount() > 0;
    btnExportSample->setEnabled(hasView && shows);
    btnImportSample->setEnabled(hasView);
    btnRemoveSample->setEnabled(shows);
    // The in-place name editor opens on a click on the selected thumbnail (SelectedClicked).
    const QStringList selected = SelectedFilenames();
    // Remembers the first visible selected file, or an empty string when nothing is selected.
    PrevFileNameFromImageEnFolderMView = selected.isEmpty() ? QString() : selected.front();
}

// Runs on every itemChanged. Changes made by code are filtered out through m_filling, and a
// caption that trims back to the old base name does nothing.
void TFormLibrary::itemRenamed(QListWidgetItem* item) {
    if (m_filling) return;
    const QString path = item->data(kPathRole).toString();
    const QString old = QFileInfo(path).completeBaseName();
    const QString name = item->text().trimmed();
    if (name == old) return;
    // Forbidden characters or a name that is not a plain entry name are refused before the disk is
    // touched. A failed rename is reported as a name that is already taken.
    const bool refused = ContainsInvalidNameChars(name) || !isPlainEntryName(name);
    if (refused || !renameSample(path, name)) {
        // The old text is put back under m_filling, so the revert does not re-enter this method.
        m_filling = true;
        item->setText(old);
        m_filling = false;
        if (refused)
            warn(kInvalidNameText);
        else
            warn("Sample with the same name already exists in this category. Please enter "
                 "another name.");
        return;
    }
    // The item follows its file; the list is not rebuilt under the editor that changed it.
    const QFileInfo renamed(QFileInfo(path).dir().filePath(
        name + (QFileInfo(path).suffix().isEmpty() ? "" : "." + QFileInfo(path).suffix())));
    // The item gets the renamed file's key, so a later thumbnail for that file finds it.
    m_itemOfKey.remove(item->data(kKeyRole).toString());
    m_filling = true;
    item->setData(kPathRole, renamed.absoluteFilePath());
    item->setData(kKeyRole, thumbnailKey(renamed));
    item->setToolTip(renamed.fileName());
    m_filling = false;
    m_itemOfKey.insert(thumbnailKey(renamed), item);
    PrevFileNameFromImageEnFolderMView = renamed.absoluteFilePath();
}

void TFormLibrary::btnExportSampleClick() {
    project::VariantView* view = m_ctx.activeView ? m_ctx.activeView() : nullptr;
    const QStringList files = SelectedFilenames();
    if (!view || files.isEmpty()) return;
    ie::Document& doc = view->document();
    // One undo step covers every placed sample. Missing files are skipped, and a file that fails
    // to place shows a message without stopping the rest.
    doc.saveUndo(Translate("Import sample"));
    for (const QString& file : files) {
        if (!QFileInfo::exists(file)) continue;
        try {
            placeSample(doc.layers(), file);
        } catch (const std::exception&) {
            app::ShowMessage(Translate("Unable to open file:") + "\r\n" + file);
        }
    }
    doc.setModified(true);
    if (m_ctx.placed) m_ctx.placed();
    // After placing, the owner is told through placed and may switch to the cursor tool.
    if (m_ctx.chooseCursorTool) m_ctx.chooseCursorTool();
}

// Saves the active view's layers and description as a new sample in the current category, then
// reloads the list and selects the new file. A cancelled or blank name ends silently. A bad or
// taken name warns and ends. A save error shows the exception's text.
void TFormLibrary::btnImportSampleClick() {
    project::VariantView* view = m_ctx.activeView ? m_ctx.activeView() : nullptr;
    if (!view) return;
    const auto answer = askText(Translate("New Sample"),
        Translate("Current variant of the project will be saved as a new sample.") + "\r\n"
            + Translate("Specify its name") + ":",
        {});
    if (!answer) return;
    const QString name = answer->trimmed();
    if (name.isEmpty()) return;
    if (!isPlainEntryName(name)) {
        warn(kInvalidNameText);
        return;
    }
    const QString folder = categoryFolder();
    if (folder.isEmpty()) return;
    const QString path = sampleProjectPath(folder, name);
    if (QFileInfo::exists(path)) {
        warn("Sample with the same name already exists in this category. Please enter another "
             "name.");
        return;
    }
    try {
        saveSample(path, view->document().layers(), view->document().description);
    } catch (const std::exception& e) {
        app::TranslatedMessageDlg(
            QString::fromStdString(e.what()), app::TMsgDlgType::mtError, app::mbOK);
        return;
    }
    UpdateSamples();
    selectFile(path);
}

void TFormLibrary::btUpdateSamplesClick() {
    UpdateSamples();
}

void TFormLibrary::btnRemoveSampleClick() {
    const QStringList files = SelectedFilenames();
    if (files.isEmpty()) return;
    // The question names only the first selected sample, yet Yes deletes every selected visible
    // file.
    const int answer
        = app::TranslatedMessageDlg(Translate("Remove the sample \"%s\"?")
                                        .replace("%s", QFileInfo(files.front()).completeBaseName()),
            app::TMsgDlgType::mtConfirmation, app::mbYes | app::mbCancel);
    if (answer != app::mrYes) return;
    for (const QString& file : files)
        QFile::remove(file);
    // Reloads from disk, where the search text is kept and applied again.
    RefreshFileList();
}

// Maps the name check to yes or no, with a warning for bad characters or a taken name; an empty
// name is refused without a message. The final return covers values outside the listed cases.
bool TFormLibrary::acceptCategoryName(const QString& name, const QString& current) {
    switch (checkCategoryName(m_ctx.libraryFolder, name, current)) {
    case LibraryNameCheck::Accepted:
        return true;
    case LibraryNameCheck::Empty:
        return false;
    case LibraryNameCheck::InvalidCharacters:
        warn(kInvalidNameText);
        return false;
    case LibraryNameCheck::Taken:
        warn("Category with the same name already exists. Please enter another name.");
        return false;
    }
    return false;
}

void TFormLibrary::selectCategory(const QString& name) {
    const int index = cmbSampleFolderNames->findText(name);
    // An unknown name leaves the current category as it is.
    if (index < 0) return;
    cmbSampleFolderNames->setCurrentIndex(index);
    cmbSampleFolderNamesChange();
}

// Adds a category folder, warns with its path when it cannot be made, then reloads and selects the
// new category.
void TFormLibrary::SpeedButton66Click() {
    const auto answer = askText(Translate("New Category"), Translate("Specify new name") + ":", {});
    if (!answer) return;
    const QString name = answer->trimmed();
    if (!acceptCategoryName(name, {})) return;
    if (!addCategory(m_ctx.libraryFolder, name)) {
        app::TranslatedMessageDlg(Translate("Unable to create directory:") + "\r\n"
                + QDir(m_ctx.libraryFolder).filePath(name),
            app::TMsgDlgType::mtError, app::mbOK);
        return;
    }
    UpdateSamples();
    selectCategory(name);
}

void TFormLibrary::SpeedButton64Click() {
    const QString old = cmbSampleFolderNames->currentText();
    if (cmbSampleFolderNames->currentIndex() < 0) return;
    const auto answer
        = askText(Translate("Rename Category"), Translate("Specify new name") + ":", old);
    if (!answer) return;
    const QString name = answer->trimmed();
    // A change of case alone, such as "Trees" to "trees", is treated as no change.
    if (name.isEmpty() || name.toLower() == old.toLower() || !acceptCategoryName(name, old)) return;
    // Thumbnail jobs are stopped and awaited before the folder is renamed underneath them.
    m_loader->cancel();
    m_loader->waitForDone();
    if (!renameCategory(m_ctx.libraryFolder, old, name)) {
        app::TranslatedMessageDlg(Translate("Unable to rename file:") + "\r\n" + old,
            app::TMsgDlgType::mtError, app::mbOK);
        return;
    }
    // The old name is no longer listed, so UpdateSamples falls back to the first category before
    // selectCategory picks the new one.
    UpdateSamples();
    selectCategory(name);
}

void TFormLibrary::SpeedButton65Click() {
    const QString name = cmbSampleFolderNames->currentText();
    if (cmbSampleFolderNames->currentIndex() < 0) return;
    const int answer
        = app::TranslatedMessageDlg(Translate("Remove the category \"%s\"?").replace("%s", name),
            app::TMsgDlgType::mtConfirmation, app::mbYes | app::mbCancel);
    if (answer != app::mrYes) return;
    // Thumbnail work is stopped and awaited before the category folder is removed.
    m_loader->cancel();
    m_loader->waitForDone();
    removeCategory(m_ctx.libraryFolder, name);
    // Clearing the index leaves no name to remember, so the refill opens the first remaining
    // category.
    cmbSampleFolderNames->setCurrentIndex(-1);
    UpdateSamples();
}

} // namespace vst::tools
