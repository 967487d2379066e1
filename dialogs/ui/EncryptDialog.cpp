/*
 * Builds a password dialog whose layout is made once in the constructor and whose texts are set by
 * prepare before each showing, for either encrypting or decrypting. prepare resets Tag to 0 and
 * empties the password. OK sets Tag to 1 and accepts, but only when the password holds something
 * besides blanks. Cancel rejects and leaves Tag at 0. The caller reads Tag and password() after
 * the modal run.
 */
#include "dialogs/ui/EncryptDialog.h"

#include "app/Translation.h"
#include "app/ui/MessageDlg.h"
#include "dialogs/ui/NamedWidget.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vst::dialogs {

using app::Translate;

TFormEncrypt::TFormEncrypt(QWidget* parent)
    : QDialog(parent) {
    setObjectName("TFormEncrypt");
    setMinimumWidth(420);
    Label1 = named<QLabel>("Label1");
    Edit1 = named<QLineEdit>("Edit1");
    Edit1->setEchoMode(QLineEdit::Password);
    Button1 = named<QPushButton>("Button1");
    Button2 = named<QPushButton>("Button2");
    // Enter in the password box presses OK, which still goes through the blank-password check.
    Button1->setDefault(true);
    Label2 = named<QLabel>("Label2");
    Label3 = named<QLabel>("Label3");
    for (QLabel* l : { Label2, Label3 })
        l->setWordWrap(true);
    auto* grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0, 1, 3);
    grid->addWidget(Edit1, 1, 0, 1, 3);
    grid->addWidget(Label3, 2, 0, 1, 3);
    grid->setColumnStretch(0, 1);
    grid->addWidget(Button1, 3, 1);
    grid->addWidget(Button2, 3, 2);
    grid->addWidget(Label2, 4, 0, 1, 3);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { reject(); });
}

void TFormEncrypt::prepare(bool encrypt) {
    setWindowTitle(Translate(encrypt ? "Encrypt Image" : "Decrypt Image"));
    Label1->setText(Translate("Specify a password:"));
    Label2->setText(Translate("Warning: if you will export the image, please choose a lossless "
                              "format and in full rgb color spaces (no palette).")
        + " "
        + Translate("If you use a lossy format such as JPEG, or a limited color format, such as "
                    "GIF, you will not be able to decrypt the image."));
    Label3->setText(Translate("The pixels are encrypted with ChaCha20 under a key derived from "
                              "the password with PBKDF2-HMAC-SHA256; a wrong password is "
                              "detected."));
    // The export warning stays in the layout but is hidden for decryption, and adjustSize below
    // shrinks the dialog to match.
    Label2->setVisible(encrypt);
    Button1->setText(Translate("OK"));
    Button2->setText(Translate("Cancel"));
    Edit1->clear();
    Tag = 0;
    adjustSize();
}

void TFormEncrypt::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Focus is set after the base handler, so typing goes to the password each time the dialog
    // appears.
    Edit1->setFocus();
}

QString TFormEncrypt::password() const {
    return Edit1->text();
}

void TFormEncrypt::Button1Click() {
    // Only this check trims: a password of " a " passes, and password() returns it with its
    // spaces.
    if (Edit1->text().trimmed().isEmpty()) {
        app::TranslatedMessageDlg(
            Translate("Please specify a password!"), app::TMsgDlgType::mtWarning, app::mbOK);
        return;
    }
    Tag = 1;
    accept();
}

} // namespace vst::dialogs
