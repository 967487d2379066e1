// The About box: the program's name and version, its notices, the libraries it is built on with
// their licences, and the link to the maker's site.
#pragma once

#include <QDialog>
#include <QUrl>
#include <functional>

class QLabel;
class QPushButton;

namespace vst::dialogs {

class TfrmAboutBox : public QDialog {
public:
    /// `site` is the link's target; `openUrl` opens it.
    TfrmAboutBox(const QUrl& site, std::function<void(const QUrl&)> openUrl, QWidget* parent);

    /// Fills every text in the current language (done on each show).
    void FormShow();

    QLabel* lblProgramName = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblCopyright = nullptr;
    QLabel* lblLicence = nullptr;
    QLabel* lblLibraries = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* lblURL = nullptr;
    QPushButton* okbutton = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QUrl m_site;
    std::function<void(const QUrl&)> m_openUrl;
};

} // namespace vst::dialogs
