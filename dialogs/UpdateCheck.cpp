/*
 * Checks the web server for a newer program version and downloads its installer, all through one
 * libcurl GET helper. CheckForNewVersion fetches the version page and then the changes page, and
 * hands both to offerFromPages, which reads the newest version and an optional checksum and builds
 * the dialog's message; any exception there becomes no offer. downloadInstaller streams the
 * installer into the target file while hashing it, then compares the SHA-256 with the expected
 * one, removing the file and throwing UpdateDownloadError on any failure. Cancelling uses one
 * atomic flag, polled both for each received block and by curl's progress callback.
 */
#include "dialogs/UpdateCheck.h"

#include "app/Placeholders.h"
#include "app/Translation.h"
#include "app/Version.h"
#include "dialogs/WebSite.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>
#include <algorithm>
#include <curl/curl.h>

namespace vst::dialogs {

using app::Translate;

namespace {

const char* kUserAgent = "Mozilla/4.0 (compatible; MyApp)";
constexpr long kMaxRedirects = 10;

/// One GET; `onBlock` takes each received block and returns false to stop, as does setting
/// `cancel`. Throws std::runtime_error with curl's reason on failure or an HTTP error status.
void httpGet(const QUrl& url, const UpdateServer& server,
    const std::function<bool(const char*, std::size_t, qint64 total)>& onBlock,
    const std::atomic<bool>* cancel = nullptr) {
    // Given to both callbacks as their user pointer; it lives on this frame until
    // curl_easy_perform returns, so the pointers stay valid for the whole transfer.
    struct Transfer {
        const std::function<bool(const char*, std::size_t, qint64)>* onBlock;
        CURL* handle;
        const std::atomic<bool>* cancel;
    };
    CURL* c = curl_easy_init();
    if (!c) throw std::runtime_error("curl_easy_init failed");
    Transfer transfer { &onBlock, c, cancel };
    // curl writes its failure text here; zeroed first, so an empty buffer means curl gave none and
    // curl_easy_strerror is used instead.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    const QByteArray address = url.toEncoded();
    curl_easy_setopt(c, CURLOPT_URL, address.constData());
    // Keeps curl from using signals for its time-outs, since this runs off the interface thread.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(c, CURLOPT_USERAGENT, kUserAgent);
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, kMaxRedirects);
    // HTTP statuses of 400 and up fail the transfer, so an error page is never taken as the page
    // or installer.
    curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(server.connectTimeoutMs));
    // The read time-out: fewer than one byte a second for that long ends the transfer.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // Whole seconds, at least 1: the default 10000 ms gives 10, and a setting under 1000 ms still
    // gives 1 rather than 0.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long(std::max(1, server.readTimeoutMs / 1000)));
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(
        c, CURLOPT_WRITEFUNCTION,
        +[](char* data, std::size_t size, std::size_t count, void* user) -> std::size_t {
            auto* t = static_cast<Transfer*>(user);
            curl_off_t total = -1;
            // The length is -1 while the server has sent none; it reaches onBlock as 0.
            curl_easy_getinfo(t->handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
            return (*t->onBlock)(data, size * count, qint64(std::max<curl_off_t>(total, 0)))
                ? size * count
                : 0;
        });
    // Also between blocks, so a stalled server does not hold up a cancel.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(
        c, CURLOPT_XFERINFOFUNCTION,
        +[](void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) -> int {
            const auto* t = static_cast<Transfer*>(user);
            return t->cancel && t->cancel->load() ? 1 : 0;
        });
    const CURLcode rc = curl_easy_perform(c);
    // The handle is freed before any throw; errorBuffer is a local, so it can still be read
    // afterwards.
    curl_easy_cleanup(c);
    if (rc != CURLE_OK)
        throw std::runtime_error(errorBuffer[0] ? errorBuffer : curl_easy_strerror(rc));
}

// Collects the whole page in memory; its block callback never asks to stop, so only a cancel or an
// error ends it early.
QByteArray fetch(WebPage page, const UpdateServer& server, const std::atomic<bool>* cancel) {
    QByteArray body;
    httpGet(
        webPageUrl(server.site, page), server,
        [&body](const char* d, std::size_t n, qint64) {
            body.append(d, qsizetype(n));
            return true;
        },
        cancel);
    return body;
}

// Splits a page into lines, dropping a UTF-8 byte-order mark, CR before LF and one final empty
// line: "31/2\r\nx\r\n" gives "31/2" and "x".
QStringList linesOf(const QByteArray& page) {
    QString text = QString::fromUtf8(page);
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    QStringList lines = text.split('\n');
    for (QString& l : lines)
        if (l.endsWith('\r')) l.chop(1);
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

} // namespace

// Major times 10 plus minor: "3.1" gives 31; a missing or non-numeric part counts as 0.
int programVersionNumber() {
    const QStringList parts = QString(app::kAppVersion).split('.');
    return parts.value(0).toInt() * 10 + parts.value(1).toInt();
}

// A dot goes before the last digit, with a single digit first padded by a 0: 5 gives "0.5", 31
// gives "3.1".
QString versionDisplayForm(int version) {
    QString digits = QString::number(version);
    if (digits.size() < 2) digits.prepend('0');
    return digits.left(digits.size() - 1) + "." + digits.right(1);
}

std::optional<UpdateOffer> offerFromPages(
    const QByteArray& versionPage, const QByteArray& changesPage, int own) {
    const QStringList lines = linesOf(versionPage);
    // Needs the "<newest>/<n>" line and a second line; the second line's content is never read.
    if (lines.size() < 2) return std::nullopt;
    const qsizetype slash = lines[0].indexOf('/');
    if (slash < 0) return std::nullopt;
    bool newestOk = false, secondOk = false;
    const int newest = lines[0].left(slash).trimmed().toInt(&newestOk);
    // The part after the slash must be a number, but its value is not used.
    lines[0].mid(slash + 1).trimmed().toInt(&secondOk);
    // A version equal to `own` is no offer: "31/4" with own 31 gives none, with own 30 an offer of
    // 31.
    if (!newestOk || !secondOk || newest <= own) return std::nullopt;

    UpdateOffer offer;
    offer.version = newest;
    static const QRegularExpression checksum("^sha256=([0-9a-fA-F]{64})$");
    // Checksum lines are looked for from the third line on; when several match, the last wins,
    // lower-cased to compare with the hash's hex.
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const auto m = checksum.match(lines[i].trimmed());
        if (m.hasMatch()) offer.sha256 = m.captured(1).toLower();
    }
    offer.message = app::fillPlaceholders(Translate("The new version %s is available"),
                        { versionDisplayForm(newest) })
        + "\r\n\r\n" + Translate("What's new:") + "\r\n";
    // Blank lines of the changes page are dropped, and each change gets its own CRLF-ended line.
    for (const QString& change : linesOf(changesPage))
        if (!change.isEmpty()) offer.message += change + "\r\n";
    return offer;
}

std::optional<UpdateOffer> CheckForNewVersion(
    const UpdateServer& server, const std::atomic<bool>* cancel) {
    try {
        // The pages are fetched in turn; a failure or cancel on either throws to the catch below
        // and gives no offer.
        const QByteArray version = fetch(WebPage::VersionPage, server, cancel);
        const QByteArray changes = fetch(WebPage::ChangesPage, server, cancel);
        return offerFromPages(version, changes, programVersionNumber());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void downloadInstaller(const UpdateServer& server, const QString& target, const QString& sha256,
    const std::function<void(qint64, qint64)>& progress, const std::atomic<bool>& cancel) {
    QFile file(target);
    // Closes and deletes the partial file before throwing, so no half-written or unchecked
    // installer stays at `target`.
    const auto fail = [&file](const QString& reason) {
        file.close();
        file.remove();
        throw UpdateDownloadError(reason.toStdString());
    };
    // mkpath's result is not checked; a folder that cannot be made shows up as the open failure
    // below.
    QDir().mkpath(QFileInfo(target).absolutePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) fail(file.errorString());
    QCryptographicHash hash(QCryptographicHash::Sha256);
    qint64 received = 0;
    bool writeFailed = false;
    try {
        httpGet(
            webPageUrl(server.site, WebPage::Installer), server,
            [&](const char* d, std::size_t n, qint64 total) {
                // Returning false stops curl; writeFailed records whether the stop came from the
                // disk rather than from a cancel.
                if (cancel.load()) return false;
                writeFailed = file.write(d, qint64(n)) != qint64(n);
                hash.addData(QByteArrayView(d, qsizetype(n)));
                received += qint64(n);
                if (progress) progress(received, total);
                return !writeFailed;
            },
            &cancel);
    } catch (const std::exception& e) {
        // The cancel is checked first, because a cancel from either callback arrives here as a
        // curl error.
        if (cancel.load()) fail(Translate("Download is cancelled. Please download manually."));
        // A disk failure reports the file's error text, anything else curl's reason.
        fail(writeFailed ? file.errorString() : QString::fromStdString(e.what()));
    }
    file.close();
    if (!QFile::exists(target)) fail(Translate("Cannot find downloaded file."));
    // An empty expected checksum fails too: the file is kept only when a hash was given and it
    // equals the lower-case hex of the bytes written.
    if (sha256.isEmpty() || QString::fromLatin1(hash.result().toHex()) != sha256)
        fail(Translate("The downloaded file does not match the checksum the server gives for "
                       "it."));
}

} // namespace vst::dialogs
