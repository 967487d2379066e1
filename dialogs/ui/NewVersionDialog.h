// The new-version dialog: the announcement with its list of changes, "Update Now" and "Skip".
// Where the program installs from a downloaded installer (Windows) it downloads it with progress
// and an Abort button; elsewhere "Update Now" opens the download page.
#pragma once

#include "dialogs/UpdateCheck.h"

#include <QDialog>
#include <QUrl>
#include <atomic>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace vst::dialogs {

/// What the dialog does with the world outside it.
struct NewVersionContext {
    UpdateServer server;
    QString applicationData; ///< where "update.exe" is downloaded
    std::function<void(const QUrl&)> openUrl; ///< web pages and the downloaded installer
    bool offersInstaller = false; ///< download and start an installer, or open the download page
};

class TfrmNewVersion : public QDialog {
public:
    TfrmNewVersion(const UpdateOffer& offer, NewVersionContext context, QWidget* parent);

    /// 1 while shown and after "Skip"; 0 after "Update Now" started an installer, so that a
    /// start-up ends to let it replace the program.
    int Tag = 1;

    void btUpdateNowClick();
    void btCancelClick();
    bool downloading() const { return m_downloading; }

    QLabel* Label1 = nullptr;
    QPushButton* btUpdateNow = nullptr;
    QPushButton* btCancel = nullptr;
    QProgressBar* ProgressBar1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void FormShow();
    /// Downloads, checks and starts the installer; true when it was started. A failure is shown
    /// and the download page opened.
    bool downloadAndRun();

    UpdateOffer m_offer;
    NewVersionContext m_ctx;
    bool m_exitAfterClosing = false;
    bool m_downloading = false;
    std::atomic<bool> m_cancel = false;
};

} // namespace vst::dialogs
