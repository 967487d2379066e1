// The file commands on real editor tabs, with the folder-and-format dialog driven through its
// controls and the message boxes answered from a script: Save, Save As, Export As, the batch
// commands, the recent list, Open and Place and file associations.
#include "app/OptionFields.h"
#include "app/RecentFiles.h"
#include "app/ui/Main.h"
#include "app/ui/MessageDlg.h"
#include "document/Document.h"
#include "io/ImageIO.h"
#include "project/ProjectFile.h"
#include "project/ui/ClosePageControl.h"
#include "project/ui/CloseTabSheet.h"
#include "project/ui/EditorTabs.h"
#include "project/ui/FileActions.h"
#include "project/ui/FolderAndFormatSelection.h"
#include "project/ui/VariantView.h"
#include "support/ScriptedPresenter.h"
#include "support/TestImages.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vst::project;
using namespace vst::app;

namespace {

/// The main window's share of the file commands: tabs, option fields, recent list and actions.
class Harness : public EditorTabsHost {
public:
    // Members are built in declaration order: window before pages, and every member that context()
    // points at before files. The folder dialog is replaced by one that shows itself, lets the
    // test fill it and then clicks Button2, the OK button, so a run never blocks.
    Harness()
        : pages(new EditorPageControl(&window))
        , tabs(pages, *this)
        , files(context(), &window) {
        // dialogShown counts how often a command asked for a folder, so tests can prove that a
        // second Save does not ask again.
        files.showFolderDialog = [this](TFormFolderAndFormatSelection& d) {
            ++dialogShown;
            d.show();
            if (answerDialog) answerDialog(d);
            d.Button2Click();
            d.hide();
        };
    }

    OptionFields& optionFields() override { return fields; }
    // Opening a tab reports its path here, which puts it at the top of the recent list and its
    // menu.
    void addRecentFile(const QString& path) override { files.UpdateRecenttems(path); }
    void tabsChanged() override { }
    // The Save action reports its outcome through its "Tag" property: 1 after a completed write, 0
    // when the user declined or writing failed. Closing a modified tab relies on this to decide
    // whether it may close.
    bool saveActiveTab() override {
        files.ActionSaveExecute(&save);
        return save.property("Tag").toInt() == 1;
    }
    void setProgress(int, int) override { }

    TCloseTabSheet* open(const QString& path) {
        // The tab created last becomes the active one, so its pointer is returned for the test to
        // inspect.
        tabs.CreateEditorTab(path, 0, false, 0, 0, 0, Qt::white, 0);
        return tabs.activeTab();
    }

    QWidget window;
    EditorPageControl* pages;
    OptionFields fields;
    RecentFiles recent;
    QMenu recentMenu;
    QAction save { "Save" }, saveAs { "Save As" }, exportAs { "Export As" };
    // appData is a temporary folder passed as the application-data path, so the format-parameters
    // file lands there and is removed with it.
    QTemporaryDir appData;
    int saveSettingsCalls = 0;
    QStringList opened;
    EditorTabs tabs;
    FileActions files;
    int dialogShown = 0;
    std::function<void(TFormFolderAndFormatSelection&)> answerDialog;

private:
    // The context holds addresses of this object's members, so the harness must outlive the
    // FileActions built from it. saveSettings and openAllPages are turned into counters the tests
    // read.
    FileActionsContext context() {
        FileActionsContext c;
        c.tabs = &tabs;
        c.fields = &fields;
        c.recent = &recent;
        c.applicationData = appData.path();
        c.recentMenu = &recentMenu;
        c.save = &save;
        c.saveAs = &saveAs;
        c.exportAs = &exportAs;
        c.saveSettings = [this] { ++saveSettingsCalls; };
        c.openAllPages = [this](const QString& p) { opened << p; };
        return c;
    }
};

/// A second variant of the tab's main variant, as the variants panel adds it.
VariantView* addVariant(TCloseTabSheet* tab, const QString& name) {
    // The new view copies the main view's document and file name, so it exports and saves as a
    // second variant of the same photo.
    VariantView* main = tab->views().front();
    auto* view = new VariantView();
    auto doc = std::make_unique<ie::Document>();
    doc->assign(main->document());
    view->setDocument(std::move(doc));
    view->VersionName = name;
    view->TheFileName = main->TheFileName;
    // The tab takes the view without making it the active one, so commands still see the main
    // variant as current.
    tab->addView(view, false);
    return view;
}

class FileCommandsTest : public ::testing::Test {
protected:
    // Every message box is routed to the scripted presenter, so a test answers it from its queue
    // and can read what was shown. With no answers queued, each box gets Cancel.
    void SetUp() override { setMessagePresenter(&presenter); }
    void TearDown() override { setMessagePresenter(nullptr); }

    QString image(const QString& name, int w = 40, int h = 30) {
        const QString path = dir.filePath(name);
        // Each picture is written as a real file in the temporary folder, so opening goes through
        // the normal readers.
        ie::io::saveImage(path.toStdString(), vst::test::photoLike(w, h));
        return path;
    }
    QString folder(const QString& name) {
        QDir(dir.path()).mkpath(name);
        return dir.filePath(name);
    }
    static QStringList filesIn(const QString& folder) {
        // Only files are listed, sorted by name, so subfolders in an output folder never show up
        // in the expectations.
        return QDir(folder).entryList(QDir::Files, QDir::Name);
    }
    /// The dialog answered with this folder, and a name and format when given.
    void answerWith(const QString& out, const QString& name = {}, const QString& ext = {}) {
        // The values are captured by copy, because the dialog runs after answerWith has returned.
        h.answerDialog = [out, name, ext](TFormFolderAndFormatSelection& d) {
            d.setFolder(out);
            if (!name.isEmpty()) d.EdFileName->setText(name);
            if (!ext.isEmpty()) d.selectExtension(ext);
        };
    }

    QTemporaryDir dir;
    vst::test::ScriptedPresenter presenter;
    Harness h;
};

} // namespace

TEST_F(FileCommandsTest, SavingAPhotoAsksOnceThenSaveWritesWithoutAsking) {
    const QString out = folder("out");
    TCloseTabSheet* tab = h.open(image("b.jpg"));
    answerWith(out);
    h.answerDialog = [&, out](TFormFolderAndFormatSelection& d) {
        // No folder chosen before: the dialog starts in the photo's own folder.
        EXPECT_EQ(QDir(d.folder()).canonicalPath().toStdString(),
            QDir(dir.path()).canonicalPath().toStdString());
        EXPECT_EQ(d.EdFileName->text(), "b");
        EXPECT_FALSE(d.cmbNativeFormat->isHidden());
        EXPECT_TRUE(d.cmbImageFormats->isHidden());
        EXPECT_TRUE(d.PanParameters->isHidden());
        d.setFolder(out);
    };
    // A successful save sets the tab's file name, the remembered save folder, one settings save
    // and the front of the recent list to the new project.
    h.files.ActionSaveExecute(&h.save);
    const QString project = out + "/b.vstl";
    EXPECT_EQ(h.dialogShown, 1);
    EXPECT_EQ(h.save.property("Tag").toInt(), 1);
    EXPECT_EQ(tab->views().front()->TheFileName, project);
    EXPECT_EQ(h.fields.fSaveFile_RecentFolder, out);
    EXPECT_EQ(h.saveSettingsCalls, 1);
    EXPECT_EQ(h.recent.items().front(), project);
    ASSERT_EQ(loadProject(project.toStdString()).size(), 1u);

    VariantView* view = tab->views().front();
    // A change made after the first save is written to the same project with no dialog and no
    // message, and the tab counts as unmodified again.
    view->document().layers().background().visible = false;
    view->document().setModified(true);
    h.files.ActionSaveExecute(&h.save);
    EXPECT_EQ(h.dialogShown, 1); // not asked again
    EXPECT_FALSE(tab->isModified());
    EXPECT_FALSE(loadProject(project.toStdString())[0].layers().background().visible);
    EXPECT_TRUE(presenter.shown.empty());
}

TEST_F(FileCommandsTest, SaveAsOntoAnExistingProjectAnsweredNoWritesNothingAndKeepsTheTabOpen) {
    const QString out = folder("out");
    const QString existing = out + "/b.vstl";
    vst::test::writeFile(existing.toStdString(), "older project");
    TCloseTabSheet* tab = h.open(image("b.png"));
    tab->views().front()->document().setModified(true);
    answerWith(out);

    // Answering No to the rewrite question ends the command with Tag 0, and the existing file
    // keeps its old bytes.
    presenter.answers = { mrNo };
    h.files.ActionSaveExecute(&h.saveAs);
    ASSERT_EQ(presenter.shown.size(), 1u);
    EXPECT_EQ(presenter.shown[0].text, "File \"b.vstl\" already exists. Rewrite?");
    EXPECT_EQ(presenter.shown[0].buttons, unsigned(mbYes | mbNo));
    EXPECT_EQ(h.saveAs.property("Tag").toInt(), 0);
    EXPECT_EQ(vst::test::readFile(existing.toStdString()), "older project");

    // Closing: "Save changes?" Yes, then the same rewrite question answered No.
    presenter.answers = { mrYes, mrNo };
    // Closing asks "Save changes?" first. Yes runs Save, which asks about the rewrite again;
    // answering No there makes Close fail, so the tab stays open.
    EXPECT_FALSE(tab->Close());
    EXPECT_EQ(h.tabs.tabCount(), 1);
    EXPECT_EQ(vst::test::readFile(existing.toStdString()), "older project");

    presenter.answers = { mrYes };
    // Only this third attempt, answered Yes, replaces the file with a real one-variant project.
    h.files.ActionSaveExecute(&h.saveAs);
    EXPECT_EQ(h.saveAs.property("Tag").toInt(), 1);
    EXPECT_EQ(loadProject(existing.toStdString()).size(), 1u);
}

TEST_F(FileCommandsTest, ExportAsWritesTheTickedVariantsWithSafeNames) {
    struct Case {
        bool defaultVariant, otherVariants;
        QStringList expected;
    };
    // The default variant is named after the chosen base name, and each other variant adds "_" and
    // its name. The "/" in "../x" becomes "_", giving "trip_.._x.jpg" inside the folder. Name
    // order puts "." (0x2E) before "_" (0x5F), hence the order listed.
    const Case cases[] = {
        { true, true, { "trip.jpg", "trip_.._x.jpg", "trip_Sky.jpg" } },
        { false, true, { "trip_.._x.jpg", "trip_Sky.jpg" } },
        { true, false, { "trip.jpg" } },
    };
    TCloseTabSheet* tab = h.open(image("photo.png", 50, 40));
    addVariant(tab, "Sky");
    addVariant(tab, "../x"); // a name that must not lead out of the folder
    int n = 0;
    for (const Case& c : cases) {
        const QString out = folder(QString("out%1").arg(n++));
        // c is a reference into cases, and the dialog runs during this pass of the loop, so
        // capturing it by reference is enough.
        h.answerDialog = [&c, out](TFormFolderAndFormatSelection& d) {
            d.setFolder(out);
            d.EdFileName->setText("trip");
            d.selectExtension(".jpg");
            d.ChDefaultVariants->setChecked(c.defaultVariant);
            d.ChOtherVariants->setChecked(c.otherVariants);
        };
        h.files.ActionSaveExecute(&h.exportAs);
        EXPECT_EQ(filesIn(out), c.expected);
        EXPECT_EQ(h.exportAs.property("Tag").toInt(), 1);
    }
    // Nothing may have been written next to the output folders, which shows the "../x" variant
    // stayed in its folder.
    EXPECT_EQ(filesIn(dir.path()), QStringList { "photo.png" }); // nothing beside the folders
    EXPECT_EQ(h.fields.fSaveFile_RecentExtension, ".jpg");
    // Export As remembers the chosen extension and writes the format-parameters file into the
    // application-data folder.
    EXPECT_TRUE(QFileInfo::exists(h.files.formatParamsFile()));
}

TEST_F(FileCommandsTest, ExportAsResizesByPerCentWithHalvesRoundedUp) {
    const QString out = folder("out");
    h.open(image("wide.png", 1001, 600));
    h.answerDialog = [out](TFormFolderAndFormatSelection& d) {
        d.setFolder(out);
        d.selectExtension(".png");
        // The size fields only count once No Change is cleared and its click handler has enabled
        // them. Index 1 of the size type is the per-cent mode.
        d.chSizeDontChange->setChecked(false);
        d.chSizeDontChangeClick();
        d.cmbSizeType->setCurrentIndex(1);
        d.cmbSizeTypeCloseUp();
        d.EdWidth->setText("50");
        d.EdHeight->setText("50");
        d.UpdateOkButton();
    };
    h.files.ActionSaveExecute(&h.exportAs);
    const auto img = ie::io::loadImage((out + "/wide.png").toStdString());
    // 50% of 1001 is 500.5, which rounds up to 501; 50% of 600 is exactly 300.
    EXPECT_EQ(img.bitmap.width(), 501);
    EXPECT_EQ(img.bitmap.height(), 300);
}

TEST_F(FileCommandsTest, ExportAllWritesEveryTabsVariants) {
    const QString out = folder("out");
    addVariant(h.open(image("a.jpg")), "Sky");
    h.open(image("b.jpg"));
    answerWith(out, {}, ".png");
    // Export All uses the folder and format once for every tab. It writes a.png and a_Sky.png for
    // the first tab and b.png for the second.
    h.files.ActionExportAllToFolderExecute();
    EXPECT_EQ(filesIn(out), QStringList({ "a.png", "a_Sky.png", "b.png" }));

    // Again with keep both: nothing is asked, nothing overwritten.
    h.answerDialog = [out](TFormFolderAndFormatSelection& d) {
        // In the batch commands the file-name panel is hidden and Panel3 is shown; CheckBox1 there
        // means keep both files.
        EXPECT_TRUE(d.PanFileName->isHidden());
        EXPECT_FALSE(d.Panel3->isHidden());
        d.setFolder(out);
        d.CheckBox1->setChecked(true);
    };
    h.files.ActionExportAllToFolderExecute();
    // With keep both, each clashing name gets " New" before its extension. " " sorts before ".",
    // so "a New.png" comes before "a.png".
    EXPECT_EQ(filesIn(out),
        QStringList({ "a New.png", "a.png", "a_Sky New.png", "a_Sky.png", "b New.png", "b.png" }));
    EXPECT_TRUE(presenter.shown.empty());
}

TEST_F(FileCommandsTest, SaveAllKeepsBothFilesAsNewThenNewNew) {
    const QString out = folder("out");
    h.open(image("a.png"));
    vst::test::writeFile((out + "/a.vstl").toStdString(), "existing");
    h.answerDialog = [out](TFormFolderAndFormatSelection& d) {
        EXPECT_TRUE(d.PanFileName->isHidden());
        d.setFolder(out);
        d.CheckBox1->setChecked(true);
    };
    h.files.ActionSaveAllToFolderExecute();
    h.files.ActionSaveAllToFolderExecute();
    // Each run meets the names left by the runs before it, so the second run adds " New" twice.
    // The recent list's front is the newest file.
    EXPECT_EQ(filesIn(out), QStringList({ "a New New.vstl", "a New.vstl", "a.vstl" }));
    EXPECT_EQ(vst::test::readFile((out + "/a.vstl").toStdString()), "existing");
    EXPECT_EQ(h.recent.items().front(), out + "/a New New.vstl");
    EXPECT_TRUE(presenter.shown.empty());
}

TEST_F(FileCommandsTest, SaveAllYesToAllAndNoToAllAnswerForTheLaterFiles) {
    const QString out = folder("out");
    for (const char* n : { "a", "b", "c" }) {
        h.open(image(QString(n) + ".png"));
        vst::test::writeFile((out + "/" + n + ".vstl").toStdString(), "existing");
    }
    answerWith(out);
    // CheckBox1 cleared means every clash is asked about, one box per file, with Yes, No, Yes to
    // All and No to All.
    h.answerDialog = [out](TFormFolderAndFormatSelection& d) {
        d.setFolder(out);
        d.CheckBox1->setChecked(false);
    };
    const auto kept = [&] {
        QStringList names;
        for (const char* n : { "a", "b", "c" })
            if (vst::test::readFile((out + "/" + n + ".vstl").toStdString()) == "existing")
                names << n;
        return names;
    };
    // No keeps a, and No to All keeps b and c without further boxes, so only two boxes are shown.
    presenter.answers = { mrNo, mrNoToAll };
    h.files.ActionSaveAllToFolderExecute();
    EXPECT_EQ(presenter.shown.size(), 2u);
    EXPECT_EQ(presenter.shown[0].buttons, unsigned(mbYes | mbNo | mbNoToAll | mbYesToAll));
    EXPECT_EQ(kept(), QStringList({ "a", "b", "c" }));

    presenter.shown.clear();
    // This time No keeps a, and Yes to All overwrites b and c without asking about c.
    presenter.answers = { mrNo, mrYesToAll };
    h.files.ActionSaveAllToFolderExecute();
    EXPECT_EQ(presenter.shown.size(), 2u);
    EXPECT_EQ(kept(), QStringList { "a" });
}

TEST_F(FileCommandsTest, OpenRecentMenuMissingFileAndClear) {
    const QString a = image("a.png");
    const QString gone = dir.filePath("gone.png");
    // The missing file is added first and the opened one second, so the opened one leads the menu.
    h.files.UpdateRecenttems(gone);
    h.open(a); // opening adds to the list
    QList<QAction*> items = h.recentMenu.actions();
    ASSERT_EQ(items.size(), 4); // two files, a separator and Clear Recent Items
    EXPECT_EQ(items[0]->text(), a);
    // Each file item's Tag is its position in the list, and Clear uses 10000 so it can never clash
    // with a position.
    EXPECT_EQ(items[1]->property("Tag").toInt(), 1);
    EXPECT_TRUE(items[2]->isSeparator());
    EXPECT_EQ(items[3]->text(), "Clear Recent Items");
    EXPECT_EQ(items[3]->property("Tag").toInt(), 10000);

    // A missing file gives an error box, and its entry stays in the list.
    items[1]->trigger();
    ASSERT_EQ(presenter.shown.size(), 1u);
    EXPECT_EQ(
        presenter.shown[0].text, "The file \"gone.png\" no longer exists at the specified path.");
    EXPECT_EQ(presenter.shown[0].type, TMsgDlgType::mtError);
    EXPECT_EQ(h.recent.items().size(), 2); // the entry stays
    items[0]->trigger();
    // A file that exists is handed to openAllPages with its path.
    EXPECT_EQ(h.opened, QStringList { a });

    items[3]->trigger();
    EXPECT_TRUE(h.recent.items().isEmpty());
    // Clearing empties the list and leaves the menu with two actions.
    EXPECT_EQ(h.recentMenu.actions().size(), 2);
}

TEST_F(FileCommandsTest, OpenAndPlaceAddsLayersInOneUndoStep) {
    TCloseTabSheet* tab = h.open(image("base.png", 60, 40));
    const QString layer = image("layer.png", 10, 10);
    const QString broken = dir.filePath("broken.jpg");
    vst::test::writeFile(broken.toStdString(), "no jpeg");
    h.fields.fOpenFile_RecentFolder = dir.path();
    QString askedIn;
    // The file picker is replaced: it records the folder it was given and returns one readable
    // picture and one that is not.
    h.files.askPlaceFiles = [&](const QString& f) {
        askedIn = f;
        return QStringList { layer, broken };
    };
    ie::Document& doc = tab->views().front()->document();
    // The picker starts in the remembered open folder. The readable file becomes a second layer,
    // and the broken one is reported in one error box.
    h.files.ActionOpenAndPlaceExecute();
    EXPECT_EQ(askedIn, dir.path());
    EXPECT_EQ(doc.layers().count(), 2);
    // Both placements count as one undo step, so a single undo removes the added layer.
    EXPECT_EQ(doc.undoStack().undoCount(), 1);
    EXPECT_TRUE(doc.isModified());
    ASSERT_EQ(presenter.shown.size(), 1u);
    EXPECT_EQ(presenter.shown[0].text, "Unable to open file:\r\n" + broken);
    doc.undo();
    EXPECT_EQ(doc.layers().count(), 1);
}

TEST_F(FileCommandsTest, SetFileAssociationsAsksFirst) {
    int started = 0;
    h.files.applicationsFolder = dir.filePath("applications");
    // The program launcher is replaced by a counter that reports success, and the .desktop file
    // goes into the temporary applications folder.
    h.files.startProgram = [&](const QString&, const QStringList&) { return ++started > 0; };
    presenter.answers = { mrCancel, mrYes };
    // Cancel on the question runs nothing. The next call, answered Yes, starts two programs and
    // writes the .desktop file.
    h.files.ActionSetFileAssociationsExecute();
    EXPECT_EQ(started, 0);
    EXPECT_EQ(presenter.shown[0].text,
        "Do you want to set Vistrelune as default application for all supported image formats?");
    h.files.ActionSetFileAssociationsExecute();
    EXPECT_EQ(started, 2); // the MIME database update for projects, then xdg-mime
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("applications/vistrelune.desktop")));
}

// The main window hands its File menu to the file commands: the Open Recent submenu follows
// every opened file and Save As answers through the dialog.
TEST_F(FileCommandsTest, TheMainWindowsFileMenuUsesTheFileCommands) {
    const MainFormFolders folders { dir.filePath("install"), dir.filePath("data"),
        dir.filePath("docs"), dir.filePath("tmp") };
    QDir().mkpath(folders.applicationData);
    TRovazEvaderurMainForm form(QString(), folders);
    QStringList paths;
    // Sixteen files are opened into a list that holds fifteen. The menu adds a separator and Clear
    // Recent Items, the newest file is first, and f1 is the one dropped.
    for (int i = 1; i <= 16; ++i) {
        paths << image(QString("f%1.png").arg(i), 8, 8);
        form.editorTabs().CreateEditorTab(paths.back(), 0, false, 0, 0, 0, Qt::white, 0);
    }
    const QList<QAction*> items = form.action("ActionOpenRecent")->menu()->actions();
    ASSERT_EQ(items.size(), 15 + 2);
    EXPECT_EQ(items.front()->text(), paths.back());
    EXPECT_EQ(items[14]->text(), paths[1]); // f1 dropped

    const QString out = folder("out");
    form.fileActions().showFolderDialog = [out](TFormFolderAndFormatSelection& d) {
        d.setFolder(out);
        d.Tag = 1;
    };
    form.action("ActionSaveAs")->trigger();
    EXPECT_EQ(form.action("ActionSaveAs")->property("Tag").toInt(), 1);
    EXPECT_EQ(filesIn(out), QStringList { "f16.vstl" });
    EXPECT_EQ(
        form.action("ActionOpenRecent")->menu()->actions().front()->text(), out + "/f16.vstl");
}

// A writer that fails is shown as an error and counts as not saved; what was there stays.
TEST_F(FileCommandsTest, AFailedWriteIsReportedAndNothingCountsAsSaved) {
    const QString out = folder("out");
    // A folder with the project's name stands where the file would go, so the final rename fails.
    QDir(out).mkdir("b.vstl"); // a folder where the project would go: the rename fails
    QDir(out).mkdir("b_Sky.jpg");
    TCloseTabSheet* tab = h.open(image("b.png"));
    addVariant(tab, "Sky");
    tab->views().front()->document().setModified(true);
    answerWith(out, "b", ".jpg");

    presenter.answers = { mrYes };
    h.files.ActionSaveExecute(&h.saveAs);
    // Yes to the rewrite question is followed by an error box. Neither Save As nor Save reports
    // success, the tab stays modified, and the folder is still there.
    ASSERT_EQ(presenter.shown.size(), 2u); // the rewrite question, then the error
    EXPECT_EQ(presenter.shown[1].type, TMsgDlgType::mtError);
    EXPECT_EQ(h.saveAs.property("Tag").toInt(), 0);
    EXPECT_EQ(h.save.property("Tag").toInt(), 0);
    EXPECT_TRUE(tab->isModified());
    EXPECT_TRUE(QFileInfo(out + "/b.vstl").isDir());

    presenter.shown.clear();
    presenter.answers = { mrYes };
    // Export writes b.jpg, then fails on b_Sky.jpg, which is a folder. The file already written
    // stays, and filesIn lists it alone because folders are not listed.
    h.files.ActionSaveExecute(&h.exportAs);
    ASSERT_EQ(presenter.shown.size(), 2u);
    EXPECT_EQ(presenter.shown[1].type, TMsgDlgType::mtError);
    EXPECT_EQ(h.exportAs.property("Tag").toInt(), 0);
    EXPECT_EQ(filesIn(out), QStringList { "b.jpg" }); // written before the failure
}
