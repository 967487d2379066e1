// One user's session with the real editor, command after command, through the real modal dialogs:
// each step finds the window as the one before left it. A command that works alone but breaks
// the next one fails here. Add a step (a small helper below) for each command users chain.
#include "app/RecentFiles.h"
#include "app/ui/Main.h"
#include "app/ui/MessageDlg.h"
#include "app/ui/SingleInstance.h"
#include "dialogs/FolderStripModel.h"
#include "dialogs/ui/CullAndOpenDialog.h"
#include "document/Document.h"
#include "io/ImageIO.h"
#include "project/ProjectFile.h"
#include "project/ui/ClosePageControl.h"
#include "project/ui/CloseTabSheet.h"
#include "project/ui/EditorTabs.h"
#include "project/ui/FileActions.h"
#include "project/ui/FolderAndFormatSelection.h"
#include "project/ui/RightPanel.h"
#include "project/ui/VariantView.h"
#include "project/ui/VariantsController.h"
#include "project/ui/VariantsPanel.h"
#include "support/HandOverClient.h"
#include "support/MainFormFolders.h"
#include "support/ScriptedPresenter.h"
#include "support/TestImages.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace vst::app;
using vst::dialogs::TFormCullAndOpenDialog;
using vst::project::TFormFolderAndFormatSelection;
using vst::project::VariantView;

namespace {

/// Answers like the scripted presenter, but keeps the box up for a moment with its own event
/// loop, as a real message box does: whatever the loop delivers meanwhile happens here too.
class ModalPresenter : public vst::test::ScriptedPresenter {
public:
    int present(const MessageRequest& r) override {
        QEventLoop box;
        QTimer::singleShot(300, &box, &QEventLoop::quit);
        box.exec();
        return ScriptedPresenter::present(r);
    }
};

class Journey : public ::testing::Test {
protected:
    void SetUp() override {
        CommandLineHandled = false;
        setMessagePresenter(&m_presenter);
        m_folders = vst::test::foldersUnder(m_dir.path());
        QDir().mkpath(m_folders.applicationData);
        QDir().mkpath(photos());
        QDir().mkpath(output());
        m_form = newForm();
    }
    void TearDown() override {
        m_form.reset();
        setMessagePresenter(nullptr);
    }

    /// A start of the editor, with a file given on its command line or none.
    std::unique_ptr<TRovazEvaderurMainForm> newForm(const QString& commandLine = {}) {
        auto form = std::make_unique<TRovazEvaderurMainForm>(commandLine, m_folders);
        form->fields().fOpenFile_RecentFolder = photos();
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        return form;
    }
    QString photos() const { return m_dir.filePath("photos"); }
    QString output() const { return m_dir.filePath("out"); }
    QString photo(const QString& name, int w = 60, int h = 40) {
        const QString path = photos() + "/" + name;
        ie::io::saveImage(path.toStdString(), vst::test::photoLike(w, h));
        return path;
    }
    QAction* action(const char* name) const { return m_form->action(name); }
    vst::project::EditorTabs& tabs() const { return m_form->editorTabs(); }
    VariantView* active() const { return tabs().ActiveImageEnView(); }
    int variantCount() const { return int(tabs().activeTab()->views().size()); }

    /// Triggers `command` and runs `act` on the modal dialog of type `Dialog` it opens, as the
    /// user would act on it; fails when no such dialog came up.
    template <typename Dialog>
    void inDialog(QAction* command, const std::function<void(Dialog&)>& act) {
        bool acted = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
            if (!dialog || acted) return;
            acted = true;
            act(*dialog);
        });
        poll.start(10);
        command->trigger();
        poll.stop();
        EXPECT_TRUE(acted) << "no dialog came up for " << command->objectName().toStdString();
    }

    // Steps.
    void openThroughBrowser(const QString& name) {
        inDialog<TFormCullAndOpenDialog>(action("ActionOpen"), [&](TFormCullAndOpenDialog& d) {
            vst::dialogs::FolderStripModel& model = d.stripModel();
            for (int row = 0; row < model.rowCount(); ++row)
                if (QFileInfo(
                        model.index(row).data(vst::dialogs::FolderStripModel::PathRole).toString())
                        .fileName()
                    == name)
                    model.setMarked({ row }, true);
            d.findChild<QPushButton*>("Button1")->click();
        });
    }
    void cancelSaveAs() {
        inDialog<TFormFolderAndFormatSelection>(action("ActionSaveAs"),
            [](TFormFolderAndFormatSelection& d) { QTest::keyClick(&d, Qt::Key_Escape); });
    }
    void duplicateVariant() { m_form->rightPanel().variantsPanel().btAddVersion->click(); }
    void renameVariant(const QString& name) {
        auto& variants = m_form->rightPanel().variants();
        variants.askNewName
            = [&](const QString&, const QString&, const QString&) { return std::optional(name); };
        variants.miRenameVersionClick();
    }
    void exportAs(const QString& base, const QString& extension) {
        inDialog<TFormFolderAndFormatSelection>(
            action("ActionExportAs"), [&](TFormFolderAndFormatSelection& d) {
                d.setFolder(output());
                d.EdFileName->setText(base);
                d.selectExtension(extension);
                d.ChDefaultVariants->setChecked(true);
                d.ChOtherVariants->setChecked(true);
                d.Button2->click();
            });
    }
    /// Save of a tab without a project asks where, like Save As.
    void saveAsProject(const QString& base) {
        inDialog<TFormFolderAndFormatSelection>(
            action("ActionSave"), [&](TFormFolderAndFormatSelection& d) {
                d.setFolder(output());
                d.EdFileName->setText(base);
                d.Button2->click();
            });
    }
    void openRecent(const QString& path) {
        const QStringList& items = m_form->recentFiles().items();
        for (QAction* item : action("ActionOpenRecent")->menu()->actions())
            if (item->property("category") == "RecentFiles"
                && items.value(item->property("Tag").toInt()) == path) {
                item->trigger();
                return;
            }
        ADD_FAILURE() << path.toStdString() << " is not in Open Recent";
    }
    /// A later start hands `path` over and leaves at once; the running editor handles it.
    void handOver(SingleInstance& instance, const QString& path) {
        const std::size_t before = m_presenter.shown.size();
        std::thread second = vst::test::handOverAndLeave(path, instance.serverName());
        QElapsedTimer timer;
        timer.start();
        while (m_presenter.shown.size() == before && timer.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        second.join();
        QCoreApplication::processEvents();
    }

    QTemporaryDir m_dir;
    MainFormFolders m_folders;
    ModalPresenter m_presenter;
    std::unique_ptr<TRovazEvaderurMainForm> m_form;
};

} // namespace

TEST_F(Journey, OpenSaveExportCloseAndReopenChainWithoutLoss) {
    const QString displayName = QGuiApplication::applicationDisplayName();
    m_form = newForm(photo("one.jpg")); // a double-click on a photo
    photo("two.png", 30, 20);
    photo("three.png");
    ASSERT_EQ(tabs().tabCount(), 1);

    cancelSaveAs();
    EXPECT_EQ(action("ActionSaveAs")->property("Tag").toInt(), 0);
    openThroughBrowser("two.png"); // the browser, not the dialog cancelled before it
    openThroughBrowser("three.png");
    ASSERT_EQ(tabs().tabCount(), 3);
    tabs().pgcEditor()->setCurrentIndex(1);
    EXPECT_EQ(m_form->windowTitle(), "two - Vistrelune");
    // The caption is the window's alone: other windows' titles don't carry it.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), displayName);

    duplicateVariant();
    ASSERT_EQ(variantCount(), 2);
    EXPECT_TRUE(tabs().activeTab()->isModified());
    // A name longer than a file name may be: the export cuts it and writes every variant.
    renameVariant(QString(252, u'v'));
    exportAs("trip", ".png");
    EXPECT_TRUE(m_presenter.shown.empty()) << m_presenter.texts().join('\n').toStdString();
    const QStringList exported = QDir(output()).entryList(QDir::Files);
    ASSERT_EQ(exported.size(), 2) << exported.join(' ').toStdString();
    for (const QString& file : exported) {
        EXPECT_LE(file.toUtf8().size(), 255);
        EXPECT_EQ(
            ie::io::loadImage(QDir(output()).filePath(file).toStdString()).bitmap.width(), 30);
    }

    saveAsProject("trip");
    const QString project = output() + "/trip.vstl";
    ASSERT_TRUE(QFileInfo::exists(project));
    EXPECT_FALSE(tabs().activeTab()->isModified());
    action("ActionClose")->trigger();
    ASSERT_EQ(tabs().tabCount(), 2);

    openRecent(project);
    ASSERT_EQ(tabs().tabCount(), 3);
    EXPECT_EQ(variantCount(), 2);
    EXPECT_EQ(active()->TheFileName, project);
    tabs().pgcEditor()->setCurrentIndex(0);
    openRecent(project); // open already: its tab comes to the front, no second copy
    EXPECT_EQ(tabs().tabCount(), 3);
    EXPECT_EQ(active()->TheFileName, project);
}

TEST_F(Journey, FilesThatFailToOpenLeaveNoTabAndLoseNothing) {
    SingleInstance instance(m_dir.path());
    ASSERT_TRUE(instance.tryLock());
    ASSERT_TRUE(
        instance.listen([this](const InstanceMessage& m) { m_form->handleInstanceMessage(m); }));
    photo("one.jpg");
    const QString truncated = photo("cut.jpg", 200, 150);
    QFile::resize(truncated, QFileInfo(truncated).size() / 2);
    const QString empty = photos() + "/empty.png";
    QFile(empty).open(QIODevice::WriteOnly);

    openThroughBrowser("one.jpg");
    duplicateVariant();
    ASSERT_TRUE(tabs().activeTab()->isModified());
    // A second start hands over a file that can't be read; its box is up while it leaves.
    handOver(instance, truncated);
    openThroughBrowser("empty.png");
    ASSERT_EQ(m_presenter.shown.size(), 2u);
    EXPECT_TRUE(m_presenter.shown[0].text.startsWith("Unable to open file:\r\n" + truncated))
        << m_presenter.shown[0].text.toStdString();
    // The box says why, not only that it failed.
    EXPECT_GT(m_presenter.shown[0].text.size(), ("Unable to open file:\r\n" + truncated).size());
    EXPECT_EQ(tabs().tabCount(), 1);
    EXPECT_EQ(variantCount(), 2);
    EXPECT_TRUE(tabs().activeTab()->isModified());
    EXPECT_EQ(m_form->recentFiles().items(), QStringList { photos() + "/one.jpg" });
}

TEST_F(Journey, TheNextStartOpensTheWindowWhereItClosed) {
    m_form->setGeometry(140, 110, 900, 620);
    QCoreApplication::processEvents();
    const QRect frame = m_form->frameGeometry();
    const QSize size = m_form->size();
    ASSERT_TRUE(m_form->close());
    for (int start = 0; start < 2; ++start) {
        m_form = newForm();
        EXPECT_EQ(m_form->frameGeometry().topLeft(), frame.topLeft()) << "start " << start;
        EXPECT_EQ(m_form->size(), size);
        ASSERT_TRUE(m_form->close());
    }
}
