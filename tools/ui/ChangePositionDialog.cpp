/*
 * Builds the Change Position dialog: X and Y line edits in a form, with OK and Cancel below. Each
 * edit change rechecks both texts with EditsHaveCorrectNumericValues, and OK is enabled only when
 * it accepts them. OK sets Tag to 1 before accepting; Cancel rejects and leaves Tag at 0.
 */
#include "tools/ui/ChangePositionDialog.h"

#include "app/Translation.h"
#include "tools/geometry/LayerTransforms.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace vst::tools {

using app::Translate;

TfrmChangePosition::TfrmChangePosition(QWidget* parent)
    : QDialog(parent) {
    setObjectName("frmChangePosition");
    setWindowTitle(Translate("Change Position"));
    auto* form = new QFormLayout(this);
    edtX = new QLineEdit(this);
    edtX->setObjectName("edtX");
    edtX->setAccessibleName("X");
    edtY = new QLineEdit(this);
    edtY->setObjectName("edtY");
    edtY->setAccessibleName("Y");
    form->addRow("X:", edtX);
    form->addRow("Y:", edtY);
    btnOK = new QPushButton(Translate("OK"), this);
    btnOK->setObjectName("btnOK");
    btnOK->setDefault(true);
    btnCancel = new QPushButton(Translate("Cancel"), this);
    btnCancel->setObjectName("btnCancel");
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    form->addRow(buttons);
    connect(edtX, &QLineEdit::textChanged, this, [this] { updateOK(); });
    connect(edtY, &QLineEdit::textChanged, this, [this] { updateOK(); });
    connect(btnOK, &QPushButton::clicked, this, [this] {
        // Tag is set before accept(), so it already reads 1 when the dialog returns.
        Tag = 1;
        accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Running the check once after the connections makes OK's state match the initially empty
    // edits.
    updateOK();
}

void TfrmChangePosition::updateOK() {
    btnOK->setEnabled(EditsHaveCorrectNumericValues(edtX->text(), edtY->text()));
}

} // namespace vst::tools
