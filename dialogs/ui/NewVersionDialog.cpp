/*
 * Announces an update offer and either opens the download page or downloads and starts an
 * installer. The constructor builds the widgets and fills them; showEvent refills them unless a
 * download runs. downloadAndRun() puts the download on the global thread pool and waits in a local
 * event loop, so the dialog keeps repainting; progress and the end come back as queued calls on
 * the GUI thread. Abort and closing only set m_cancel, which the download is given; done() refuses
 * to close until the download has ended, and sets Tag to 0 only after an installer was started.
 */
#include "dialogs/ui/NewVersionDialog.h"

#include "app/Translation.h"
#include "app/Version.h"
#include "app/ui/MessageDlg.h"
#include "dialogs/WebSite.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QThreadPool>
#include <QVBoxLayout>

namespace vst::dialogs {

using app::Translate;

TfrmNewVersion::TfrmNewVersion(const UpdateOffer& offer, NewVersionContext context, QWidget* parent)
    : QDialog(parent)
    , m_offer(offer)
    , m_ctx(std::move(context)) {
    setObjectName("frmNewVersion");
    auto* icon = new QLabel(this);
    icon->setObjectName("UpdateIcon");
    icon->setPixmap(style()->standardIcon(QStyle::SP_ArrowDown).pixmap(48, 48));
    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label1->setWordWrap(true);
    Label1->setTextFormat(Qt::PlainText);
    Label1->setMinimumWidth(380);
    btUpdateNow = new QPushButton(this);
    btUpdateNow->setObjectName("btUpdateNow");
    btUpdateNow->setDefault(true);
    btCancel = new QPushButton(this);
    btCancel->setObjectName("btCancel");
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setRange(0, 100);
    ProgressBar1->hide();
    auto* top = new QHBoxLayout();
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addWidget(Label1, 1);
    auto* buttons = new QHBoxLayout();
    buttons->addWidget(ProgressBar1, 1);
    buttons->addStretch();
    buttons->addWidget(btUpdateNow);
    buttons->addWidget(btCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    connect(btUpdateNow, &QPushButton::clicked, this, &TfrmNewVersion::btUpdateNowClick);
    connect(btCancel, &QPushButton::clicked, this, &TfrmNewVersion::btCancelClick);
    FormShow();
}

void TfrmNewVersion::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}

void TfrmNewVersion::FormShow() {
    // A showing during a download keeps the Abort text and the disabled Update button.
    if (m_downloading) return;
    Tag = 1;
    setWindowTitle(QString(" ") + app::appTitle());
    btUpdateNow->setText(
        Translate(m_ctx.offersInstaller ? "Update Now" : "Open the Download Page"));
    btCancel->setText(Translate("Skip"));
    Label1->setText(m_offer.message);
    for (QPushButton* b : { btUpdateNow, btCancel })
        b->setAccessibleName(b->text());
    Label1->setAccessibleName(Label1->text());
}

void TfrmNewVersion::btUpdateNowClick() {
    if (!m_ctx.offersInstaller) {
        // No installer here: the package manager or the download page brings the new version.
        m_ctx.openUrl(webPageUrl(m_ctx.server.site, WebPage::Download));
        accept();
        return;
    }
    // Only a started installer ends the start-up; a failed or aborted download lets it go on.
    m_exitAfterClosing = downloadAndRun();
    accept();
}

// During a download this button reads Abort and only raises the flag; the dialog stays until the
// download ends.
void TfrmNewVersion::btCancelClick() {
    if (m_downloading)
        m_cancel = true;
    else
        reject();
}

bool TfrmNewVersion::downloadAndRun() {
    m_cancel = false;
    m_downloading = true;
    btCancel->setText(Translate("Abort"));
    btCancel->setAccessibleName(btCancel->text());
    btUpdateNow->setEnabled(false);
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    const QString target = QDir(m_ctx.applicationData).filePath("update.exe");
    QString failure;
    QEventLoop loop;
    // Captures the locals by reference; they outlive the task because loop.exec() returns only
    // after the task's final step posts quit.
    QThreadPool::globalInstance()->start([&] {
        try {
            downloadInstaller(
                m_ctx.server, target, m_offer.sha256,
                [this](qint64 received, qint64 total) {
                    // An unknown total shows no progress; otherwise 512 of 2048 bytes gives 25
                    // percent.
                    if (total <= 0) return;
                    const int percent = int(received * 100 / total);
                    // The bar is changed only on the GUI thread, by a queued call.
                    QMetaObject::invokeMethod(
                        ProgressBar1, [this, percent] { ProgressBar1->setValue(percent); },
                        Qt::QueuedConnection);
                },
                m_cancel);
        } catch (const std::exception& e) {
            // A thrown error becomes the failure text; an empty failure counts as a finished
            // download.
            failure = QString::fromStdString(e.what());
        }
        QMetaObject::invokeMethod(
            &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    loop.exec();
    // Cleared before the installer is opened or the error shown, so done() may close the dialog
    // again.
    m_downloading = false;
    if (failure.isEmpty()) {
        m_ctx.openUrl(QUrl::fromLocalFile(target));
        return true;
    }
    app::TranslatedMessageDlg(Translate("Failed to download update.") + "\r\n\r\n" + failure,
        app::TMsgDlgType::mtError, app::mbOK);
    m_ctx.openUrl(webPageUrl(m_ctx.server.site, WebPage::Download));
    return false;
}

void TfrmNewVersion::done(int result) {
    // Closing while the download runs stops it first; the dialog closes when it has ended.
    if (m_downloading) {
        m_cancel = true;
        return;
    }
    // Tag 0 tells the caller an installer was started so that start-up ends.
    if (m_exitAfterClosing) Tag = 0;
    QDialog::done(result);
}

} // namespace vst::dialogs
