// The main window with its editor tabs: files from outside, tab order and captions, closing with
// unsaved work, duplicates, the close glyph and the language menu.
#include "app/SettingsStore.h"
#include "app/Translation.h"
#include "app/ui/Main.h"
#include "app/ui/MessageDlg.h"
#include "document/Document.h"
#include "io/ImageIO.h"
#include "io/codecs/TiffPages.h"
#include "project/ui/ClosePageControl.h"
#include "project/ui/CloseTabSheet.h"
#include "project/ui/FileActions.h"
#include "project/ui/FolderAndFormatSelection.h"
#include "project/ui/VariantView.h"
#include "support/MainFormFolders.h"
#include "support/ScriptedPresenter.h"
#include "support/TestImages.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace vst::app;
using vst::project::VariantView;

namespace {

// Each test builds unshown forms on folders under a temporary directory. The scripted presenter
// records and answers every message box.
class MainFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test at the Show check shows that FormShow sets this global once it has handled the
        // command line. Resetting it lets this test's first form handle its own command line.
        CommandLineHandled = false;
        setMessagePresenter(&m_presenter);
        // The settings file is removed so the key count checked after closing counts only what
        // that close writes.
        QFile::remove(openSettingsStore()->fileName());
        m_folders = vst::test::foldersUnder(m_dir.path());
    }
    void TearDown() override { setMessagePresenter(nullptr); }

    QString image(const QString& name, int w = 40, int h = 30) {
        const QString path = m_dir.path() + "/" + name;
        ie::io::saveImage(path.toStdString(), vst::test::photoLike(w, h));
        return path;
    }
    // Page i is 20+i pixels wide and seeded with i+1. The width therefore identifies the page: the
    // third page is 22 wide.
    QString pages(const QString& name, int count) {
        const QString path = m_dir.path() + "/" + name;
        std::vector<ie::Bitmap> list;
        for (int i = 0; i < count; ++i)
            list.push_back(vst::test::noise(20 + i, 10, ie::PixelFormat::Rgb24, unsigned(i + 1)));
        ie::io::writeTiffPages(path.toStdString(), list, {});
        return path;
    }
    std::unique_ptr<TRovazEvaderurMainForm> form(const QString& commandLine = {}) {
        return std::make_unique<TRovazEvaderurMainForm>(commandLine, m_folders);
    }
    // Pages of one file give the same name several times, once per tab.
    static QStringList fileNames(TRovazEvaderurMainForm& f) {
        QStringList out;
        for (int i = 0; i < f.editorTabs().tabCount(); ++i)
            out << QFileInfo(f.editorTabs().GetImageEnView(i)->TheFileName).fileName();
        return out;
    }
    // Recording a step and setting the flag makes the tab count as unsaved work when it is closed.
    static void modify(VariantView* view) {
        view->document().saveUndo("Brush");
        view->document().setModified(true);
    }

    QTemporaryDir m_dir;
    MainFormFolders m_folders;
    vst::test::ScriptedPresenter m_presenter;
};

} // namespace

// The drop gives 1 + 5 + 1 = 7 tabs. Tab 3 is the TIFF's third page, so its canvas is 22 wide.
TEST_F(MainFormTest, DroppedFilesOpenEveryPageInDropOrderAndAbortStopsAfterThePage) {
    const QStringList files { image("a.png"), pages("b.tif", 5), image("c.png") };
    auto f = form();
    f->WMDropFiles(files);
    EXPECT_EQ(fileNames(*f),
        QStringList({ "a.png", "b.tif", "b.tif", "b.tif", "b.tif", "b.tif", "c.png" }));
    EXPECT_EQ(f->editorTabs().GetImageEnView(3)->document().layers().canvasWidth(), 22);

    auto g = form();
    int opened = 0;
    // The first file counts as page 1 and the TIFF's first two pages as 2 and 3. Aborting at 3
    // leaves three tabs, skips c.png, and clears the flag afterwards.
    g->onPageOpened = [&] {
        if (++opened == 3) g->NeedAbort = true; // pressed during the second file's second page
    };
    g->WMDropFiles(files);
    EXPECT_EQ(g->editorTabs().tabCount(), 3);
    EXPECT_FALSE(g->NeedAbort);
}

TEST_F(MainFormTest, AFileHandedInBeforeTheWindowShowsIsNotOpenedAgain) {
    const QString a = image("a.png");
    auto f = form(a);
    // The record names the command-line file before the window shows. FormShow then finds it open
    // and adds no second tab.
    f->handleInstanceMessage(InstanceMessage { kCopyDataMessage, 1, 0, 0, a });
    f->FormShow();
    EXPECT_EQ(f->editorTabs().tabCount(), 1);
    // A record naming no existing file is ignored.
    f->handleInstanceMessage(InstanceMessage { kCopyDataMessage, 1, 0, 0, a + ".gone" });
    EXPECT_EQ(f->editorTabs().tabCount(), 1);

    CommandLineHandled = false;
    auto g = form(a);
    g->FormShow();
    EXPECT_EQ(g->editorTabs().tabCount(), 1);
    EXPECT_TRUE(CommandLineHandled);
}

// Only the exact pair restores the window. A second value off by one leaves it minimized.
TEST_F(MainFormTest, OnlyTheRightPairRestoresTheWindow) {
    auto f = form();
    f->showMinimized();
    QCoreApplication::processEvents();
    f->WMRestoreInstance(1111, 2223);
    EXPECT_TRUE(f->isMinimized());
    f->WMRestoreInstance(1111, 2222);
    EXPECT_FALSE(f->isMinimized());
}

// A new tab is inserted after the active one and becomes current: with tab 0 active, b.jpg lands
// at index 1. Image tabs are captioned with the base name, without extension.
TEST_F(MainFormTest, NewTabsGoAfterTheActiveOneAndCaptionsFollowTheFileKind) {
    auto f = form();
    auto& tabs = f->editorTabs();
    for (const char* n : { "one.png", "two.png", "three.png" })
        tabs.CreateEditorTab(image(n), 0, false, 0, 0, 0, Qt::white, 0);
    tabs.pgcEditor()->setCurrentIndex(0);
    tabs.CreateEditorTab(image("b.jpg"), 0, false, 0, 0, 0, Qt::white, 0);
    EXPECT_EQ(tabs.pgcEditor()->currentIndex(), 1);
    EXPECT_EQ(tabs.pgcEditor()->tabText(1), "b");
    EXPECT_EQ(tabs.pgcEditor()->tabToolTip(1), "b");
    EXPECT_EQ(f->windowTitle(), "b - Vistrelune");

    modify(tabs.ActiveImageEnView());
    // Once the captions are refreshed, a modified tab's caption gains " *".
    tabs.UpdatePageCaptionAndHint(-1);
    EXPECT_EQ(tabs.pgcEditor()->tabText(1), "b *");

    // Saved as a project: the caption shows its extension, the hint is the full path, and Save
    // writes there again without asking.
    const QString project = m_dir.path() + "/Trip.vstl";
    // The hook stands in for showing the dialog. Setting Tag to 1 accepts it, while the hooks
    // below that leave Tag alone count as cancelled.
    f->fileActions().showFolderDialog = [&](vst::project::TFormFolderAndFormatSelection& d) {
        d.setFolder(m_dir.path());
        d.EdFileName->setText("Trip");
        d.Tag = 1;
    };
    f->ActionSaveExecute();
    f->fileActions().showFolderDialog = nullptr; // asking again would fail the test
    EXPECT_EQ(tabs.pgcEditor()->tabText(1), "Trip.vstl");
    EXPECT_EQ(tabs.pgcEditor()->tabToolTip(1), project);
    modify(tabs.ActiveImageEnView());
    f->ActionSaveExecute();
    // The Save action's Tag reports the outcome of the last save. Here it is 1 because the save
    // went to the known project without asking, while a cancelled save leaves 0.
    EXPECT_EQ(f->action("ActionSave")->property("Tag").toInt(), 1);
    // Opening the project yields its 40-pixel canvas and a variant named Original.
    tabs.CreateEditorTab(project, 0, false, 0, 0, 0, Qt::white, 0);
    EXPECT_EQ(tabs.ActiveImageEnView()->document().layers().canvasWidth(), 40);
    EXPECT_EQ(tabs.ActiveImageEnView()->VersionName, "Original");
}

TEST_F(MainFormTest, PagesAreNamedByNumberAndAFileOpenAlreadyIsNotOpenedTwice) {
    const QString b = pages("b.tif", 3);
    auto f = form();
    auto& tabs = f->editorTabs();
    f->WMDropFiles({ b });
    QStringList captions;
    for (int i = 0; i < tabs.tabCount(); ++i)
        captions << tabs.pgcEditor()->tabText(i);
    // The first page keeps the plain name, and later pages get a 1-based "(page N)".
    EXPECT_EQ(captions, QStringList({ "b", "b (page 2)", "b (page 3)" }));
    QString proposed;
    // No Tag is set, so the dialog counts as cancelled. Only the name it proposed for page 2's tab
    // is kept.
    f->fileActions().showFolderDialog = [&](vst::project::TFormFolderAndFormatSelection& d) {
        proposed = d.EdFileName->text(); // then cancelled
    };
    tabs.pgcEditor()->setCurrentIndex(1);
    f->ActionSaveExecute();
    EXPECT_EQ(proposed, "b (page 2)");

    // Opened again, from wherever: the tabs it has come to the front, no copies.
    tabs.pgcEditor()->setCurrentIndex(0);
    // A second drop of the same file opens nothing new. Asking for its second page returns the
    // existing view of tab 1, makes it current, and shows no box.
    f->WMDropFiles({ b });
    EXPECT_EQ(tabs.tabCount(), 3);
    EXPECT_EQ(tabs.CreateEditorTab(b, 1, false, 0, 0, 0, Qt::white, 0), tabs.GetImageEnView(1));
    EXPECT_EQ(tabs.pgcEditor()->currentIndex(), 1);
    EXPECT_TRUE(m_presenter.shown.empty());
}

// Tabs close from the last one backwards. three.png closes unasked, two.png asks, and Cancel stops
// the close with one.png untouched.
TEST_F(MainFormTest, CancelWhileClosingKeepsTheEarlierTabsAndStillSavesTheSettings) {
    auto f = form();
    auto& tabs = f->editorTabs();
    for (const char* n : { "one.png", "two.png", "three.png" })
        tabs.CreateEditorTab(image(n), 0, false, 0, 0, 0, Qt::white, 0);
    modify(tabs.GetImageEnView(1));
    f->fields().fCurrentBrushWidth = 64;
    m_presenter.answers = { mrCancel };
    EXPECT_FALSE(f->close());
    EXPECT_EQ(fileNames(*f), QStringList({ "one.png", "two.png" }));
    ASSERT_EQ(m_presenter.shown.size(), 1u);
    EXPECT_EQ(m_presenter.shown[0].text, "Save changes to \"two\"?");
    // The window's close offers No to All, for the unsaved tabs still to come.
    EXPECT_TRUE(m_presenter.shown[0].buttons & mbNoToAll);
    EXPECT_FALSE(f->editorTabs().ClosingAllTabs);
    auto store = openSettingsStore();
    // The count pins the whole set of settings written on close even though the close was
    // cancelled. Adding or removing a setting changes it.
    EXPECT_EQ(store->allKeys().size(), 123);
    EXPECT_EQ(store->value("CurrentBrushWidth").toInt(), 64);

    // Close All asks without No to All; No closes unsaved.
    m_presenter.answers = { mrNo };
    EXPECT_TRUE(tabs.ActionCloseAllExecute());
    EXPECT_FALSE(m_presenter.shown.back().buttons & mbNoToAll);
    EXPECT_EQ(tabs.tabCount(), 0);
}

// The duplicate keeps the source's caption but has no file name. Save therefore asks, proposing
// the source path, and cancelling leaves Tag at 0 and the file's size unchanged.
TEST_F(MainFormTest, ADuplicateHasNoProjectFileSoSavingItCantOverwriteTheSource) {
    auto f = form();
    auto& tabs = f->editorTabs();
    const QString project = m_dir.path() + "/source.vstl";
    tabs.CreateEditorTab(image("s.png", 50, 20), 0, false, 0, 0, 0, Qt::white, 0);
    f->fileActions().showFolderDialog = [&](vst::project::TFormFolderAndFormatSelection& d) {
        d.setFolder(m_dir.path());
        d.EdFileName->setText("source");
        d.Tag = 1;
    };
    f->ActionSaveExecute();
    const QByteArray before = vst::test::readFile(project.toStdString()).c_str();
    const auto sizeBefore = QFileInfo(project).size();

    f->action("ActionImageDuplicate")->trigger();
    ASSERT_EQ(tabs.tabCount(), 2);
    VariantView* copy = tabs.ActiveImageEnView();
    EXPECT_TRUE(copy->TheFileName.isEmpty());
    EXPECT_EQ(copy->document().layers().canvasWidth(), 50);
    EXPECT_EQ(tabs.pgcEditor()->tabText(1), "source.vstl");
    QString proposed;
    f->fileActions().showFolderDialog = [&](vst::project::TFormFolderAndFormatSelection& d) {
        proposed = d.folder() + "/" + d.EdFileName->text() + ".vstl"; // then cancelled
    };
    modify(copy);
    f->ActionSaveExecute();
    EXPECT_EQ(proposed, project);
    EXPECT_EQ(f->action("ActionSave")->property("Tag").toInt(), 0);
    EXPECT_EQ(QFileInfo(project).size(), sizeBefore);
    (void)before;
}

// Pressing on the glyph arms a close. Moving off disarms it, so releasing elsewhere closes
// nothing. Moving back re-arms it, and releasing on the glyph closes tab 1.
TEST_F(MainFormTest, TheCloseGlyphClosesOnlyWhenReleasedOnIt) {
    auto f = form();
    f->resize(1200, 700);
    f->show();
    auto& tabs = f->editorTabs();
    tabs.CreateEditorTab(image("a.png"), 0, false, 0, 0, 0, Qt::white, 0);
    tabs.CreateEditorTab(image("b.png"), 0, false, 0, 0, 0, Qt::white, 0);
    QCoreApplication::processEvents();
    auto* bar = tabs.pgcEditor()->handler();
    const QPoint glyph = bar->closeButtonRect(1).center();
    const QPoint away = bar->tabRect(0).center();
    QTest::mousePress(bar, Qt::LeftButton, {}, glyph);
    EXPECT_TRUE(bar->fCloseButtonPushed);
    // The move is built by hand with the left button held, so the bar handles it as a drag away
    // from the glyph.
    QMouseEvent move(
        QEvent::MouseMove, away, bar->mapToGlobal(away), Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(bar, &move);
    EXPECT_FALSE(bar->fCloseButtonPushed);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, away);
    EXPECT_EQ(tabs.tabCount(), 2);

    QTest::mousePress(bar, Qt::LeftButton, {}, glyph);
    QCoreApplication::sendEvent(bar, &move);
    QMouseEvent back(
        QEvent::MouseMove, glyph, bar->mapToGlobal(glyph), Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(bar, &back);
    EXPECT_TRUE(bar->fCloseButtonPushed);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, glyph);
    EXPECT_EQ(fileNames(*f), QStringList({ "a.png" }));
}

TEST_F(MainFormTest, TheLanguageMenuSwitchesTheInterface) {
    // English is loaded from the source tree's data folder. The menu then lists six languages and
    // two more items, the last being Add Language, and item 1 switches to German.
    LoadTranslation(QString::fromUtf8(VST_SOURCE_DIR) + "/data", "en");
    auto f = form();
    QMenu* menu = f->action("ActionLanguage0")->menu();
    QList<QAction*> items = menu->actions();
    ASSERT_EQ(items.size(), 6 + 2);
    EXPECT_EQ(items.front()->text(), "English");
    EXPECT_TRUE(items.front()->isChecked());
    EXPECT_EQ(items.back()->objectName(), "ActionAddLanguage");
    EXPECT_EQ(items.back()->text(), "Add Language...");
    f->LanguageMenuItemClick(items[1]);
    EXPECT_EQ(CurrentLanguage(), "de");
    EXPECT_EQ(f->action("ActionSaveAs")->text(), "Speichern unter...");
    EXPECT_EQ(f->action("ActionUndo")->text(), QString::fromUtf8("Letzte Änderung rückgängig"));
    // Re-translating leaves enabled states as they were: Show Channels stays disabled with no tab
    // open.
    EXPECT_FALSE(f->action("ActionShowChannels")->isEnabled());
    EXPECT_TRUE(f->action("ActionAlwaysOnTop")->isEnabled());
    // The language is set back before the test ends, so German texts do not carry into later
    // tests.
    setCurrentLanguageIndex(0);
    LoadTranslation(m_dir.path());
}
