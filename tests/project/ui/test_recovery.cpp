// Autosave and recovery in the real main window: the interval and its menu, tabs closed or
// saved leaving no recovery file, the recovery dialog at start, and a killed editor process whose
// work comes back in the next one.
#include "app/OptionFields.h"
#include "app/ui/Main.h"
#include "app/ui/MessageDlg.h"
#include "document/Document.h"
#include "io/ImageIO.h"
#include "layers/ImageLayer.h"
#include "layers/ShapeLayer.h"
#include "project/ProjectFile.h"
#include "project/RecoveryStore.h"
#include "project/ui/AutoSaveController.h"
#include "project/ui/ClosePageControl.h"
#include "project/ui/CloseTabSheet.h"
#include "project/ui/EditorTabs.h"
#include "project/ui/RecoveryDialog.h"
#include "project/ui/RightPanel.h"
#include "project/ui/SaveProject.h"
#include "project/ui/VariantView.h"
#include "project/ui/VariantsController.h"
#include "support/MainFormFolders.h"
#include "support/ScriptedPresenter.h"
#include "support/TestImages.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>

using namespace vst::app;
using namespace vst::project;

namespace {

/// One undoable change of a pixel of the background, as a brush stroke makes it.
void paint(VariantView& view, int x, int y) {
    ie::Document& doc = view.document();
    ie::UndoTransaction step(doc, "Brush");
    static_cast<ie::ImageLayer&>(doc.layers().layer(0)).bitmap.setPixel(x, y, { 1, 2, 3, 255 });
    step.commit();
}

/// One undoable new shape layer with a parameter of its own.
void addShape(VariantView& view) {
    ie::Document& doc = view.document();
    ie::UndoTransaction step(doc, "Shape");
    auto shape = std::make_unique<ie::ShapeLayer>();
    shape->width = 30;
    shape->height = 20;
    shape->opacity = 0.5;
    doc.layers().add(std::move(shape));
    step.commit();
}

/// The recovery files (not the sidecars) below the application data folder.
QStringList recoveryFiles(const QString& applicationData) {
    QStringList out;
    QDirIterator it(applicationData + "/" + kRecoveryFolderName, { "*.vstl" }, QDir::Files,
        QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    out.sort();
    return out;
}

bool waitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        QTest::qWait(20);
    }
    return true;
}

class Editor {
public:
    explicit Editor(
        const QString& root, std::function<void(FormRecovery&)> recoveryDialog = nullptr)
        : folders(vst::test::foldersUnder(root)) {
        QDir().mkpath(folders.applicationData);
        CommandLineHandled = false;
        form = std::make_unique<TRovazEvaderurMainForm>(QString(), folders);
        // The dialog shown at start: counted, and driven by the test when it gives a way.
        form->autoSave().showRecoveryDialog = [this, recoveryDialog](FormRecovery& d) {
            ++recoveryDialogs;
            if (recoveryDialog) recoveryDialog(d);
        };
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form->windowHandle()));
        QTest::qWait(20); // FormShow runs from the event loop
    }
    EditorTabs& tabs() { return form->editorTabs(); }
    TCloseTabSheet* open(const QString& path) {
        tabs().CreateEditorTab(path, 0, false, 0, 0, 0, Qt::white, 0);
        return tabs().activeTab();
    }
    AutoSaveController& autoSave() { return form->autoSave(); }
    /// Autosaves now and waits for the worker.
    void autoSaveNow() {
        autoSave().autoSaveNow();
        autoSave().saver().waitForIdle();
    }

    MainFormFolders folders;
    std::unique_ptr<TRovazEvaderurMainForm> form;
    int recoveryDialogs = 0;
};

class RecoveryTest : public ::testing::Test {
protected:
    void SetUp() override { setMessagePresenter(&presenter); }
    void TearDown() override { setMessagePresenter(nullptr); }
    QString photo(const QString& name, int w = 60, int h = 40) {
        const QString path = dir.filePath(name);
        ie::io::saveImage(path.toStdString(), vst::test::photoLike(w, h));
        return path;
    }
    QString data() const { return dir.filePath("data"); }

    QTemporaryDir dir;
    vst::test::ScriptedPresenter presenter;
};

} // namespace

TEST_F(RecoveryTest, TheMenuSetsTheIntervalAndOffWritesNothing) {
    Editor editor(dir.path());
    EXPECT_TRUE(editor.autoSave().isOn()); // five minutes on a first run
    EXPECT_TRUE(editor.form->action("ActionAutoSave_5")->isChecked());
    editor.form->action("ActionAutoSave_0")->trigger();
    EXPECT_FALSE(editor.autoSave().isOn());
    EXPECT_EQ(editor.form->fields().fAutoSaveMinutes, 0);

    paint(*editor.open(photo("a.jpg"))->views().front(), 1, 1);
    editor.autoSave().setInterval(std::chrono::milliseconds(0)); // as off as the menu's Off
    QTest::qWait(300);
    editor.autoSave().saver().waitForIdle();
    EXPECT_TRUE(recoveryFiles(data()).isEmpty());

    editor.form->action("ActionAutoSave_1")->trigger();
    EXPECT_TRUE(editor.autoSave().isOn());
    EXPECT_EQ(editor.form->fields().fAutoSaveMinutes, 1);
    // The timer itself writes: a short interval for the test.
    editor.autoSave().setInterval(std::chrono::milliseconds(50));
    EXPECT_TRUE(waitFor([&] { return recoveryFiles(data()).size() == 1; }, 10000));
}

// Only modified tabs are written; a tab closed with "No" and a tab saved leave no recovery file,
// and a clean exit leaves no recovery folder of its run.
TEST_F(RecoveryTest, ClosedSavedAndExitedTabsLeaveNoRecoveryFile) {
    Editor editor(dir.path());
    std::vector<Variant> one;
    one.push_back(Variant(std::make_unique<ie::Document>(vst::test::photoLike(50, 40))));
    saveProject(dir.filePath("p.vstl").toStdString(), one);
    TCloseTabSheet* project = editor.open(dir.filePath("p.vstl"));
    TCloseTabSheet* photoTab = editor.open(photo("a.jpg"));
    editor.open(photo("untouched.jpg"));
    paint(*project->views().front(), 2, 2);
    paint(*photoTab->views().front(), 3, 3);
    editor.autoSaveNow();
    ASSERT_EQ(recoveryFiles(data()).size(), 2u);
    const QString photoFile = editor.autoSave().recoveryFileOf(*photoTab);
    EXPECT_TRUE(QFileInfo::exists(photoFile));

    editor.tabs().pgcEditor()->setCurrentWidget(photoTab);
    presenter.answers = { mrNo };
    ASSERT_TRUE(photoTab->Close());
    editor.autoSave().saver().waitForIdle();
    EXPECT_FALSE(QFileInfo::exists(photoFile));
    ASSERT_EQ(recoveryFiles(data()).size(), 1u);

    editor.tabs().pgcEditor()->setCurrentWidget(project);
    editor.form->ActionSaveExecute(); // a project saves without asking
    editor.autoSave().saver().waitForIdle();
    EXPECT_TRUE(recoveryFiles(data()).isEmpty());

    paint(*project->views().front(), 4, 4);
    editor.autoSaveNow();
    ASSERT_EQ(recoveryFiles(data()).size(), 1u);
    presenter.answers = { mrNo };
    EXPECT_TRUE(editor.form->close());
    EXPECT_TRUE(QDir(data() + "/" + kRecoveryFolderName).isEmpty());
}

// A left-over whose file is damaged is listed as such; Discard removes the ticked rows only,
// Later keeps the rest for the next start, and Recover opens a modified tab that still knows
// its photo, so Save proposes the photo's project name.
TEST_F(RecoveryTest, TheDialogReportsADamagedFileAndRecoversDiscardsOrKeeps) {
    const QString photoPath = photo("trip.jpg");
    const QString dead = data() + "/" + kRecoveryFolderName + "/dead-run";
    {
        Editor crashed(dir.path());
        TCloseTabSheet* tab = crashed.open(photoPath);
        crashed.form->rightPanel().variants().btAddVersionClick();
        paint(*tab->views().back(), 5, 5);
        crashed.open(photo("b.jpg"));
        paint(*crashed.tabs().activeTab()->views().front(), 1, 1);
        crashed.autoSaveNow();
        // What a killed run leaves: its files in a session nobody holds. The second project's
        // file is cut short.
        QDir().mkpath(dead);
        const QString session = QFileInfo(crashed.autoSave().recoveryFileOf(*tab)).path();
        for (const QFileInfo& f : QDir(session).entryInfoList(QDir::Files))
            QFile::copy(f.filePath(), dead + "/" + f.fileName());
        const QString cut = dead + "/"
            + QFileInfo(crashed.autoSave().recoveryFileOf(*crashed.tabs().activeTab())).fileName();
        const std::string whole = vst::test::readFile(cut.toStdString());
        vst::test::writeFile(cut.toStdString(), whole.substr(0, whole.size() / 2));
    }
    ASSERT_EQ(recoveryFiles(data()).size(), 2u);

    {
        Editor later(dir.path(), [](FormRecovery& d) {
            ASSERT_EQ(d.lbRecovery->count(), 2);
            EXPECT_TRUE(d.rowText(0).contains("trip.jpg")) << d.rowText(0).toStdString();
            EXPECT_TRUE(d.rowText(1).contains("damaged")) << d.rowText(1).toStdString();
            EXPECT_TRUE(d.rowText(1).contains("b.jpg")) << d.rowText(1).toStdString();
            d.btnLater->click();
        });
        EXPECT_EQ(later.recoveryDialogs, 1);
        EXPECT_EQ(later.tabs().tabCount(), 0);
    }
    {
        Editor discard(dir.path(), [](FormRecovery& d) {
            ASSERT_EQ(d.lbRecovery->count(), 2);
            d.lbRecovery->item(0)->setCheckState(Qt::Unchecked);
            d.btnDiscard->click();
        });
        EXPECT_EQ(recoveryFiles(data()).size(), 1u);
    }
    Editor recover(dir.path(), [](FormRecovery& d) {
        ASSERT_EQ(d.lbRecovery->count(), 1);
        d.btnRecover->click();
    });
    ASSERT_EQ(recover.tabs().tabCount(), 1);
    TCloseTabSheet* tab = recover.tabs().activeTab();
    ASSERT_EQ(tab->views().size(), 2u);
    EXPECT_TRUE(tab->isModified());
    EXPECT_EQ(tab->views().front()->TheFileName, photoPath);
    EXPECT_EQ(tab->fOriginalFileName, photoPath);
    EXPECT_EQ(proposedProjectName(*tab), dir.filePath("trip.vstl"));
    EXPECT_EQ(recover.tabs().pgcEditor()->tabText(0), "trip *");
    // The recovered files now belong to this run: a crash now still finds them.
    EXPECT_EQ(recover.autoSave().recoveryFileOf(*tab).isEmpty(), false);
    EXPECT_EQ(recoveryFiles(data()), QStringList { recover.autoSave().recoveryFileOf(*tab) });
    // A fresh start while this editor runs is offered nothing.
    Editor second(dir.path());
    EXPECT_EQ(second.recoveryDialogs, 0);
}

// The editor as a process of its own: this test binary started again as one of two roles, told
// by the environment. The first edits two tabs, lets the autosave timer write them, saves the
// same state normally for comparison and waits to be killed; the second starts over the files
// the killed one left, recovers and saves both tabs normally.
namespace {

constexpr const char* kRoleVariable = "VST_RECOVERY_ROLE";
constexpr const char* kDirVariable = "VST_RECOVERY_DIR";

QString roleDir() {
    return qEnvironmentVariable(kDirVariable);
}

/// Runs this binary's test `test` in a process of its own as `role`.
std::unique_ptr<QProcess> startRole(const QString& role, const QString& test, const QString& dir) {
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kRoleVariable, role);
    env.insert(kDirVariable, dir);
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start(QCoreApplication::applicationFilePath(), { "--gtest_filter=" + test });
    return p;
}

} // namespace

TEST(RecoveryProcess, RoleEditAndWaitToBeKilled) {
    if (qEnvironmentVariable(kRoleVariable) != "edit") GTEST_SKIP() << "a role of KilledEditor";
    vst::test::ScriptedPresenter presenter;
    setMessagePresenter(&presenter);
    const QString dir = roleDir();
    Editor editor(dir);
    TCloseTabSheet* first = editor.open(dir + "/a.jpg");
    editor.form->rightPanel().variants().btAddVersionClick();
    paint(*first->views().back(), 7, 7);
    first->views().front()->variant().SnapToPos = true;
    TCloseTabSheet* second = editor.open(dir + "/b.jpg");
    addShape(*second->views().front());
    // The normal save of the same state, to compare with.
    for (auto [tab, name] :
        { std::pair { first, "/a-normal.vstl" }, { second, "/b-normal.vstl" } }) {
        std::vector<Variant> copies = tabVariants(*tab, {});
        saveProject((dir + name).toStdString(), copies);
    }
    editor.autoSave().setInterval(std::chrono::milliseconds(100));
    ASSERT_TRUE(waitFor(
        [&] {
            return !editor.autoSave().recoveryFileOf(*first).isEmpty()
                && !editor.autoSave().recoveryFileOf(*second).isEmpty()
                && editor.autoSave().saver().savedCount() >= 2;
        },
        60000));
    editor.autoSave().saver().waitForIdle();
    QFile ready(dir + "/ready");
    ASSERT_TRUE(ready.open(QIODevice::WriteOnly));
    ready.close();
    QTest::qWait(120000); // killed long before this
    FAIL() << "not killed";
}

TEST(RecoveryProcess, RoleRecoverAndSave) {
    if (qEnvironmentVariable(kRoleVariable) != "recover") GTEST_SKIP() << "a role of KilledEditor";
    vst::test::ScriptedPresenter presenter;
    setMessagePresenter(&presenter);
    const QString dir = roleDir();
    Editor editor(dir, [](FormRecovery& d) {
        ASSERT_EQ(d.lbRecovery->count(), 2);
        d.btnRecover->click();
    });
    ASSERT_EQ(editor.recoveryDialogs, 1);
    ASSERT_EQ(editor.tabs().tabCount(), 2);
    for (int i = 0; i < 2; ++i) {
        TCloseTabSheet* tab = editor.tabs().tab(i);
        const QString photo = tab->views().front()->TheFileName;
        const QString name = QFileInfo(photo).completeBaseName();
        EXPECT_EQ(QFileInfo(photo).path(), dir);
        EXPECT_TRUE(tab->isModified());
        saveTabAsProject(*tab, dir + "/" + name + "-recovered.vstl");
    }
    presenter.answers = {};
    EXPECT_TRUE(editor.form->close()); // both saved: no question
    setMessagePresenter(nullptr);
}

TEST(RecoveryProcess, KilledEditorComesBackInTheNextStart) {
    if (!qEnvironmentVariable(kRoleVariable).isEmpty()) GTEST_SKIP() << "running as a role";
    QTemporaryDir dir;
    for (const char* name : { "a.jpg", "b.jpg" })
        ie::io::saveImage(dir.filePath(name).toStdString(), vst::test::photoLike(300, 200));
    const std::string photoBytes = vst::test::readFile(dir.filePath("a.jpg").toStdString());
    auto editor = startRole("edit", "RecoveryProcess.RoleEditAndWaitToBeKilled", dir.path());
    ASSERT_TRUE(waitFor(
        [&] {
            return QFileInfo::exists(dir.filePath("ready"))
                || editor->state() == QProcess::NotRunning;
        },
        120000));
    ASSERT_TRUE(QFileInfo::exists(dir.filePath("ready"))) << "the editor ended early";
    const qint64 pid = editor->processId();
    ::kill(pid_t(pid), SIGKILL);
    editor->waitForFinished(10000);
    // The test entry's temporary home of the killed process, which had no chance to remove it.
    QDir(QDir::tempPath() + QString("/vst-test-home-%1").arg(pid)).removeRecursively();
    EXPECT_EQ(editor->exitStatus(), QProcess::CrashExit);
    ASSERT_EQ(recoveryFiles(dir.filePath("data")).size(), 2u);

    auto next = startRole("recover", "RecoveryProcess.RoleRecoverAndSave", dir.path());
    ASSERT_TRUE(next->waitForFinished(120000));
    ASSERT_EQ(next->exitCode(), 0);
    for (const char* name : { "a", "b" }) {
        SCOPED_TRACE(name);
        const std::string normal = dir.filePath(QString(name) + "-normal.vstl").toStdString();
        const std::string recovered = dir.filePath(QString(name) + "-recovered.vstl").toStdString();
        EXPECT_EQ(vst::test::readFile(recovered), vst::test::readFile(normal));
        const auto a = loadProject(normal), b = loadProject(recovered);
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].VersionName, b[i].VersionName);
            EXPECT_EQ(a[i].SnapToPos, b[i].SnapToPos);
            EXPECT_EQ(a[i].layers().count(), b[i].layers().count());
        }
    }
    EXPECT_EQ(loadProject(dir.filePath("a-recovered.vstl").toStdString()).size(), 2u);
    EXPECT_TRUE(loadProject(dir.filePath("a-recovered.vstl").toStdString())[0].SnapToPos);
    EXPECT_EQ(loadProject(dir.filePath("b-recovered.vstl").toStdString())[0].layers().count(), 2);
    // Autosave never wrote over the user's own files.
    EXPECT_EQ(vst::test::readFile(dir.filePath("a.jpg").toStdString()), photoBytes);
    // The second start ended normally: nothing is left to recover.
    EXPECT_TRUE(recoveryFiles(dir.filePath("data")).isEmpty());
}
