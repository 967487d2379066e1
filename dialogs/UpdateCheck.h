// Asking the maker's web server for a newer version: the version and changes pages, the message
// the new-version dialog shows, and the download of the installer with its checksum.
#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <functional>
#include <optional>
#include <stdexcept>

namespace vst::dialogs {

/// Where and how patiently the server is asked.
struct UpdateServer {
    QString site; ///< the web site setting; empty for the default site
    int connectTimeoutMs = 3000; ///< an unreachable server is given up quickly
    int readTimeoutMs = 10000; ///< a connected server that stops answering
};

/// A newer version found on the server.
struct UpdateOffer {
    int version = 0; ///< version x 10
    QString message; ///< the dialog's text: the announcement and the list of changes
    QString sha256; ///< of the installer, lower-case hex; empty when the page names none
};

/// This program's version x 10 (31 for "3.1").
int programVersionNumber();

/// "32" as "3.2", "105" as "10.5".
QString versionDisplayForm(int version);

/// Reads the version page (line 1 "<newest>/<n>", a line 2, then optionally a line
/// "sha256=<64 hex digits>") and the changes page; an offer when the newest version is above
/// `own`. None for a malformed page.
std::optional<UpdateOffer> offerFromPages(
    const QByteArray& versionPage, const QByteArray& changesPage, int own);

/// Fetches both pages and reads them; none when there is no newer version or anything failed
/// (no network, time-out, an HTTP error, a malformed page). Blocks: call it off the interface
/// thread. Setting `cancel` ends it early with none.
std::optional<UpdateOffer> CheckForNewVersion(
    const UpdateServer& server, const std::atomic<bool>* cancel = nullptr);

/// A download that failed; what() is the translated reason.
class UpdateDownloadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Downloads the installer into `target` (replacing it) and checks it against `sha256`; on any
/// failure, the cancel flag included, `target` is removed and UpdateDownloadError thrown.
/// `progress(received, total)` is called from the calling thread as blocks arrive (total 0 when
/// unknown).
void downloadInstaller(const UpdateServer& server, const QString& target, const QString& sha256,
    const std::function<void(qint64, qint64)>& progress, const std::atomic<bool>& cancel);

} // namespace vst::dialogs
