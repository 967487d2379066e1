/*
 * Builds and runs the preset text dialog. The constructor stacks a wrapped label, the memo and a
 * right-aligned OK/Cancel row in layouts. ShowModal calls FormShow, which sets the translated
 * texts with strCurrAICategoryName put into the label and resets Tag, then runs exec and returns
 * Tag. Callers set strCurrAICategoryName, and may fill Memo1, before ShowModal, and read
 * presetText after it returns.
 */
#include "TformAIPresetContent.h"

#include "app/Translation.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace vst::ai::ui {

using app::Translate;

TformAIPresetContent::TformAIPresetContent(QWidget* parent)
    : QDialog(parent)
    , Label1(new QLabel(this))
    , Memo1(new QPlainTextEdit(this))
    , Button1(new QPushButton(this))
    , Button2(new QPushButton(this)) {
    setObjectName("formAIPresetContent");
    resize(520, 320);
    Label1->setWordWrap(true);
    Memo1->setObjectName("Memo1");
    Memo1->setAccessibleName("Memo1");
    Button1->setObjectName("Button1");
    Button2->setObjectName("Button2");
    Button1->setDefault(true);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    // Stretch factor 1 gives the memo all the extra height when the dialog is resized.
    layout->addWidget(Memo1, 1);
    layout->addLayout(buttons);
    // OK sets Tag before accept; Cancel and closing the window only reject, so Tag stays 0.
    connect(Button1, &QPushButton::clicked, this, [this] {
        Tag = 1;
        accept();
    });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void TformAIPresetContent::FormShow() {
    setWindowTitle(Translate("AI Presets"));
    Button1->setText(Translate("OK"));
    Button2->setText(Translate("Cancel"));
    Label1->setText(Translate("Write the presets here, one per line. A preset is a description "
                              "of how \"%s\" should be recolored.")
                        .replace("%s", strCurrAICategoryName)
        + "\n" + Translate("Only English language accepted!"));
    Tag = 0;
}

int TformAIPresetContent::ShowModal() {
    FormShow();
    // The zero-delay timer fires onShown only once exec's loop is running and the dialog is
    // visible.
    if (onShown) QTimer::singleShot(0, this, [this] { onShown(*this); });
    exec();
    return Tag;
}

QString TformAIPresetContent::presetText() const {
    // The memo separates lines with LF, and each LF becomes CR LF, so "a\nb" returns "a\r\nb"; a
    // trailing newline gives a trailing CR LF.
    return Memo1->toPlainText().replace('\n', "\r\n");
}

} // namespace vst::ai::ui
