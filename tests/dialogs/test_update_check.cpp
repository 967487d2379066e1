// The update check against a fake server on 127.0.0.1: newer, same, malformed, unreachable and
// slow servers; the message; and the installer download with its checksum and cancel.
#include "FakeUpdateServer.h"

#include "dialogs/PrintLayout.h"
#include "dialogs/UpdateCheck.h"
#include "dialogs/WebSite.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vst::dialogs;
using vst::test::FakeUpdateServer;

namespace {

// One-second connect and read time-outs keep the failing cases short.
UpdateServer serverAt(const QString& site) {
    UpdateServer s;
    s.site = site;
    s.connectTimeoutMs = 1000;
    s.readTimeoutMs = 1000;
    return s;
}

std::string sha256Of(const std::string& bytes) {
    // Lowercase hex of the SHA-256 digest, 64 characters long.
    return QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

} // namespace

TEST(UpdateCheck, VersionPagesAndTheirOffers) {
    const struct {
        const char* page;
        bool offered;
    } cases[] = {
        { "32/0\n\n", true },
        { "105/7\r\nx\r\n", true },
        { "31/0\n\n", false }, // this program's own version
        { "30/0\n\n", false },
        { "32/0", false }, // line 2 missing
        { "", false },
        { "32\n\n", false }, // no "/"
        { "3.2/0\n\n", false },
        { "32/x\n\n", false },
        { "<html>Not Found</html>\n\n", false },
    };
    // Only a first line of the form integer/integer followed by a line break, with a version above
    // this program's 31, is offered; a missing second line, no slash, a decimal point or a
    // non-number all refuse.
    for (const auto& c : cases) {
        EXPECT_EQ(offerFromPages(c.page, "", programVersionNumber()).has_value(), c.offered)
            << c.page;
    }
    EXPECT_EQ(programVersionNumber(), 31);
    // The last digit becomes the part after the point: 32 shows as 3.2 and 105 as 10.5.
    EXPECT_EQ(versionDisplayForm(32), "3.2");
    EXPECT_EQ(versionDisplayForm(105), "10.5");
}

TEST(UpdateCheck, MessageAnnouncesTheVersionAndListsChangesWithoutEmptyLines) {
    // The changes page "One", two blank lines, then "Two" becomes the lines One and Two with CR LF
    // endings; empty lines are dropped.
    const auto offer = offerFromPages("32/0\n\n", "One\n\n\r\nTwo\n", 31);
    ASSERT_TRUE(offer);
    EXPECT_EQ(
        offer->message, "The new version 3.2 is available\r\n\r\nWhat's new:\r\nOne\r\nTwo\r\n");
    EXPECT_TRUE(offer->sha256.isEmpty());
    const std::string hash(64, 'A');
    // A sha256= entry in uppercase hex comes back in lowercase.
    EXPECT_EQ(offerFromPages(QByteArray("32/0\n\nsha256=") + hash.c_str(), "", 31)->sha256,
        QString(64, 'a'));
}

TEST(UpdateCheck, AgainstTheFakeServer) {
    FakeUpdateServer server;
    server.versionPage = "33/1\n\n";
    // Version 33 is above 31, so it is offered; the request is also checked for the fixed user
    // agent string.
    auto offer = CheckForNewVersion(serverAt(server.site()));
    ASSERT_TRUE(offer);
    EXPECT_EQ(offer->version, 33);
    EXPECT_TRUE(offer->message.contains("New tools\r\nFaster start\r\n"));
    EXPECT_EQ(server.lastUserAgent(), "Mozilla/4.0 (compatible; MyApp)");

    server.versionPage = "31/1\n\n";
    // The same version 31 is not offered, and an unparsable page gives no offer either.
    EXPECT_FALSE(CheckForNewVersion(serverAt(server.site())));
    server.versionPage = "garbage";
    EXPECT_FALSE(CheckForNewVersion(serverAt(server.site())));
}

TEST(UpdateCheck, UnreachableOrSlowServersGiveNoUpdateSoon) {
    QElapsedTimer clock;
    clock.start();
    // Both failures together must end before 3900 ms, although the slow server alone waits 4000
    // ms; with one-second time-outs each gives up after about a second.
    EXPECT_FALSE(CheckForNewVersion(serverAt(vst::test::unreachableSite())));
    FakeUpdateServer slow;
    slow.delayMs = 4000;
    EXPECT_FALSE(CheckForNewVersion(serverAt(slow.site())));
    // Well under the fake's delay: the read time-out gave up on it.
    EXPECT_LT(clock.elapsed(), 3900);
}

TEST(UpdateCheck, DownloadChecksTheInstallersChecksum) {
    FakeUpdateServer server;
    QTemporaryDir dir;
    const QString target = dir.filePath("update.exe");
    std::atomic<bool> cancel = false;
    qint64 lastReceived = 0;
    // With the right checksum, the file holds exactly the installer's bytes, and the last progress
    // call reports the full size.
    downloadInstaller(
        serverAt(server.site()), target, QString::fromStdString(sha256Of(server.installer)),
        [&](qint64 received, qint64) { lastReceived = received; }, cancel);
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), server.installer);
    EXPECT_EQ(lastReceived, qint64(server.installer.size()));
    file.close();

    // Both a wrong checksum and an empty one throw an error naming the checksum and leave no file
    // behind, so an empty expected hash does not skip the check.
    for (const QString& wrong : { QString(64, '0'), QString() }) {
        try {
            downloadInstaller(serverAt(server.site()), target, wrong, {}, cancel);
            ADD_FAILURE() << "a wrong checksum passed";
        } catch (const UpdateDownloadError& e) {
            EXPECT_NE(std::string(e.what()).find("checksum"), std::string::npos);
        }
        EXPECT_FALSE(QFile::exists(target));
    }
}

TEST(UpdateCheck, ACancelledDownloadSaysSoAndLeavesNoFile) {
    FakeUpdateServer server;
    server.delayMs = 700;
    QTemporaryDir dir;
    const QString target = dir.filePath("update.exe");
    std::atomic<bool> cancel = false;
    // The flag is std::atomic because another thread sets it, 200 ms after the start, while the
    // server is still holding back its 700 ms-delayed reply.
    std::thread aborter([&cancel] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        cancel = true;
    });
    try {
        // The checksum of 64 zeros would also fail, so the exact cancel message is what tells a
        // stop apart from a checksum error.
        downloadInstaller(serverAt(server.site()), target, QString(64, '0'), {}, cancel);
        ADD_FAILURE() << "the download was not stopped";
    } catch (const UpdateDownloadError& e) {
        EXPECT_STREQ(e.what(), "Download is cancelled. Please download manually.");
    }
    // The thread is joined before the checks so it cannot outlive `cancel`.
    aborter.join();
    EXPECT_FALSE(QFile::exists(target));
}

TEST(WebSite, PagesOnTheConfiguredSite) {
    // An empty site falls back to kDefaultWebSite; a bare host gets https and no doubled slash; an
    // explicit scheme and port are kept.
    EXPECT_EQ(webPageUrl("", WebPage::UserGuide).toString(), QString(kDefaultWebSite) + "/manual/");
    EXPECT_EQ(
        webPageUrl("example.org/", WebPage::Donate).toString(), "https://example.org/donate.html");
    EXPECT_EQ(webPageUrl("http://127.0.0.1:8080", WebPage::VersionPage).toString(),
        "http://127.0.0.1:8080/download/version.html");
    EXPECT_EQ(webPageUrl("https://a.example", WebPage::Home).toString(), "https://a.example/");
}

TEST(PrintLayout, FitCentreScaleAndMargins) {
    // An A4-like page of 1000 x 1414 device pixels at 100 dpi; 10 mm margins are 39.37 pixels.
    const QSizeF paper(1000, 1414);
    // 10 mm is 10 / 25.4 × 100 = 39.37 pixels, so the fitted width is 1000 − 78.74 = 921.26 and
    // the height is half of that, because the picture is 2:1; it is centred on (500, 707).
    PrintOptions fit;
    const QRectF a = printedPictureRect(paper, 100, QSize(400, 200), 72, fit);
    EXPECT_NEAR(a.width(), 1000 - 2 * 39.37, 0.01);
    EXPECT_NEAR(a.height(), a.width() / 2, 0.01);
    EXPECT_NEAR(a.center().x(), 500, 0.01);
    EXPECT_NEAR(a.center().y(), 707, 0.01);

    PrintOptions natural;
    natural.fitToPage = false;
    natural.centre = false;
    natural.scalePercent = 50;
    // 400 pixels at 200 dpi is 2 inches, which is 200 pixels at 100 dpi, halved by the 50% scale
    // to 100; without centring it sits at the top-left margin.
    const QRectF b = printedPictureRect(paper, 100, QSize(400, 200), 200, natural);
    EXPECT_NEAR(b.x(), 39.37, 0.01);
    EXPECT_NEAR(b.y(), 39.37, 0.01);
    EXPECT_NEAR(b.width(), 100, 0.01); // 2 inches at 100 dpi, halved
    EXPECT_NEAR(b.height(), 50, 0.01);

    PrintOptions huge;
    // 200 mm is 787.4 pixels a side, which is more than the 1000-pixel width, so no room is left
    // and the rectangle is empty.
    huge.marginMm = 200;
    EXPECT_TRUE(printedPictureRect(paper, 100, QSize(400, 200), 72, huge).isEmpty());
}
