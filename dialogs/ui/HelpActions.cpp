/*
 * Carries out the Help menu's commands and the printing commands for the main window, reading the
 * site and the start-up check setting once at construction. Web pages and dialogs go through the
 * replaceable openUrl and showModal. The about box and the printer are made on first use and then
 * reused, so Printer Setup's choices carry into later previews. Update checks run on the global
 * thread pool. On request, the interface waits in a local event loop. At start it does not wait,
 * and a stop flag shared with the worker ends the wait when this object goes.
 */
#include "dialogs/ui/HelpActions.h"

#include "app/SettingsStore.h"
#include "app/Translation.h"
#include "app/ui/MessageDlg.h"
#include "dialogs/ui/AboutBox.h"
#include "dialogs/ui/NewVersionDialog.h"
#include "dialogs/ui/PrintPreviewDialog.h"
#include "imaging/QtImage.h"
#include "project/MergedImage.h"
#include "project/ui/EditorTabs.h"
#include "project/ui/VariantView.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QSettings>
#include <QThreadPool>

namespace vst::dialogs {

using app::Translate;

HelpActions::HelpActions(const HelpContext& context, QObject* parent)
    : QObject(parent)
    , openUrl([](const QUrl& url) { QDesktopServices::openUrl(url); })
    , showModal([](QDialog& d) { return d.exec(); })
#ifdef Q_OS_WIN
    , offersInstaller(true)
#endif
    , m_ctx(context)
    , m_stopStartupCheck(std::make_shared<std::atomic<bool>>(false)) {
    const auto store = app::openSettingsStore();
    webSite = store->value("WebSite").toString();
    checkAtStart = store->value("CheckForUpdatesAtStart", 1).toInt() != 0;
}

HelpActions::~HelpActions() {
    // The program's end need not wait for a server that does not answer.
    *m_stopStartupCheck = true;
}

void HelpActions::connectActions(const std::function<QAction*(const QString&)>& action) {
    // Captures the action lookup by reference, which holds because the lambda is only used during
    // this call.
    const auto on = [&](const char* name, void (HelpActions::*handler)()) {
        connect(action(name), &QAction::triggered, this, handler);
    };
    on("ActionOnlineManual", &HelpActions::ActionOnlineManualExecute);
    on("ActionContactUs", &HelpActions::ActionContactUsExecute);
    on("ActionVisitWebsite", &HelpActions::ActionVisitWebsiteExecute);
    on("ActionDonate", &HelpActions::ActionDonateExecute);
    on("ActionAbout", &HelpActions::ActionAboutExecute);
    on("ActionCheckForUpdates", &HelpActions::ActionCheckForUpdatesExecute);
    on("ActionPrinterSetup", &HelpActions::ActionPrinterSetupExecute);
    on("ActionPrinterPreview", &HelpActions::ActionPrinterPreviewExecute);
    // F1 reaches the user guide from anywhere in the window, the menu bar hidden or not.
    action("ActionOnlineManual")->setShortcutContext(Qt::ApplicationShortcut);
}

UpdateServer HelpActions::updateServer() const {
    UpdateServer server;
    server.site = webSite;
    return server;
}

TfrmAboutBox& HelpActions::aboutBox() {
    if (!m_about)
        m_about = new TfrmAboutBox(
            webPageUrl(updateServer().site, WebPage::Home),
            [this](const QUrl& url) { openUrl(url); }, m_ctx.window);
    return *m_about;
}

void HelpActions::ActionAboutExecute() {
    aboutBox().FormShow();
    showModal(aboutBox());
}

int HelpActions::showNewVersion(const UpdateOffer& offer) {
    TfrmNewVersion dialog(offer,
        NewVersionContext { updateServer(), m_ctx.applicationData,
            [this](const QUrl& url) { openUrl(url); }, offersInstaller },
        m_ctx.window);
    showModal(dialog);
    return dialog.Tag;
}

void HelpActions::ActionCheckForUpdatesExecute() {
    std::optional<UpdateOffer> offer;
    QEventLoop loop;
    // The worker writes offer before queuing quit to the loop, which lives on this thread. So
    // offer is complete once exec returns, and the captured references stay valid because exec
    // does not return before then.
    QThreadPool::globalInstance()->start([&offer, &loop, server = updateServer()] {
        offer = CheckForNewVersion(server);
        QMetaObject::invokeMethod(
            &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Painting and timers keep running, but clicks and keys are held back, so no other command
    // starts while the check runs.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    QApplication::restoreOverrideCursor();
    if (offer)
        showNewVersion(*offer);
    else
        app::TranslatedMessageDlg(Translate("There are no available updates."),
            app::TMsgDlgType::mtInformation, app::mbOK);
}

void HelpActions::checkForUpdatesAtStart(std::function<void()> endProgram) {
    if (!checkAtStart) return;
    // The answer comes to the interface thread through the application object, and only while
    // this controller still exists; the window is never held up waiting for it.
    QThreadPool::globalInstance()->start(
        [guard = QPointer<HelpActions>(this), server = updateServer(), endProgram,
            stop = m_stopStartupCheck] {
            // The worker is given the shared flag rather than this object, so it can still read
            // the flag after the controller is destroyed.
            std::optional<UpdateOffer> offer = CheckForNewVersion(server, stop.get());
            if (!offer) return;
            QMetaObject::invokeMethod(
                qApp,
                [guard, offer, endProgram] {
                    // Does nothing if the controller is gone. Otherwise a Tag of 0 from the
                    // new-version dialog is what ends the program.
                    if (guard && guard->showNewVersion(*offer) == 0 && endProgram) endProgram();
                },
                Qt::QueuedConnection);
        });
}

QPrinter& HelpActions::printer() {
    // Made once at high resolution and shared by Printer Setup and Preview.
    if (!m_printer) m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

void HelpActions::ActionPrinterSetupExecute() {
    QPrintDialog dialog(&printer(), m_ctx.window);
    dialog.setObjectName("PrintDialog1");
    dialog.setWindowTitle(Translate("Printer Setup"));
    showModal(dialog);
}

void HelpActions::ActionPrinterPreviewExecute() {
    project::VariantView* view = m_ctx.tabs.ActiveImageEnView();
    if (!view) return;
    // The variant's layers are merged into one bitmap for the preview, printed at the document's
    // horizontal resolution.
    const ie::Bitmap merged = project::mergedImage(view->variant());
    PrintPreviewDialog dialog(
        printer(), ie::toQImage(merged), view->document().dpiX, m_printOptions, m_ctx.window);
    showModal(dialog);
}

} // namespace vst::dialogs
