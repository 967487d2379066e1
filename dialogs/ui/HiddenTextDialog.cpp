/*
 * Builds a dialog bound to one variant view that shows how many bytes of hidden text the image can
 * carry, and reads or writes that text. Read replaces the memo with the stored lines. Write splits
 * the memo into lines, checks their encoded size against the capacity, writes them, and calls
 * onChanged only when the write succeeded.
 */
#include "dialogs/ui/HiddenTextDialog.h"

#include "app/Translation.h"
#include "app/ui/MessageDlg.h"
#include "dialogs/HiddenText.h"
#include "dialogs/ui/NamedWidget.h"
#include "project/ui/VariantView.h"

#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>

namespace vst::dialogs {

using app::Translate;

TfrmHiddenText::TfrmHiddenText(project::VariantView& view, QWidget* parent)
    : QDialog(parent)
    , m_view(view) {
    setObjectName("TfrmHiddenText");
    resize(480, 360);
    Button1 = named<QPushButton>("Button1");
    Button2 = named<QPushButton>("Button2");
    Memo1 = named<QPlainTextEdit>("Memo1");
    Label1 = named<QLabel>("Label1");
    Label2 = named<QLabel>("Label2");
    Label3 = named<QLabel>("Label3");
    Label1->setWordWrap(true);
    auto* grid = new QGridLayout(this);
    grid->addWidget(Memo1, 0, 0, 1, 4);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(Label3, 1, 1);
    grid->addWidget(Button1, 1, 2);
    grid->addWidget(Button2, 1, 3);
    grid->addWidget(Label1, 2, 0, 1, 4);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });

    setWindowTitle(Translate("Hidden Text"));
    Button1->setText(Translate("Read"));
    Button2->setText(Translate("Write"));
    Label2->setText(Translate("Hidden text space:"));
    Label1->setText(Translate("Note: if you save in Jpeg format or subsample colors hidden text "
                              "will be lost."));
    // The capacity is formatted with the locale's digit grouping, so 12345 shows as "12,345 bytes"
    // in English.
    Label3->setText(QString("%1 %2").arg(
        QLocale().toString(qlonglong(hiddenTextSpace(view.document()))), Translate("bytes")));
}

void TfrmHiddenText::Button1Click() {
    // Cleared first, so the memo stays empty when nothing is found.
    Memo1->clear();
    const auto lines = readHiddenText(m_view.document());
    if (!lines) {
        app::TranslatedMessageDlg(Translate("This image holds no hidden text."),
            app::TMsgDlgType::mtInformation, app::mbOK);
        return;
    }
    Memo1->setPlainText(lines->join('\n'));
}

void TfrmHiddenText::Button2Click() {
    // Each newline starts a new line, so a memo of a, newline, b, newline gives three lines, the
    // last one empty.
    const QStringList lines = Memo1->toPlainText().split('\n');
    const qint64 needed = qint64(encodeHiddenText(lines).size());
    const qint64 space = hiddenTextSpace(m_view.document());
    // Text that fills the space exactly is accepted; only text larger than the space is refused.
    if (needed > space) {
        app::TranslatedMessageDlg(
            Translate("The text needs %1 bytes, but the image can hold only %2 bytes.")
                .arg(needed)
                .arg(space),
            app::TMsgDlgType::mtWarning, app::mbOK);
        return;
    }
    try {
        writeHiddenText(m_view.document(), lines, Translate("Hidden Text"));
    } catch (const std::exception& e) {
        // The exception's own message is used as the translation key.
        app::TranslatedMessageDlg(
            Translate(QString::fromStdString(e.what())), app::TMsgDlgType::mtError, app::mbOK);
        return;
    }
    if (onChanged) onChanged();
}

} // namespace vst::dialogs
