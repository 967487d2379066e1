/*
 * Builds the black-and-white dialog and turns its controls into a BlackWhiteChoice. Each toggle
 * and each threshold edit calls updateControls. updateControls enables the threshold group only
 * for threshold dithering, disables the typed value while Auto is down, and enables OK only while
 * choice() gives a value. ask shows the dialog modally and returns that choice only on acceptance.
 */
#include "adjust/ui/BlackWhiteDialog.h"

#include "app/Translation.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vst::adjust {

using app::Translate;

TfrmConvertBW::TfrmConvertBW(QWidget* parent)
    : QDialog(parent) {
    setObjectName("TfrmConvertBW");
    setWindowTitle(Translate("Convert to Black and White"));
    auto* layout = new QVBoxLayout(this);
    auto* dithering = new QGroupBox(Translate("Dithering"));
    auto* radios = new QVBoxLayout(dithering);
    rbThreshold = new QRadioButton(Translate("Threshold"));
    rbOrdered = new QRadioButton(Translate("Ordered"));
    // Threshold dithering is the starting mode, so the threshold group starts enabled.
    rbThreshold->setChecked(true);
    radios->addWidget(rbThreshold);
    radios->addWidget(rbOrdered);
    layout->addWidget(dithering);
    grpThreshold = new QGroupBox(Translate("Threshold Options"));
    auto* row = new QHBoxLayout(grpThreshold);
    lblThreshold = new QLabel(Translate("Threshold"));
    edtThreshold = new QLineEdit();
    edtThreshold->setObjectName("edtThreshold");
    edtThreshold->setAccessibleName(Translate("Threshold"));
    btnAuto = new QPushButton(Translate("Auto"));
    btnAuto->setObjectName("btnAuto");
    btnAuto->setCheckable(true);
    row->addWidget(lblThreshold);
    row->addWidget(edtThreshold);
    row->addWidget(btnAuto);
    layout->addWidget(grpThreshold);
    auto* buttons = new QDialogButtonBox();
    btnOK = buttons->addButton(Translate("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(Translate("Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    for (QAbstractButton* b : { static_cast<QAbstractButton*>(rbThreshold),
             static_cast<QAbstractButton*>(rbOrdered), static_cast<QAbstractButton*>(btnAuto) })
        connect(b, &QAbstractButton::toggled, this, [this] { updateControls(); });
    connect(edtThreshold, &QLineEdit::textChanged, this, [this] { updateControls(); });
    // Runs once before showing, so the enabled states and OK already match the initial, empty
    // threshold text.
    updateControls();
}

// Ordered or Auto need no typed value, so the text is ignored in those cases. Otherwise the text
// must parse through thresholdFromText, and a failed parse gives none, which keeps OK disabled.
std::optional<BlackWhiteChoice> TfrmConvertBW::choice() const {
    BlackWhiteChoice c;
    c.ordered = rbOrdered->isChecked();
    c.autoThreshold = btnAuto->isChecked();
    if (c.ordered || c.autoThreshold) return c;
    const std::optional<int> t = thresholdFromText(edtThreshold->text());
    if (!t) return std::nullopt;
    c.threshold = *t;
    return c;
}

void TfrmConvertBW::updateControls() {
    grpThreshold->setEnabled(rbThreshold->isChecked());
    lblThreshold->setEnabled(!btnAuto->isChecked());
    edtThreshold->setEnabled(!btnAuto->isChecked());
    btnOK->setEnabled(choice().has_value());
}

// Reject or closing the window gives none; only Accepted returns the controls' choice.
std::optional<BlackWhiteChoice> TfrmConvertBW::ask(QWidget* parent) {
    TfrmConvertBW dialog(parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.choice();
}

} // namespace vst::adjust
