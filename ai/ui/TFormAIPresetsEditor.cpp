/*
 * Lists the AI preset categories found in a folder and changes their files directly. Add asks for
 * a name, checks it, lets the content dialog fill in the presets and writes a new file; Remove
 * deletes a file after confirmation; Edit loads a file into the content dialog and writes it back,
 * asking first when presets were taken out; Rename renames the file. The list is read from the
 * folder on each show, and after each action Remove, Edit and Rename are enabled only while a
 * category is selected.
 */
#include "TFormAIPresetsEditor.h"

#include "ai/AIPresets.h"
#include "app/Translation.h"
#include "app/ui/MessageDlg.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace vst::ai::ui {

using app::Translate;

namespace {
void warn(const QString& text) {
    app::TranslatedMessageDlg(text, app::TMsgDlgType::mtWarning, app::mbOK);
}
bool confirmed(const QString& question) {
    return app::TranslatedMessageDlg(
               question, app::TMsgDlgType::mtConfirmation, app::mbYes | app::mbNo)
        == app::mrYes;
}
} // namespace

TFormAIPresetsEditor::TFormAIPresetsEditor(QString folder, QWidget* parent)
    : QDialog(parent)
    , lblPresetNames(new QLabel(this))
    , lbPresetNames(new QListWidget(this))
    , Button1(new QPushButton(this))
    , Button3(new QPushButton(this))
    , Button4(new QPushButton(this))
    , Button5(new QPushButton(this))
    , Button2(new QPushButton(this))
    , formAIPresetContent(new TformAIPresetContent(this))
    , m_folder(std::move(folder)) {
    setObjectName("FormAIPresetsEditor");
    resize(420, 320);
    lbPresetNames->setObjectName("lbPresetNames");
    lbPresetNames->setAccessibleName("lbPresetNames");
    const std::pair<QPushButton*, const char*> named[]
        = { { Button1, "Button1" }, { Button3, "Button3" }, { Button4, "Button4" },
              { Button5, "Button5" }, { Button2, "Button2" } };
    auto* buttons = new QVBoxLayout();
    for (const auto& [button, name] : named) {
        button->setObjectName(name);
        // No button is auto-default, so Enter in the list presses none of them.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    // The stretch goes before Close (index 4), so Close sits apart at the bottom of the column.
    buttons->insertStretch(4, 1);
    auto* row = new QHBoxLayout();
    row->addWidget(lbPresetNames, 1);
    row->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblPresetNames);
    layout->addLayout(row, 1);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
    connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });
    connect(Button2, &QPushButton::clicked, this, &QDialog::accept);
    connect(lbPresetNames, &QListWidget::currentRowChanged, this, [this] { lbPresetNamesClick(); });
    // The default name input, which tests replace; Cancel yields no value, while OK hands whatever
    // was typed to acceptedName.
    askName = [this](const QString& title, const QString& prompt, const QString& text) {
        bool ok = false;
        const QString answer
            = QInputDialog::getText(this, title, prompt, QLineEdit::Normal, text, &ok);
        return ok ? std::optional(answer) : std::nullopt;
    };
}

void TFormAIPresetsEditor::FormShow() {
    setWindowTitle(Translate("AI Presets Editor"));
    lblPresetNames->setText(Translate("AI Preset Categories") + ":");
    Button1->setText(Translate("Add"));
    Button3->setText(Translate("Remove"));
    Button4->setText(Translate("Edit") + "...");
    Button5->setText(Translate("Rename") + "...");
    Button2->setText(Translate("Close"));
    lbPresetNames->clear();
    lbPresetNames->addItems(aiPresetCategoryNames(m_folder));
    updateButtons();
}

int TFormAIPresetsEditor::ShowModal() {
    FormShow();
    // Queued with a zero timer, so the hook runs only once exec's event loop has the dialog up.
    if (onShown) QTimer::singleShot(0, this, [this] { onShown(*this); });
    return exec();
}

void TFormAIPresetsEditor::updateButtons() {
    const bool selected = lbPresetNames->currentItem() != nullptr;
    for (QPushButton* b : { Button3, Button4, Button5 })
        b->setEnabled(selected);
}

void TFormAIPresetsEditor::lbPresetNamesClick() {
    updateButtons();
}

QString TFormAIPresetsEditor::selectedName() const {
    const QListWidgetItem* item = lbPresetNames->currentItem();
    return item ? item->text() : QString();
}

QString TFormAIPresetsEditor::namePrompt() {
    return Translate("Specify new name") + ":\n"
        + Translate("In fact, you need to specify what object must be found on photo (examples: "
                    "Face,  Sky)")
        + ":\n" + Translate("Only English language accepted!");
}

bool TFormAIPresetsEditor::acceptedName(const QString& name, const QString& oldName) {
    switch (checkAIPresetName(m_folder, name, oldName)) {
    case AIPresetNameCheck::Accepted:
        return true;
    case AIPresetNameCheck::Blank:
        warn(Translate("The name cannot be empty."));
        return false;
    case AIPresetNameCheck::ForbiddenCharacter:
        warn(Translate("The name cannot contain the following characters: < > : \" / \\ | ? *"));
        return false;
    case AIPresetNameCheck::Taken:
        warn(Translate("Category with the same name already exists. Please enter another name."));
        return false;
    }
    // Reached only for a result outside the listed cases.
    return false;
}

void TFormAIPresetsEditor::Button1Click() {
    const auto name = askName(Translate("New Category"), namePrompt(), QString());
    // A cancelled box or a refused name writes nothing.
    if (!name || !acceptedName(*name, {})) {
        updateButtons();
        return;
    }
    formAIPresetContent->strCurrAICategoryName = *name;
    formAIPresetContent->Memo1->clear();
    // Only OK (1) in the content dialog writes the file; otherwise the new category is dropped
    // unsaved.
    if (formAIPresetContent->ShowModal() != 1) return;
    try {
        // The folder may not exist before the first category is added.
        QDir().mkpath(m_folder);
        writeAIPresetText(aiPresetFile(m_folder, *name), formAIPresetContent->presetText());
    } catch (const std::exception& e) {
        warn(QString::fromUtf8(e.what()));
        return;
    }
    lbPresetNames->addItem(*name);
    // Selecting the new item also enables Remove, Edit and Rename.
    lbPresetNames->setCurrentRow(lbPresetNames->count() - 1);
    updateButtons();
}

void TFormAIPresetsEditor::Button3Click() {
    const QString name = selectedName();
    if (name.isEmpty()) return;
    const QString question = Translate("Remove the AI preset category \"%s\" with all its presets?")
                                 .replace("%s", name);
    // The item goes only when the user agreed and the file was really removed; a failed removal
    // keeps it listed.
    if (confirmed(question) && QFile::remove(aiPresetFile(m_folder, name)))
        delete lbPresetNames->takeItem(lbPresetNames->currentRow());
    updateButtons();
}

void TFormAIPresetsEditor::Button4Click() {
    const QString name = selectedName();
    const QString file = aiPresetFile(m_folder, name);
    if (name.isEmpty() || !QFile::exists(file)) {
        updateButtons();
        return;
    }
    // The memo shows the file's stored lines one per line.
    formAIPresetContent->Memo1->setPlainText(readAIPresetLines(file).join("\n"));
    formAIPresetContent->strCurrAICategoryName = name;
    if (formAIPresetContent->ShowModal() == 1) {
        const QString after = formAIPresetContent->presetText();
        // Taking out presets loses them: ask first when lines went away.
        const QStringList now = after.split("\r\n");
        const QStringList old = readAIPresetLines(file);
        const bool removes = std::any_of(old.begin(), old.end(),
            [&](const QString& line) { return !line.trimmed().isEmpty() && !now.contains(line); });
        if (!removes
            || confirmed(Translate("Some presets of \"%s\" were removed. Save the "
                                   "category without them?")
                             .replace("%s", name))) {
            try {
                writeAIPresetText(file, after);
            } catch (const std::exception& e) {
                warn(QString::fromUtf8(e.what()));
            }
        }
    }
    updateButtons();
}

void TFormAIPresetsEditor::Button5Click() {
    const QString name = selectedName();
    if (name.isEmpty() || !QFile::exists(aiPresetFile(m_folder, name))) return;
    const auto newName = askName(Translate("Rename Category"), namePrompt(), name);
    // Keeping the same name does nothing.
    if (!newName || *newName == name || !acceptedName(*newName, name)) {
        updateButtons();
        return;
    }
    // The list shows the new name only when the file rename succeeded.
    if (QFile::rename(aiPresetFile(m_folder, name), aiPresetFile(m_folder, *newName)))
        lbPresetNames->currentItem()->setText(*newName);
    updateButtons();
}

} // namespace vst::ai::ui
