// The password dialog shared by Encrypt and Decrypt.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vst::dialogs {

/// One instance for the whole run. `Tag` is 0 at each showing and 1 after a valid "OK".
class TFormEncrypt : public QDialog {
public:
    explicit TFormEncrypt(QWidget* parent = nullptr);

    /// Sets the dialog up for encryption (with the export warning) or decryption, clears the
    /// password and Tag.
    void prepare(bool encrypt);
    /// "OK": refuses a password of blanks only with a warning, else Tag := 1 and closes.
    void Button1Click();
    /// The password as typed (not trimmed).
    QString password() const;

    int Tag = 0;
    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QLabel* Label2 = nullptr; ///< the export warning, for encryption only
    QLabel* Label3 = nullptr; ///< what the encryption is

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace vst::dialogs
