/*
 * Shows and runs the API key dialog. LinkLabel opens its own text as a URL when the mouse is
 * released on it, and underlines itself while the mouse is over it. TFormAPIKey places its widgets
 * by fixed geometry in the constructor. FormShow must run before exec, because it sets the
 * translated texts, loads the stored key and resets Tag. ActionAI_APIKeyExecute reads the stored
 * key, runs the dialog modally, and after OK (Tag 1) hands the typed text to applyApiKey; if that
 * throws, it shows the message in a warning box and returns false.
 */
#include "TFormAPIKey.h"

#include "ai/ApiKeyStore.h"
#include "app/Translation.h"
#include "app/ui/MessageDlg.h"

#include <QDesktopServices>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

namespace vst::ai::ui {

using vst::app::Translate;

LinkLabel::LinkLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent) {
    setCursor(Qt::PointingHandCursor);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, QColor(31, 198, 243));
    setPalette(p);
}

void LinkLabel::setUnderlined(bool on) {
    QFont f = font();
    f.setUnderline(on);
    setFont(f);
}

void LinkLabel::enterEvent(QEnterEvent* event) {
    setUnderlined(true);
    QLabel::enterEvent(event);
}

void LinkLabel::leaveEvent(QEvent* event) {
    setUnderlined(false);
    QLabel::leaveEvent(event);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    // The label's own text is used as the address, so changing the label text changes what opens;
    // the base class still handles the release afterwards.
    QDesktopServices::openUrl(QUrl(text()));
    QLabel::mouseReleaseEvent(event);
}

TFormAPIKey::TFormAPIKey(QWidget* parent)
    : QDialog(parent)
    , Label1(new QLabel(this))
    , lblURL(new LinkLabel(QString::fromLatin1(kAccountPage), this))
    , Label2(new QLabel(this))
    , Edit1(new QLineEdit(this))
    , btGo(new QPushButton(this))
    , btClose(new QPushButton(this)) {
    setObjectName("FormAPIKey");
    // There is no layout: every rectangle below is absolute and fits inside this fixed 437 by 163
    // area, so moving or widening one widget means checking the others against that bound.
    setFixedSize(437, 163);
    Label1->setGeometry(16, 12, 405, 20);
    lblURL->setGeometry(16, 34, 405, 20);
    Label2->setGeometry(16, 70, 405, 20);
    Edit1->setGeometry(16, 92, 405, 24);
    btGo->setGeometry(250, 128, 80, 26);
    btClose->setGeometry(341, 128, 80, 26);
    Edit1->setObjectName("Edit1");
    btGo->setObjectName("btGo");
    btClose->setObjectName("btClose");
    // As the default button, OK is pressed by Return through QDialog; keyPressEvent also routes
    // Return and Enter to btGoClick itself.
    btGo->setDefault(true);
    connect(btGo, &QPushButton::clicked, this, [this] { btGoClick(); });
    connect(btClose, &QPushButton::clicked, this, [this] { btCloseClick(); });
}

void TFormAPIKey::FormShow(const QString& storedKey) {
    setWindowTitle(Translate("API Key"));
    Label1->setText(Translate("To obtain an API key, you need to create an account here:"));
    Label2->setText(Translate("API Key") + ":");
    btGo->setText(Translate("OK"));
    btClose->setText(Translate("Cancel"));
    Edit1->setText(storedKey);
    // Tag is reset on each showing so that an earlier OK cannot carry over; only btGoClick sets it
    // to 1.
    Tag = 0;
}

void TFormAPIKey::btGoClick() {
    Tag = 1;
    accept();
}

void TFormAPIKey::btCloseClick() {
    reject();
}

void TFormAPIKey::keyPressEvent(QKeyEvent* event) {
    // Return and Enter count as OK only while btGo is enabled; every other key, and Enter while OK
    // is disabled, go to QDialog's default handling, where Escape rejects.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && btGo->isEnabled()) {
        btGoClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool ActionAI_APIKeyExecute(
    QWidget* parent, const std::string& baseUrl, const std::function<void(TFormAPIKey&)>& onShown) {
    const auto store = makeApiKeyStore();
    TFormAPIKey form(parent);
    std::string stored;
    try {
        // A store with no key gives an empty optional, which becomes an empty string; a throwing
        // read also leaves the string empty.
        stored = store->read().value_or("");
    } catch (const std::exception&) {
        // An unreadable keyring shows an empty field; storing a key still works or says why.
    }
    form.FormShow(QString::fromStdString(stored));
    // The zero-delay timer fires only after exec's modal loop has started, so onShown sees the
    // dialog up; capturing form by reference works because form outlives exec.
    if (onShown) QTimer::singleShot(0, &form, [&form, onShown] { onShown(form); });
    form.exec();
    // Cancel, Escape and closing the window all leave Tag at 0, so nothing is stored.
    if (form.Tag != 1) return false;
    try {
        // The text is passed exactly as typed, without trimming; what a blank key does is decided
        // inside applyApiKey.
        applyApiKey(*store, form.Edit1->text().toStdString(), baseUrl);
    } catch (const std::exception& e) {
        // The exception's text becomes the warning message, and the caller gets false as if the
        // user had cancelled.
        app::TranslatedMessageDlg(
            QString::fromUtf8(e.what()), app::TMsgDlgType::mtWarning, app::mbOK);
        return false;
    }
    return true;
}

} // namespace vst::ai::ui
