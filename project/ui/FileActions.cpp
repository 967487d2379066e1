// The file commands' shared part: the folder-and-format dialog prepared for each mode, the
// rewrite question and the export options read from the dialog.
#include "project/ui/FileActions.h"

#include "app/OptionFields.h"
#include "app/Translation.h"
#include "app/ui/MessageDlg.h"
#include "document/Document.h"
#include "project/ProjectExport.h"
#include "project/ui/EditorTabs.h"
#include "project/ui/FolderAndFormatSelection.h"
#include "project/ui/VariantView.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QToolButton>

namespace vst::project {

using app::Translate;

namespace {

// Only the target's file name goes into the question, not its folder, and %s is replaced after
// translation so translated texts keep the placeholder; the raw dialog result is returned for the
// two callers to map.
int askRewriteWith(const QString& target, app::TMsgDlgButtons buttons) {
    return app::TranslatedMessageDlg(Translate("File \"%s\" already exists. Rewrite?")
                                         .replace("%s", QFileInfo(target).fileName()),
        app::TMsgDlgType::mtConfirmation, buttons);
}

double numberIn(const QLineEdit* edit) {
    return edit->text().trimmed().toDouble();
}

} // namespace

// Only Yes counts as consent; No, or closing the dialog, is a refusal.
bool askRewrite(const QString& target) {
    return askRewriteWith(target, app::mbYes | app::mbNo) == app::mrYes;
}

// Any result other than Yes, Yes to All or No to All, such as closing the dialog, falls to No, so
// this one target is skipped and the batch goes on.
OverwriteAnswer askRewriteInBatch(const QString& target) {
    switch (askRewriteWith(target, app::mbYes | app::mbNo | app::mbNoToAll | app::mbYesToAll)) {
    case app::mrYes:
        return OverwriteAnswer::Yes;
    case app::mrYesToAll:
        return OverwriteAnswer::YesToAll;
    case app::mrNoToAll:
        return OverwriteAnswer::NoToAll;
    default:
        return OverwriteAnswer::No;
    }
}

// The QObject parent is the dialog parent, so these actions are deleted with that widget; the
// std::function members below get working defaults, which tests replace after construction.
FileActions::FileActions(FileActionsContext context, QWidget* dialogParent)
    : QObject(dialogParent)
    , m_ctx(std::move(context))
    , m_dialogParent(dialogParent) {
    // The exec result is ignored: callers read the dialog's Tag, which only Button2Click sets to
    // 1.
    showFolderDialog = [](TFormFolderAndFormatSelection& dialog) { dialog.exec(); };
    // Starts in `folder` and lists images and .vstl projects first, with All files as the second
    // filter; an empty list means the user cancelled.
    askPlaceFiles = [this](const QString& folder) {
        return QFileDialog::getOpenFileNames(m_dialogParent, Translate("Open and Place"), folder,
            Translate("Images and projects")
                + " (*.jpg *.jpeg *.png *.bmp *.tif *.tiff *.gif "
                  "*.webp *.tga *.pcx *.psd *.heic *.avif *.jp2 "
                  "*.vstl);;"
                + Translate("All files") + " (*)");
    };
    // Detached, so the program runs without blocking the UI; the return value only says whether it
    // started.
    startProgram = [](const QString& program, const QStringList& arguments) {
        return QProcess::startDetached(program, arguments);
    };
    applicationsFolder = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
}

QString FileActions::formatParamsFile() const {
    return QDir(m_ctx.applicationData).filePath("formatparams.dt");
}

// Built on first use and then kept, so the folder, the ticked boxes and the format parameters
// carry over between commands; the remembered extension is applied only here, at creation.
TFormFolderAndFormatSelection& FileActions::folderDialog() {
    if (!m_dialog) {
        m_dialog = new TFormFolderAndFormatSelection(m_dialogParent);
        m_dialog->selectExtension(m_ctx.fields->fSaveFile_RecentExtension);
    }
    return *m_dialog;
}

// A null action is skipped, yet the result still reports whether the tag means success (1).
bool FileActions::setTag(QAction* action, int tag) const {
    if (action) action->setProperty("Tag", tag);
    return tag == 1;
}

// The exception text is shown as it is, in a single OK error box.
void FileActions::showError(const std::exception& e) const {
    app::TranslatedMessageDlg(
        QString::fromStdString(e.what()), app::TMsgDlgType::mtError, app::mbOK);
}

// Fallback order: the remembered save folder if it still exists, then the active photo's folder,
// then home; e.g. a remembered folder deleted since the last run falls through to the photo's
// folder.
QString FileActions::startFolder() const {
    const QString& recent = m_ctx.fields->fSaveFile_RecentFolder;
    if (!recent.isEmpty() && QDir(recent).exists()) return recent;
    // Before any folder was chosen, start where the photo came from rather than at the root.
    if (const VariantView* view = m_ctx.tabs->ActiveImageEnView()) {
        const QString file = view->fileNameOrProposed();
        const QFileInfo info(file);
        // Only the folder has to exist, not the file, so the proposed name of an unsaved copy
        // still gives a starting folder.
        if (!file.isEmpty() && info.absoluteDir().exists()) return info.absolutePath();
    }
    return QDir::homePath();
}

// Runs before each show, so every panel's visibility is set fresh and nothing hidden by the
// previous mode stays hidden; the folder is reset to startFolder each time.
void FileActions::prepareCommon(const QString& fileName, bool fileNameShown, bool keepBothShown) {
    TFormFolderAndFormatSelection& d = folderDialog();
    d.setFolder(startFolder());
    d.EdFileName->setText(fileName);
    d.PanFileName->setVisible(fileNameShown);
    d.PanFormat->setVisible(true);
    d.Panel3->setVisible(keepBothShown);
}

// True only when the user confirmed with OK; only then are the folder remembered and the settings
// saved.
bool FileActions::confirmedProjectFolder(const QString& fileName, bool batch) {
    TFormFolderAndFormatSelection& d = folderDialog();
    // One project asks for its name; a batch names each project after its tab and may keep both.
    prepareCommon(fileName, !batch, batch);
    d.ChDefaultVariants->setChecked(true);
    // Project mode shows the native format instead of image formats and hides the parameters
    // panel, so UpdateOkButton checks neither the variant boxes nor the size fields.
    d.cmbImageFormats->setVisible(false);
    d.cmbNativeFormat->setVisible(true);
    d.PanParameters->setVisible(false);
    // Cleared before showing so that a 1 left from an earlier use cannot count as a confirmation,
    // even with a test driver that never triggers FormShow.
    d.Tag = 0;
    showFolderDialog(d);
    if (d.Tag != 1) return false;
    m_ctx.fields->fSaveFile_RecentFolder = d.folder();
    if (m_ctx.saveSettings) m_ctx.saveSettings();
    return true;
}

// The size fields start at the active canvas size (0 x 0 for an empty layer stack), with No Change
// ticked, pixels chosen, the link off and both variant kinds ticked; ActualBitmapWidth and
// ActualBitmapHeight feed the px reset and the proportional sizing.
void FileActions::prepareExport(const VariantView& view) {
    TFormFolderAndFormatSelection& d = folderDialog();
    d.cmbImageFormats->setVisible(true);
    d.cmbNativeFormat->setVisible(false);
    d.PanParameters->setVisible(true);
    const ie::LayerStack& layers = view.document().layers();
    const int width = layers.isEmpty() ? 0 : layers.canvasWidth();
    const int height = layers.isEmpty() ? 0 : layers.canvasHeight();
    d.chSizeDontChange->setChecked(true);
    d.EdWidth->setText(QString::number(width));
    d.EdHeight->setText(QString::number(height));
    d.cmbSizeType->setCurrentIndex(0);
    d.btnLink->setChecked(false);
    d.ChDefaultVariants->setChecked(true);
    d.ChOtherVariants->setChecked(true);
    d.ActualBitmapWidth = width;
    d.ActualBitmapHeight = height;
    // Called by hand because setChecked does not emit clicked, and the size controls would
    // otherwise keep their old enabled state.
    d.chSizeDontChangeClick();
    // The parameters saved by the last confirmed export replace the current ones; without the
    // file, or when it fails to load, the parameters kept from this run stay.
    if (QFileInfo::exists(formatParamsFile())) {
        try {
            d.ImageEnIO1 = ie::io::FormatParams::loadFromFile(formatParamsFile().toStdString());
        } catch (const std::exception&) {
            // A damaged parameter file keeps the parameters of this run; the next confirmed
            // export writes it anew.
        }
    }
}

// Without an active view nothing is shown and the answer is false. The proposed name is the view
// file's complete base name, e.g. "/pics/photo.v2.jpg" gives "photo.v2"; an unnamed view gives an
// empty field, which keeps OK disabled while the name panel is shown.
bool FileActions::confirmedExport(bool fileNameShown, bool keepBothShown) {
    const VariantView* view = m_ctx.tabs->ActiveImageEnView();
    if (!view) return false;
    TFormFolderAndFormatSelection& d = folderDialog();
    prepareCommon(QFileInfo(view->TheFileName).completeBaseName(), fileNameShown, keepBothShown);
    prepareExport(*view);
    d.Tag = 0;
    showFolderDialog(d);
    if (d.Tag != 1) return false;
    storeExportChoices();
    return true;
}

// Remembers the folder and extension and writes the parameter file, then saves the settings even
// if that write failed.
void FileActions::storeExportChoices() {
    TFormFolderAndFormatSelection& d = folderDialog();
    m_ctx.fields->fSaveFile_RecentFolder = d.folder();
    m_ctx.fields->fSaveFile_RecentExtension = d.selectedExtension();
    try {
        d.ImageEnIO1.saveToFile(formatParamsFile().toStdString());
    } catch (const std::exception&) {
        // The export goes on; only the parameters of the next run are lost.
    }
    if (m_ctx.saveSettings) m_ctx.saveSettings();
}

// Reads m_dialog directly, so call it only after confirmedExport has created and confirmed the
// dialog. Width and height are doubles because they may be percentages (sizeType 1) as well as
// pixels (0).
ExportOptions FileActions::exportOptions() const {
    const TFormFolderAndFormatSelection& d = *m_dialog;
    ExportOptions o;
    o.folder = d.folder().toStdString();
    o.baseName = baseNameOf(d.EdFileName->text()).toStdString();
    o.extension = d.selectedExtension().toStdString();
    o.defaultVariant = d.ChDefaultVariants->isChecked();
    o.otherVariants = d.ChOtherVariants->isChecked();
    o.keepSize = d.chSizeDontChange->isChecked();
    o.sizeType = d.cmbSizeType->currentIndex();
    o.width = numberIn(d.EdWidth);
    o.height = numberIn(d.EdHeight);
    o.params = d.ImageEnIO1;
    // Keep-both counts only while its panel is shown, so a box left ticked by an earlier batch
    // export has no effect on Export As.
    o.keepBoth = !d.Panel3->isHidden() && d.CheckBox1->isChecked();
    return o;
}

} // namespace vst::project
