// The Help menu's commands and the File menu's printing: the maker's web pages, the About box,
// the update check (at start and on request), Printer Setup and Printer Preview.
#pragma once

#include "dialogs/PrintLayout.h"
#include "dialogs/UpdateCheck.h"
#include "dialogs/WebSite.h"

#include <QObject>
#include <QUrl>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QDialog;
class QPrinter;
class QWidget;

namespace vst::project {
class EditorTabs;
}

namespace vst::dialogs {

class TfrmAboutBox;
class TfrmNewVersion;
class PrintPreviewDialog;

/// What the Help and printing commands use of the main window.
struct HelpContext {
    project::EditorTabs& tabs;
    QWidget* window;
    QString applicationData;
};

class HelpActions : public QObject {
public:
    HelpActions(const HelpContext& context, QObject* parent);
    ~HelpActions() override;

    void connectActions(const std::function<QAction*(const QString&)>& action);

    void ActionOnlineManualExecute() { openPage(WebPage::UserGuide); }
    void ActionContactUsExecute() { openPage(WebPage::ContactUs); }
    void ActionVisitWebsiteExecute() { openPage(WebPage::Home); }
    void ActionDonateExecute() { openPage(WebPage::Donate); }
    void ActionAboutExecute();
    /// Asks the server (the window keeps drawing) and shows the new version or "There are no
    /// available updates.".
    void ActionCheckForUpdatesExecute();
    /// Starts the start-up check off the interface thread when the settings want it; a newer
    /// version is shown when the answer comes. `endProgram` runs when the user chose to install.
    void checkForUpdatesAtStart(std::function<void()> endProgram);
    void ActionPrinterSetupExecute();
    void ActionPrinterPreviewExecute();

    /// The update server as the settings name it.
    UpdateServer updateServer() const;
    TfrmAboutBox& aboutBox();

    /// Opens web pages, folders and files (tests record them instead).
    std::function<void(const QUrl&)> openUrl;
    /// Shows a dialog modally and returns its result (tests look at it and close it instead).
    std::function<int(QDialog&)> showModal;
    /// The maker's site (update server and Help pages; empty for the default) and whether the
    /// start-up checks for updates: the settings "WebSite" and "CheckForUpdatesAtStart", which
    /// the user sets and the program only reads.
    QString webSite;
    bool checkAtStart = true;
    /// Whether "Update Now" downloads and starts an installer (Windows) or opens the download
    /// page; tests switch it on.
    bool offersInstaller = false;

private:
    void openPage(WebPage page) { openUrl(webPageUrl(updateServer().site, page)); }
    /// Shows the new-version dialog; its Tag.
    int showNewVersion(const UpdateOffer& offer);
    QPrinter& printer();

    HelpContext m_ctx;
    TfrmAboutBox* m_about = nullptr;
    std::unique_ptr<QPrinter> m_printer;
    PrintOptions m_printOptions;
    /// Stops a start-up check still waiting for the server when the window goes.
    std::shared_ptr<std::atomic<bool>> m_stopStartupCheck;
};

} // namespace vst::dialogs
