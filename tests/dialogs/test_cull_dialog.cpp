// The cull-and-open browser on temporary folders, offscreen: enabling, marking with Space, the
// check boxes and Mark/Unmark All, the open-file corner, video files, the remembered layout and
// what Open returns; the folder panel's tree.
#include "BrowserFixtures.h"
#include "app/SettingsStore.h"
#include "dialogs/ui/CullAndOpenDialog.h"
#include "dialogs/ui/FolderPanel.h"
#include "dialogs/ui/ThumbnailDelegate.h"
#include "dialogs/ui/ThumbnailStrip.h"
#include "io/ImageIO.h"
#include "support/TestImages.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileSystemModel>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace vst::dialogs;

namespace {

// Fixture owning a temporary folder of test photos, with each test starting from no settings file.
class CullDialogTest : public ::testing::Test {
protected:
    // Removing the settings file keeps a layout remembered by one test, such as the maximised
    // window, from reaching the next.
    void SetUp() override { QFile::remove(vst::app::openSettingsStore()->fileName()); }

    // Saves a 60 x 40 solid image under `name` in the test folder and returns its full path.
    QString photo(const QString& name, ie::Rgba color = { 40, 60, 200 }) {
        const QString path = m_dir.filePath(name);
        ie::io::saveImage(path.toStdString(), vst::test::solid(60, 40, color));
        return path;
    }
    /// A shown browser listing the test folder.
    std::unique_ptr<TFormCullAndOpenDialog> browser() {
        auto d = std::make_unique<TFormCullAndOpenDialog>();
        d->setStartFolder(m_dir.path());
        d->show();
        // Pending events are processed once after showing, before the test inspects the strip.
        QCoreApplication::processEvents();
        return d;
    }
    static QStringList stripNames(TFormCullAndOpenDialog& d) {
        QStringList out;
        for (const FolderEntry& e : d.stripModel().entries())
            out << e.name;
        return out;
    }
    // Replaces the selection with `rows` and makes the first of them current without changing the
    // selection; `rows` must not be empty.
    static void select(TFormCullAndOpenDialog& d, const QList<int>& rows) {
        QItemSelectionModel* s = d.strip()->selectionModel();
        s->clearSelection();
        for (int row : rows)
            s->select(d.stripModel().index(row), QItemSelectionModel::Select);
        s->setCurrentIndex(d.stripModel().index(rows.front()), QItemSelectionModel::NoUpdate);
    }
    static QToolButton* button(TFormCullAndOpenDialog& d, const char* name) {
        return d.findChild<QToolButton*>(name);
    }
    static QString label(TFormCullAndOpenDialog& d) {
        return d.findChild<QLabel*>("Label1")->text();
    }
    static QPushButton* openButton(TFormCullAndOpenDialog& d) {
        return d.findChild<QPushButton*>("Button1");
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(CullDialogTest, AnEmptyFolderDisablesEveryButtonButCancel) {
    auto d = browser();
    EXPECT_EQ(d->stripModel().rowCount(), 0);
    for (QToolButton* b : d->findChildren<QToolButton*>())
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_FALSE(openButton(*d)->isEnabled());
    EXPECT_TRUE(d->findChild<QPushButton*>("Button2")->isEnabled());
    // The label reads "Marked: m from n".
    EXPECT_EQ(label(*d), "Marked: 0 from 0");
    // Space in an empty folder does nothing.
    QTest::keyClick(d->strip(), Qt::Key_Space);
    // SpeedButton5 is checked while something is marked, as the next test shows, so it stays up
    // here.
    EXPECT_FALSE(button(*d, "SpeedButton5")->isChecked());
}

TEST_F(CullDialogTest, SpaceMarksEverySelectedThumbnailAndSpaceAgainUnmarks) {
    for (const char* name : { "a.png", "b.png", "c.png", "d.png" })
        photo(name);
    auto d = browser();
    ASSERT_EQ(d->stripModel().rowCount(), 4);
    EXPECT_FALSE(openButton(*d)->isEnabled());
    // Rows 0, 1 and 3 are selected; one Space marks all three and leaves c.png unmarked.
    select(*d, { 0, 1, 3 });
    QTest::keyClick(d->strip(), Qt::Key_Space);
    EXPECT_EQ(d->markedFiles(),
        QStringList({ m_dir.filePath("a.png"), m_dir.filePath("b.png"), m_dir.filePath("d.png") }));
    EXPECT_EQ(label(*d), "Marked: 3 from 4");
    EXPECT_TRUE(openButton(*d)->isEnabled());
    EXPECT_TRUE(button(*d, "SpeedButton5")->isChecked());
    // Space is the form's key wherever the focus is.
    QTest::keyClick(d->findChild<QComboBox*>("ComboBox1"), Qt::Key_Space);
    // The selection is unchanged, so the second Space unmarks the same three, and the Open button
    // and SpeedButton5 go back.
    EXPECT_TRUE(d->markedFiles().isEmpty());
    EXPECT_FALSE(openButton(*d)->isEnabled());
    EXPECT_FALSE(button(*d, "SpeedButton5")->isChecked());
}

TEST_F(CullDialogTest, MarkingEveryThumbnailOneByOnePressesMarkAll) {
    for (const char* name : { "a.png", "b.png", "c.png" })
        photo(name);
    auto d = browser();
    QToolButton* all = button(*d, "SpeedButton6");
    select(*d, { 0 });
    QTest::keyClick(d->strip(), Qt::Key_Space);
    // Moves the current row to 1 so that the next Space marks it.
    d->btNextClick();
    QTest::keyClick(d->strip(), Qt::Key_Space);
    // Two of three marked does not press Mark All.
    EXPECT_FALSE(all->isChecked());
    // The last one through its check box.
    const QRect cell = d->strip()->visualRect(d->stripModel().index(2));
    const auto* delegate = static_cast<ThumbnailDelegate*>(d->strip()->itemDelegate());
    QTest::mouseMove(d->strip()->viewport(), cell.center());
    // The click lands in the centre of the check box the delegate draws inside row 2's cell.
    QTest::mouseClick(d->strip()->viewport(), Qt::LeftButton, {},
        delegate->checkBoxRect(cell.adjusted(1, 1, -1, -1)).center());
    EXPECT_EQ(d->stripModel().markedCount(), 3);
    // Marking the last one by hand presses Mark All.
    EXPECT_TRUE(all->isChecked());
    all->click(); // coming up unmarks all
    EXPECT_EQ(d->stripModel().markedCount(), 0);
    // Pressing it again marks all three.
    all->click();
    EXPECT_EQ(label(*d), "Marked: 3 from 3");
}

TEST_F(CullDialogTest, NavigationStopsAtBothEnds) {
    for (const char* name : { "a.png", "b.png" })
        photo(name);
    auto d = browser();
    // The first row is current on opening.
    EXPECT_EQ(d->strip()->currentIndex().row(), 0);
    d->btPreviousClick();
    EXPECT_EQ(d->strip()->currentIndex().row(), 0);
    d->btNextClick();
    // The second Next is on the last row and leaves it there.
    d->btNextClick();
    EXPECT_EQ(d->strip()->currentIndex().row(), 1);
}

TEST_F(CullDialogTest, APhotoOpenInTheEditorCarriesTheRedCorner) {
    const QString open = photo("open.png");
    photo("other.png");
    auto d = browser();
    // Tells the dialog that open.png is already open in the editor.
    d->setOpenFiles({ open });
    QElapsedTimer timer;
    timer.start();
    // Thumbnails arrive through the event loop, so events are processed in 20 ms slices until both
    // are cached or 20 s have passed.
    while (d->thumbnails().cache().size() < 2 && timer.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const auto* delegate = static_cast<ThumbnailDelegate*>(d->strip()->itemDelegate());
    const QImage shot = d->strip()->viewport()->grab().toImage();
    for (int row = 0; row < 2; ++row) {
        const QModelIndex index = d->stripModel().index(row);
        const QImage thumb = index.data(FolderStripModel::ThumbnailRole).value<QImage>();
        ASSERT_FALSE(thumb.isNull());
        const QRect cell = d->strip()->visualRect(index).adjusted(1, 1, -1, -1);
        // A pixel 4 px in from the top-left of the drawn image, where the corner mark is drawn.
        const QPoint corner = delegate->imageRect(cell, thumb.size()).topLeft() + QPoint(4, 4);
        const QColor c = shot.pixelColor(corner);
        // Strongly red: red above 200, with green and blue below 60.
        const bool red = c.red() > 200 && c.green() < 60 && c.blue() < 60;
        // Only open.png's thumbnail carries the red corner.
        EXPECT_EQ(red, index.data(FolderStripModel::PathRole).toString() == open) << row;
    }
}

TEST_F(CullDialogTest, VideoFilesNeverAppearUnderAnyFilter) {
    photo("a.jpg");
    for (const char* name : { "clip.mp4", "clip.MOV", "b.avi", "c.mpeg" })
        vst::test::writeFile(m_dir.filePath(name).toStdString(), "video");
    auto d = browser();
    auto* filter = d->findChild<QComboBox*>("FilterComboBox1");
    ASSERT_GT(filter->count(), 2);
    for (int i = 0; i < filter->count(); ++i) {
        filter->setCurrentIndex(i);
        // The change handler is called directly after each index change.
        d->FilterComboBox1Change();
        // Only a.jpg may appear; a filter that lists nothing also passes.
        for (const QString& name : stripNames(*d))
            EXPECT_TRUE(name == "a.jpg")
                << filter->itemText(i).toStdString() << ": " << name.toStdString();
    }
}

TEST_F(CullDialogTest, AMaximisedCloseReopensMaximisedInTheNextRun) {
    photo("a.png");
    {
        auto d = browser();
        EXPECT_FALSE(d->isMaximized());
        auto* sort = d->findChild<QComboBox*>("ComboBox1");
        // Index 3 is the file-size order, as the check on the next dialog confirms.
        sort->setCurrentIndex(3);
        d->ComboBox1Change();
        d->showMaximized();
        QCoreApplication::processEvents();
        d->close();
    }
    QSettings store(vst::app::openSettingsStore()->fileName(), QSettings::IniFormat);
    // The maximised state lands in the store as 1.
    EXPECT_EQ(store.value("OpenDialog_Maximized").toInt(), 1);
    auto next = browser();
    EXPECT_TRUE(next->isMaximized());
    EXPECT_EQ(next->findChild<QComboBox*>("ComboBox1")->currentIndex(), 3);
    EXPECT_EQ(next->stripModel().sortOrder(), iesbFileSize);
}

TEST_F(CullDialogTest, OpenReturnsTheMarkedFilesInStripOrder) {
    for (const char* name : { "img10.png", "img2.png", "img1.png" })
        photo(name);
    TFormCullAndOpenDialog d;
    QStringList shown;
    // chooseFilesToOpen runs the dialog with its own event loop, so these steps are queued to run
    // once that loop starts.
    QTimer::singleShot(0, &d, [&] {
        shown = stripNames(d);
        // img10.png (row 2) is marked before img1.png (row 0).
        select(d, { 2 });
        QTest::keyClick(d.strip(), Qt::Key_Space);
        select(d, { 0 });
        QTest::keyClick(d.strip(), Qt::Key_Space);
        openButton(d)->click();
    });
    const QStringList files = d.chooseFilesToOpen({}, m_dir.path());
    EXPECT_EQ(shown, QStringList({ "img1.png", "img2.png", "img10.png" }));
    EXPECT_EQ(d.Tag, 1);
    // Tag is 1 after Open, and the files come in strip order, not in the order they were marked.
    EXPECT_EQ(files, QStringList({ m_dir.filePath("img1.png"), m_dir.filePath("img10.png") }));
    // The next use starts unmarked; Cancel returns nothing.
    QTimer::singleShot(0, &d, [&] {
        EXPECT_EQ(d.stripModel().markedCount(), 0);
        EXPECT_EQ(d.Tag, 0);
        d.strip()->selectAll();
        QTest::keyClick(d.strip(), Qt::Key_Space);
        // Cancel after marking everything.
        d.findChild<QPushButton*>("Button2")->click();
    });
    // Cancel returns no files, whatever was marked, and leaves Tag at 0.
    EXPECT_TRUE(d.chooseFilesToOpen({}, {}).isEmpty());
    EXPECT_EQ(d.Tag, 0);
}

TEST(FolderPanelTest, ShowsTheFolderInTheTreeAndReportsOnlyAFolderPickedThere) {
    QTemporaryDir dir;
    const QString sub = dir.filePath("sub");
    ASSERT_TRUE(QDir().mkpath(sub));
    FolderPanel panel;
    QString chosen;
    panel.onFolderChosen = [&](const QString& folder) { chosen = folder; };
    // setFolder shows the folder in the tree without calling onFolderChosen.
    panel.setFolder(dir.path());
    const auto* model = qobject_cast<const QFileSystemModel*>(panel.IEFolderTree1->model());
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->filePath(panel.IEFolderTree1->currentIndex()), dir.path());
    EXPECT_TRUE(chosen.isEmpty());
    // Picking a folder in the tree reports it and makes it the panel's folder.
    panel.IEFolderTree1->setCurrentIndex(model->index(sub));
    EXPECT_EQ(chosen, sub);
    EXPECT_EQ(panel.folder(), sub);
}

TEST(FolderPanelTest, ADeepFolderKeepsTheTreeAtItsLeftEdge) {
    QTemporaryDir dir;
    QString deep = dir.path();
    // Eight nested long folder names, too wide for a 180-pixel panel.
    for (int level = 0; level < 8; ++level)
        deep += "/a folder with a long name, level " + QString::number(level);
    ASSERT_TRUE(QDir().mkpath(deep));
    FolderPanel panel;
    panel.resize(180, 300);
    panel.show();
    panel.setFolder(deep);
    QTreeView* tree = panel.IEFolderTree1;
    // The folders are listed in the background; the tree follows as they come.
    for (int i = 0; i < 100 && tree->horizontalScrollBar()->maximum() == 0; ++i)
        QTest::qWait(10);
    // An extra 50 ms wait before the scroll position is read.
    QTest::qWait(50);
    // Without a horizontal scroll range there is nothing to check, so the test stops here.
    ASSERT_GT(tree->horizontalScrollBar()->maximum(), 0) << "the names fit: nothing to test";
    // The tree must stay scrolled to its left edge.
    EXPECT_EQ(tree->horizontalScrollBar()->value(), 0);
}
