/*
 * Edits two preset files as parallel lists: one of names, shown in lbPresetNames, and one of
 * effect texts, kept in PresetsData. FormShow reloads both files every time the dialog is shown,
 * and FormClose writes both back from done(), which every close passes through. Add and Edit open
 * the previews dialog on the sample photo through the runPreviews hook, and names are asked
 * through askText; both hooks can be replaced.
 */
#include "adjust/ui/PresetEditor.h"

#include "adjust/ui/PresetListLayout.h"
#include "app/Translation.h"
#include "app/ui/MessageDlg.h"
#include "io/ImageIO.h"

#include <QDir>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace vst::adjust {

using app::Translate;

TFormPresetEditor::TFormPresetEditor(QString folder, QString samplePhoto, QWidget* parent)
    : QDialog(parent)
    , m_folder(std::move(folder))
    , m_samplePhoto(std::move(samplePhoto)) {
    setObjectName("TFormPresetEditor");
    // The helper creates the label, the list and the four buttons through these pointers; Close is
    // added afterwards at the end of the row.
    const PresetListLayout layout = makePresetListLayout(
        *this, Label2, lbPresetNames, { &Button1, &Button3, &Button4, &Button5 });
    Button2 = new QPushButton();
    layout.buttons->addWidget(Button2);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
    connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });
    connect(Button2, &QPushButton::clicked, this, &QDialog::accept);
    connect(lbPresetNames, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
    askText = [this](const QString& title, const QString& prompt, const QString& text) {
        bool ok = false;
        const QString answer
            = QInputDialog::getText(this, title, prompt, QLineEdit::Normal, text, &ok);
        // Cancelling the input box returns nullopt, which callers treat as "do nothing".
        return ok ? std::optional(answer) : std::nullopt;
    };
    runPreviews = [this](const ie::Bitmap& picture, const PreviewsRequest& request) {
        PreviewsDialog dialog(picture, request, this);
        dialog.exec();
        // Only Tag 1 yields an effect; any other outcome counts as Cancel.
        return dialog.Tag == 1 ? std::optional(dialog.effect()) : std::nullopt;
    };
    resize(420, 360);
}

void TFormPresetEditor::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

// accept and reject both go through done, so the files are written whichever way the dialog
// closes.
void TFormPresetEditor::done(int result) {
    FormClose();
    QDialog::done(result);
}

void TFormPresetEditor::FormShow() {
    setWindowTitle(Translate("Presets Editor"));
    Label2->setText(Translate("Presets") + ":");
    Button1->setText(Translate("Add"));
    Button3->setText(Translate("Remove"));
    Button4->setText(Translate("Edit") + "...");
    Button5->setText(Translate("Rename") + "...");
    Button2->setText(Translate("Close"));
    const QDir dir(m_folder);
    // When reading yields nothing, PresetsData keeps what it held before.
    if (auto data = readPresetLines(dir.filePath(kPresetsDataFile))) PresetsData = *data;
    lbPresetNames->clear();
    if (auto names = readPresetLines(dir.filePath(kPresetsNamesFile)))
        lbPresetNames->addItems(*names);
    UpdateButtons();
}

void TFormPresetEditor::FormClose() {
    QStringList names;
    for (int i = 0; i < lbPresetNames->count(); ++i)
        names << lbPresetNames->item(i)->text();
    // A failed write is reported, but the dialog closes anyway.
    try {
        const QDir dir(m_folder);
        writePresetLines(dir.filePath(kPresetsDataFile), PresetsData);
        writePresetLines(dir.filePath(kPresetsNamesFile), names);
    } catch (const std::exception& e) {
        app::TranslatedMessageDlg(
            QString::fromUtf8(e.what()), app::TMsgDlgType::mtError, app::mbOK);
    }
}

void TFormPresetEditor::UpdateButtons() {
    const bool selected = lbPresetNames->currentRow() >= 0;
    Button3->setEnabled(selected);
    Button4->setEnabled(selected);
    Button5->setEnabled(selected);
}

std::optional<ie::ImageEffect> TFormPresetEditor::compose(std::optional<ie::ImageEffect> initial) {
    ie::Bitmap photo;
    try {
        // The sample photo is loaded again on each use; a failure cancels the edit.
        photo = ie::io::loadImage(m_samplePhoto.toStdString()).bitmap;
    } catch (const std::exception&) {
        return std::nullopt; // no sample photo: nothing is added or changed
    }
    std::vector<ie::EffectOp> pages;
    for (int op = ie::kEffectOpFirst; op <= ie::kEffectOpLast; ++op)
        pages.push_back(ie::EffectOp(op));
    // Reset goes back to the values the preset opened with (the defaults for a new one).
    PreviewsRequest request { pages, 0,
        PreviewsParam::prppDefaultLockPreview | PreviewsParam::prppShowResetButton,
        std::move(initial) };
    return runPreviews(photo, request);
}

void TFormPresetEditor::Button1Click() {
    const auto name
        = askText(Translate("New Preset"), Translate("Specify the name of preset:"), {});
    // Cancelling either the name or the previews adds nothing, and the name and the data are then
    // appended together so the lists stay parallel.
    if (!name) return;
    const auto effect = compose(std::nullopt);
    if (!effect) return;
    lbPresetNames->addItem(*name);
    PresetsData << QString::fromStdString(effect->AsString());
    UpdateButtons();
}

void TFormPresetEditor::Button3Click() {
    const int i = lbPresetNames->currentRow();
    if (i < 0) return;
    // takeItem hands the item over to the caller, so it is deleted here.
    delete lbPresetNames->takeItem(i);
    // The guard covers a data list that is shorter than the names list.
    if (i < PresetsData.size()) PresetsData.removeAt(i);
    UpdateButtons();
}

void TFormPresetEditor::Button4Click() {
    const int i = lbPresetNames->currentRow();
    // Editing needs a data entry at the same index as the selected name.
    if (i < 0 || i >= PresetsData.size()) return;
    std::optional<ie::ImageEffect> initial;
    try {
        initial = ie::ImageEffect::fromString(PresetsData[i].toStdString());
    } catch (const std::exception& e) {
        app::TranslatedMessageDlg(
            QString::fromUtf8(e.what()), app::TMsgDlgType::mtError, app::mbOK);
        return;
    }
    // A cancelled previews dialog keeps the old text.
    if (const auto effect = compose(initial))
        PresetsData[i] = QString::fromStdString(effect->AsString());
}

void TFormPresetEditor::Button5Click() {
    QListWidgetItem* item = lbPresetNames->currentItem();
    if (!item) return;
    if (const auto name
        = askText(Translate("Preset"), Translate("Specify the name of preset:"), item->text()))
        item->setText(*name);
}

} // namespace vst::adjust
