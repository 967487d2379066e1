// The Help menu and printing on the main window: the web links, the About box, Check Updates
// against the fake server with its new-version dialog, and the print preview of a photo.
#include "FakeUpdateServer.h"

#include "app/Translation.h"
#include "app/ui/Main.h"
#include "app/ui/MessageDlg.h"
#include "dialogs/ui/AboutBox.h"
#include "dialogs/ui/HelpActions.h"
#include "dialogs/ui/NewVersionDialog.h"
#include "dialogs/ui/PrintPreviewDialog.h"
#include "dialogs/ui/PrintedPage.h"
#include "io/ImageIO.h"
#include "support/MainFormFolders.h"
#include "support/ScriptedPresenter.h"
#include "support/TestImages.h"

#include <QAction>
#include <QCryptographicHash>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using vst::dialogs::HelpActions;
using vst::test::FakeUpdateServer;

namespace {

// Gives every test a main form whose folders live in a temporary directory. The HelpActions hooks
// are replaced, so links are recorded in `opened` and dialogs in `shown` instead of starting a
// browser or a modal loop.
class HelpCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The presenter is installed before the form is built, so any message the form raises from
        // construction on goes to the scripted presenter.
        vst::app::setMessagePresenter(&presenter);
        form = std::make_unique<vst::app::TRovazEvaderurMainForm>(
            QString(), vst::test::foldersUnder(m_dir.path()));
        help().openUrl = [this](const QUrl& url) { opened << url; };
        // Records the dialog and returns what `onShow` returns, or 0 when no `onShow` is set. The
        // dialog is never executed, so the test drives it from inside `onShow` while the command
        // that showed it is still running.
        help().showModal = [this](QDialog& d) {
            shown.push_back(&d);
            return onShow ? onShow(d) : 0;
        };
    }
    void TearDown() override {
        // The form is released before the presenter is cleared, so messages raised while it closes
        // still have somewhere to go. `m_dir` is declared last and is destroyed first, so the form
        // must already be gone by then.
        form.reset();
        vst::app::setMessagePresenter(nullptr);
    }

    HelpActions& help() { return form->help(); }
    void openPhoto() {
        // Writes a 60 x 40 PNG into the temporary directory and drops it on the form, which opens
        // it. The path is kept in `photo` so the print test can reload the same pixels.
        photo = m_dir.path() + "/photo.png";
        ie::io::saveImage(photo.toStdString(), vst::test::photoLike(60, 40));
        form->WMDropFiles({ photo });
    }
    QString path(const QString& name) const { return m_dir.path() + "/" + name; }

    vst::test::ScriptedPresenter presenter;
    std::unique_ptr<vst::app::TRovazEvaderurMainForm> form;
    QList<QUrl> opened;
    std::vector<QDialog*> shown;
    std::function<int(QDialog&)> onShow;
    QString photo;

private:
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(HelpCommandsTest, LinksOpenTheSitesPages) {
    // Each link is built from `webSite`: the manual adds "/manual/", contact and donate add their
    // page names, and the plain site adds a trailing slash.
    help().webSite = "https://site.example";
    const struct {
        const char* action;
        const char* url;
    } cases[] = {
        { "ActionOnlineManual", "https://site.example/manual/" },
        { "ActionContactUs", "https://site.example/contact.html" },
        { "ActionVisitWebsite", "https://site.example/" },
        { "ActionDonate", "https://site.example/donate.html" },
    };
    for (const auto& c : cases) {
        // Cleared on each pass so that every action must open exactly one URL of its own.
        opened.clear();
        QAction* a = form->action(c.action);
        EXPECT_TRUE(a->isEnabled()) << c.action;
        a->trigger();
        EXPECT_EQ(opened, QList<QUrl>({ QUrl(c.url) })) << c.action;
    }
    EXPECT_EQ(form->action("ActionOnlineManual")->shortcut(), QKeySequence(Qt::Key_F1));
}

TEST_F(HelpCommandsTest, AboutBoxShowsNameVersionLibrariesInTheActiveLanguage) {
    // The About command goes through `showModal`, and the dialog it passes is the same object
    // `aboutBox()` returns. That object is reused on every trigger, so the second trigger below
    // re-shows the same box.
    form->action("ActionAbout")->trigger();
    ASSERT_EQ(shown.size(), 1u);
    auto& about = help().aboutBox();
    EXPECT_EQ(shown[0], &about);
    EXPECT_EQ(about.windowTitle(), "About Vistrelune");
    EXPECT_EQ(about.lblProgramName->text(), "Vistrelune");
    EXPECT_EQ(about.lblVersion->text(), "Version: 3.1");
    EXPECT_TRUE(about.lblLibraries->text().contains("Qt 6 (LGPL-3.0)"));
    EXPECT_EQ(about.okbutton->text(), "Close");
    // No `webSite` is set in this test, so the label opens `kDefaultWebSite` with a trailing
    // slash.
    QTest::mouseClick(about.lblURL, Qt::LeftButton);
    EXPECT_EQ(opened, QList<QUrl>({ QUrl(QString(vst::dialogs::kDefaultWebSite) + "/") }));

    // After German is loaded, triggering About again must retranslate the box that already exists.
    vst::app::LoadTranslation(QString(VST_SOURCE_DIR) + "/data", "de");
    form->action("ActionAbout")->trigger();
    EXPECT_EQ(about.windowTitle(), "Über Vistrelune");
    EXPECT_EQ(about.okbutton->text(), "Schließen");
    // Index 0 is restored so that later tests see the default language.
    vst::app::setCurrentLanguageIndex(0);
}

TEST_F(HelpCommandsTest, CheckUpdatesShowsTheNewVersionOrSaysThereIsNone) {
    FakeUpdateServer server;
    help().webSite = server.site();
    QString message;
    // Runs while the new-version dialog is up. It captures the label text and returns the dialog's
    // result to the command that showed it.
    onShow = [&](QDialog& d) {
        auto& dialog = dynamic_cast<vst::dialogs::TfrmNewVersion&>(d);
        message = dialog.Label1->text();
        EXPECT_EQ(dialog.windowTitle(), " Vistrelune 3.1");
        dialog.btUpdateNow->click(); // here: opens the download page
        return dialog.result();
    };
    form->action("ActionCheckForUpdates")->trigger();
    // Lines are separated by CRLF, and each line of the "What's new" list ends with one.
    EXPECT_EQ(message,
        "The new version 3.2 is available\r\n\r\nWhat's new:\r\nNew tools\r\nFaster start\r\n");
    EXPECT_EQ(opened, QList<QUrl>({ QUrl(server.site() + "/download.html") }));
    // A found update is reported only through the new-version dialog; no message box is raised.
    EXPECT_TRUE(presenter.shown.empty());

    for (const char* page : { "31/0\n\n", "not a version\n\n" }) {
        // Neither page yields an update. Each check ends with the no-updates message through the
        // presenter.
        server.versionPage = page;
        form->action("ActionCheckForUpdates")->trigger();
        ASSERT_FALSE(presenter.shown.empty());
        EXPECT_EQ(presenter.shown.back().text, "There are no available updates.");
    }
    // Only the first check reached the new-version dialog.
    EXPECT_EQ(shown.size(), 1u);
}

TEST_F(HelpCommandsTest, UpdateNowRunsOnlyAnInstallerWhoseChecksumMatches) {
    FakeUpdateServer server;
    help().webSite = server.site();
    // With an installer offered, "Update now" downloads and checks the installer instead of
    // opening the download page. `Tag` reports the outcome: 0 when the installer ran, 1 when it
    // was refused.
    help().offersInstaller = true;
    int tag = -1;
    onShow = [&](QDialog& d) {
        auto& dialog = dynamic_cast<vst::dialogs::TfrmNewVersion&>(d);
        dialog.btUpdateNow->click();
        tag = dialog.Tag;
        return 0;
    };
    // Written as lowercase hex SHA-256 of the installer bytes, the form the version page carries
    // after "sha256=".
    const QByteArray sum = QCryptographicHash::hash(
        QByteArray::fromStdString(server.installer), QCryptographicHash::Sha256)
                               .toHex();
    server.versionPage = "32/0\n\nsha256=" + sum.toStdString() + "\n";
    form->action("ActionCheckForUpdates")->trigger();
    EXPECT_EQ(presenter.texts(), QStringList());
    EXPECT_EQ(tag, 0);
    ASSERT_EQ(opened.size(), 1);
    // A matching installer is saved locally as update.exe and started through `openUrl` as a local
    // file.
    EXPECT_TRUE(opened[0].isLocalFile());
    EXPECT_TRUE(opened[0].toLocalFile().endsWith("/update.exe"));

    // A tampered installer is never started: the user is told and sent to the download page.
    opened.clear();
    // The page still carries the checksum of the old bytes, so the download no longer matches it.
    server.installer = "tampered";
    form->action("ActionCheckForUpdates")->trigger();
    EXPECT_EQ(tag, 1);
    ASSERT_EQ(presenter.shown.size(), 1u);
    EXPECT_TRUE(presenter.shown[0].text.startsWith("Failed to download update.\r\n\r\n"));
    EXPECT_EQ(opened, QList<QUrl>({ QUrl(server.site() + "/download.html") }));
}

TEST_F(HelpCommandsTest, PrintPreviewShowsThePhotoOnThePage) {
    // Print preview stays disabled until a picture is open.
    EXPECT_FALSE(form->action("ActionPrinterPreview")->isEnabled());
    openPhoto();
    EXPECT_TRUE(form->action("ActionPrinterPreview")->isEnabled());
    EXPECT_TRUE(form->action("ActionPrinterSetup")->isEnabled());
    int pages = 0;
    onShow = [&](QDialog& d) {
        auto& dialog = dynamic_cast<vst::dialogs::PrintPreviewDialog&>(d);
        // The page count is read while the preview dialog is still "shown", before the command
        // returns.
        pages = dialog.preview()->pageCount();
        return 0;
    };
    form->action("ActionPrinterPreview")->trigger();
    EXPECT_EQ(pages, 1);

    // The page as printed: the photo fitted between the margins, centred, on white paper.
    const QImage picture = QImage(photo).convertToFormat(QImage::Format_RGB32);
    QImage page(210, 297, QImage::Format_RGB32); // A4 at 25.4 dpi: one pixel per millimetre
    page.fill(Qt::white);
    QPainter painter(&page);
    // A page of 210 x 25.4 dpi pixels equals millimetres. The picture is passed at 72 dpi with
    // default options.
    vst::dialogs::paintPrintedPage(
        painter, page.size(), 25.4, picture, 72, vst::dialogs::PrintOptions {});
    painter.end();
    // With 10 mm margins the printable area is 190 x 277. Fitting 60:40 to a width of 190 gives a
    // height of 126.7, rounded to 127. The top edge is then 10 + (277 - 127) / 2 = 85.
    const QRect target(10, 10 + (277 - 127) / 2, 190, 127); // 60:40 fitted into 190 x 277
    const QImage expected
        = picture.scaled(target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    int worst = 0;
    // Samples every third pixel and skips a 4-pixel border, where the edge blends with the white
    // margin. The worst channel difference must stay within 40 to allow for a different
    // resampling.
    for (int y = 4; y < target.height() - 4; y += 3)
        for (int x = 4; x < target.width() - 4; x += 3) {
            const QColor a = page.pixelColor(target.x() + x, target.y() + y);
            const QColor b = expected.pixelColor(x, y);
            worst = std::max({ worst, std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                std::abs(a.blue() - b.blue()) });
        }
    EXPECT_LE(worst, 40);
    // (5, 5) lies in the margin, and (105, 20) lies above the picture's top edge at 85, so both
    // must stay paper white.
    EXPECT_EQ(page.pixelColor(5, 5), QColor(Qt::white));
    EXPECT_EQ(page.pixelColor(105, 20), QColor(Qt::white));
}
