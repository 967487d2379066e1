// Open in the main window: the browser's marked files open in strip order, every page of a
// multi-page file, files already open carry their corner the next time, and device files that
// can't be copied are each reported.
#include "app/SettingsStore.h"
#include "app/ui/Main.h"
#include "app/ui/MessageDlg.h"
#include "dialogs/ui/CullAndOpenDialog.h"
#include "dialogs/ui/ThumbnailStrip.h"
#include "io/ImageIO.h"
#include "io/codecs/TiffPages.h"
#include "project/ui/VariantView.h"
#include "support/MainFormFolders.h"
#include "support/ScriptedPresenter.h"
#include "support/TestImages.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

using namespace vst::app;
using vst::dialogs::FolderStripModel;
using vst::dialogs::TFormCullAndOpenDialog;

namespace {

// Each test builds its own main form over folders in a temporary directory, with messages going to
// a scripted presenter.
class OpenThroughBrowser : public ::testing::Test {
protected:
    void SetUp() override {
        // Removes the settings file first, so each test starts from default settings rather than
        // what an earlier run stored.
        QFile::remove(openSettingsStore()->fileName());
        setMessagePresenter(&presenter);
    }
    void TearDown() override { setMessagePresenter(nullptr); }
    std::unique_ptr<TRovazEvaderurMainForm> newForm() {
        return std::make_unique<TRovazEvaderurMainForm>(
            QString(), vst::test::foldersUnder(dir.path()));
    }

    vst::test::ScriptedPresenter presenter;
    QTemporaryDir dir;
};

} // namespace

TEST_F(OpenThroughBrowser, OpensMarkedFilesInStripOrderWithAllPages) {
    const QString photos = dir.filePath("photos");
    QDir().mkpath(photos);
    ie::io::saveImage((photos + "/b.png").toStdString(), vst::test::photoLike(30, 20));
    ie::io::saveImage((photos + "/c.png").toStdString(), vst::test::photoLike(30, 20));
    ie::io::writeTiffPages((photos + "/a.tif").toStdString(),
        { vst::test::photoLike(20, 10), vst::test::photoLike(24, 12) }, {});
    const auto form = newForm();
    form->fields().fOpenFile_RecentFolder = photos;

    // Queued to run once the event loop turns while the browser opened by ActionOpen is up, since
    // the trigger doesn't return until the browser closes.
    QTimer::singleShot(0, form.get(), [&] {
        auto* browser = &form->cullAndOpenDialog();
        // The strip lists a.tif, b.png, c.png at 0, 1, 2. Marking {2, 0} still opens in strip
        // order, with both of a.tif's pages coming before c.png.
        browser->stripModel().setMarked({ 2, 0 }, true); // c.png and a.tif
        browser->findChild<QPushButton*>("Button1")->click();
    });
    form->action("ActionOpen")->trigger();
    QStringList opened;
    for (int i = 0; i < form->editorTabs().tabCount(); ++i)
        opened << QFileInfo(form->editorTabs().GetImageEnView(i)->TheFileName).fileName();
    // The two-page TIFF gives one tab per page, so its name appears twice.
    EXPECT_EQ(opened, QStringList({ "a.tif", "a.tif", "c.png" }));
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join('\n').toStdString();

    // Both flags start at the opposite of the expected value, so the checks fail if the queued
    // lambda never runs.
    bool openMarked = false, otherMarked = true;
    QTimer::singleShot(0, form.get(), [&] {
        auto* browser = &form->cullAndOpenDialog();
        const FolderStripModel& model = browser->stripModel();
        // Marks are cleared between opens, while files already open carry the already-open role.
        EXPECT_EQ(model.markedCount(), 0);
        openMarked = model.index(2).data(FolderStripModel::AlreadyOpenRole).toBool();
        otherMarked = model.index(1).data(FolderStripModel::AlreadyOpenRole).toBool();
        browser->reject();
    });
    form->action("ActionOpen")->trigger();
    EXPECT_TRUE(openMarked);
    EXPECT_FALSE(otherMarked);
    // Rejecting the browser opens nothing more.
    EXPECT_EQ(form->editorTabs().tabCount(), 3);
}

TEST_F(OpenThroughBrowser, DeviceFilesThatCannotBeCopiedAreEachReported) {
    // The files sit in a folder named like a device, so they must be copied into a temporary
    // folder before opening.
    const QString phone = dir.filePath("WPD:Phone");
    QDir().mkpath(phone);
    for (const char* name : { "a.png", "b.png" })
        ie::io::saveImage((phone + "/" + name).toStdString(), vst::test::photoLike(30, 20));
    // The temporary folder can't be made: a file stands where it should be.
    vst::test::writeFile(dir.filePath("tmp").toStdString(), "in the way");
    const auto form = newForm();
    form->fields().fOpenFile_RecentFolder = phone;
    QTimer::singleShot(0, form.get(), [&] {
        auto* browser = &form->cullAndOpenDialog();
        browser->stripModel().setAllMarked(true);
        browser->findChild<QPushButton*>("Button1")->click();
    });
    form->action("ActionOpen")->trigger();
    // Each file that can't be copied gets its own message, in strip order, and no tab opens.
    EXPECT_EQ(presenter.texts(),
        QStringList({ "Unable to open file:\r\n" + phone + "/a.png",
            "Unable to open file:\r\n" + phone + "/b.png" }));
    EXPECT_EQ(form->editorTabs().tabCount(), 0);
}
