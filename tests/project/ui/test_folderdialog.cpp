// The folder-and-format dialog on its own: the OK-button rules, the size fields and their link,
// the parameters button and dialogs, New Folder and Rename, and Enter.
#include "app/ui/MessageDlg.h"
#include "app/ui/Style.h"
#include "project/ui/FolderAndFormatSelection.h"
#include "project/ui/FormatParamsDialog.h"
#include "support/ScriptedPresenter.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <cstdlib>
#include <deque>
#include <gtest/gtest.h>

using namespace vst::project;
using namespace vst::app;

namespace {

class FolderDialogTest : public ::testing::Test {
protected:
    // Each test starts from an export of a 1000 x 600 picture in which OK is allowed: a name, an
    // existing folder, both variant boxes ticked and No Change ticked.
    void SetUp() override {
        setMessagePresenter(&presenter);
        // Prepared for an export of a 1000 x 600 image, as Export As prepares it.
        d.setFolder(dir.path());
        d.EdFileName->setText("trip");
        d.PanFileName->show();
        d.cmbNativeFormat->hide();
        d.ActualBitmapWidth = 1000;
        d.ActualBitmapHeight = 600;
        d.EdWidth->setText("1000");
        d.EdHeight->setText("600");
        d.ChDefaultVariants->setChecked(true);
        d.ChOtherVariants->setChecked(true);
        d.chSizeDontChange->setChecked(true);
        d.chSizeDontChangeClick();
        d.show();
    }
    void TearDown() override { setMessagePresenter(nullptr); }

    void typeWidth(const QString& text) {
        d.EdWidth->setText(text);
        // Setting the text alone does not run the change handler, so it is called the way the
        // field's edit signal would call it.
        d.EdWidthChange();
    }

    QTemporaryDir dir;
    vst::test::ScriptedPresenter presenter;
    TFormFolderAndFormatSelection d;
};

} // namespace

TEST_F(FolderDialogTest, OkNeedsANameAnExistingFolderAndAValidSize) {
    struct Case {
        const char* what;
        std::function<void(TFormFolderAndFormatSelection&)> change;
        bool enabled;
    };
    const QString missing = dir.filePath("missing");
    const Case cases[] = {
        { "all set", [](auto&) {}, true },
        { "empty name", [](auto& d) { d.EdFileName->clear(); }, false },
        { "only an extension", [](auto& d) { d.EdFileName->setText(".jpg"); }, false },
        { "name panel hidden",
            [](auto& d) {
                d.EdFileName->clear();
                d.PanFileName->hide();
            },
            true },
        { "missing folder", [&](auto& d) { d.setFolder(missing); }, false },
        { "no variant",
            [](auto& d) {
                d.ChDefaultVariants->setChecked(false);
                d.ChOtherVariants->setChecked(false);
            },
            false },
        { "size 0 while No Change", [](auto& d) { d.EdWidth->setText("0"); }, true },
        { "size 0",
            [](auto& d) {
                d.chSizeDontChange->setChecked(false);
                d.EdWidth->setText("0");
            },
            false },
        { "size not a number",
            [](auto& d) {
                d.chSizeDontChange->setChecked(false);
                d.EdHeight->setText("12a");
            },
            false },
        { "size set", [](auto& d) { d.chSizeDontChange->setChecked(false); }, true },
    };
    for (const Case& c : cases) {
        // SetUp is run again for each case, so every case changes only its own setting starting
        // from the "all set" state.
        SetUp();
        c.change(d);
        // The size cases only set No Change's box without its click handler, so UpdateOkButton
        // must read the box directly. A size of 0 or "12a" is refused only when the size counts.
        d.UpdateOkButton();
        EXPECT_EQ(d.Button2->isEnabled(), c.enabled) << c.what;
    }
    // New Folder and Rename need an existing folder to act on.
    d.setFolder(missing);
    EXPECT_FALSE(d.btNewFolder->isEnabled());
    EXPECT_FALSE(d.btRenameFolder->isEnabled());
}

TEST_F(FolderDialogTest, LinkedSizeFieldsFollowEachOther) {
    d.chSizeDontChange->setChecked(false);
    d.chSizeDontChangeClick();
    EXPECT_TRUE(d.EdWidth->isEnabled());
    typeWidth("500");
    // With the link up, a new width leaves the height alone.
    EXPECT_EQ(d.EdHeight->text(), "600"); // link up: the other field stays
    d.btnLink->setChecked(true);
    // Linking applies the current width again: 500 of 1000 is half, so the height becomes half of
    // 600, that is 300.
    d.btnLinkClick(); // going down re-runs the width change
    EXPECT_EQ(d.EdHeight->text(), "300");
    d.EdHeight->setText("150");
    d.EdHeightChange();
    // The link also works from height to width: 150/600 of 1000 is 250.
    EXPECT_EQ(d.EdWidth->text(), "250");
    typeWidth("abc"); // ignored
    EXPECT_EQ(d.EdHeight->text(), "150");
    // Text that is not a number changes neither field but still turns OK off.
    EXPECT_FALSE(d.Button2->isEnabled());

    d.cmbSizeType->setCurrentIndex(1);
    d.cmbSizeTypeCloseUp();
    // Switching to per cent shows both sides as 100. A linked 50 in width gives 50 in height,
    // because per cent keeps the same ratio for both.
    EXPECT_EQ(d.EdWidth->text(), "100");
    EXPECT_EQ(d.EdHeight->text(), "100");
    typeWidth("50");
    EXPECT_EQ(d.EdHeight->text(), "50");
    d.cmbSizeType->setCurrentIndex(0);
    d.cmbSizeTypeCloseUp();
    // Going back to pixels shows the picture's real 1000 x 600, not the 50% entered before.
    EXPECT_EQ(d.EdWidth->text(), "1000");
    EXPECT_EQ(d.EdHeight->text(), "600");

    d.chSizeDontChange->setChecked(true);
    d.chSizeDontChangeClick();
    EXPECT_FALSE(d.EdWidth->isEnabled());
    EXPECT_FALSE(d.cmbSizeType->isEnabled());
    EXPECT_FALSE(d.btnLink->isEnabled());
}

TEST_F(FolderDialogTest, TheLinkToggleIsNamedAndShowsItsState) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(d.btnLink);
    ASSERT_NE(a, nullptr);
    // The toggle has only an icon, so its accessible name gives screen readers a label.
    EXPECT_EQ(a->text(QAccessible::Name), "Keep proportions");
    // Whatever the style does with a checked button, the icon itself differs.
    const QIcon icon = d.btnLink->icon();
    EXPECT_NE(icon.pixmap(20, QIcon::Normal, QIcon::On).toImage(),
        icon.pixmap(20, QIcon::Normal, QIcon::Off).toImage());
}

TEST_F(FolderDialogTest, ParametersButtonAndTheFormatDialogs) {
    QStringList enabled;
    // Each format is selected in turn, and its extension is recorded when it enables the
    // Parameters button.
    for (int i = 0; i < d.cmbImageFormats->count(); ++i) {
        d.cmbImageFormats->setCurrentIndex(i);
        if (d.btParameters->isEnabled()) enabled << d.selectedExtension();
    }
    EXPECT_EQ(enabled,
        QStringList({ ".jpg", ".png", ".bmp", ".tif", ".gif", ".tga", ".pdf", ".j2k", ".pcx" }));
    d.cmbNativeFormat->show(); // project mode
    d.selectExtension(".jpg");
    // In project mode the image formats do not apply, so Parameters stays off even for .jpg.
    EXPECT_FALSE(d.btParameters->isEnabled());
    d.cmbNativeFormat->hide();

    const auto setQuality = [](int quality, bool ok) {
        return [quality, ok](FormatParamsDialog& p) {
            // The JPEG dialog's only spin box is its quality. Values reach ImageEnIO1 only through
            // okClick.
            p.findChild<QSpinBox*>()->setValue(quality);
            p.findChild<QCheckBox*>()->setChecked(true); // progressive
            if (ok) p.okClick();
        };
    };
    d.runParamsDialog = setQuality(42, true);
    d.btParametersClick();
    EXPECT_EQ(d.ImageEnIO1.jpegQuality, 42);
    EXPECT_TRUE(d.ImageEnIO1.jpegProgressive);
    d.runParamsDialog = setQuality(7, false); // cancelled
    d.btParametersClick();
    // The cancelled run set 7 in the dialog, but the stored quality stays 42.
    EXPECT_EQ(d.ImageEnIO1.jpegQuality, 42);
}

TEST_F(FolderDialogTest, NewFolderAndRenameWarnAboutExistingNames) {
    QDir(dir.path()).mkdir("taken");
    std::deque<QString> names { "taken", "fresh", "taken", "renamed" };
    QStringList titles;
    // The name prompt is replaced by a queue. Each call records its title and preset text, which
    // is empty for New Folder and the current folder's name for Rename.
    d.askFolderName = [&](const QString& title, const QString&, const QString& preset) {
        titles << title + "|" + preset;
        const QString n = names.front();
        names.pop_front();
        return std::optional(n);
    };
    d.btNewFolderClick(); // "taken"
    // A name that already exists gives a warning and leaves the selected folder unchanged.
    ASSERT_EQ(presenter.shown.size(), 1u);
    EXPECT_EQ(presenter.shown[0].text,
        "Folder with the same name already exists. Please enter another name.");
    EXPECT_EQ(d.folder(), dir.path());
    d.btNewFolderClick(); // "fresh"
    // A new name creates the folder and selects it.
    EXPECT_EQ(d.folder(), dir.filePath("fresh"));
    EXPECT_TRUE(QDir(dir.filePath("fresh")).exists());

    d.btRenameFolderClick(); // "fresh" to "taken"
    EXPECT_EQ(presenter.shown.size(), 2u);
    // Renaming onto an existing name warns and leaves "fresh" where it was.
    EXPECT_TRUE(QDir(dir.filePath("fresh")).exists());
    d.btRenameFolderClick(); // to "renamed"
    EXPECT_EQ(d.folder(), dir.filePath("renamed"));
    EXPECT_FALSE(QDir(dir.filePath("fresh")).exists());
    EXPECT_EQ(
        titles, QStringList({ "New Folder|", "New Folder|", "Rename|fresh", "Rename|fresh" }));
}

TEST_F(FolderDialogTest, TheFolderTreeShowsTheFolderAndAFolderPickedThereFillsTheField) {
    // The tree's model is a QFileSystemModel, so paths and indexes convert both ways.
    const auto* model = static_cast<const QFileSystemModel*>(d.IEFolderTree1->model());
    EXPECT_EQ(model->filePath(d.IEFolderTree1->currentIndex()), dir.path());
    const QString sub = dir.filePath("sub");
    ASSERT_TRUE(QDir().mkpath(sub));
    // Picking a folder in the tree becomes the dialog's folder.
    d.IEFolderTree1->setCurrentIndex(model->index(sub));
    EXPECT_EQ(d.folder(), sub);
}

TEST_F(FolderDialogTest, EnterConfirmsOnlyWhileOkIsEnabled) {
    d.EdFileName->clear();
    QTest::keyClick(&d, Qt::Key_Return);
    // With no name, OK is off, so Enter neither confirms, with Tag staying 0, nor closes the
    // dialog.
    EXPECT_EQ(d.Tag, 0);
    EXPECT_TRUE(d.isVisible());
    d.EdFileName->setText("trip");
    QTest::keyClick(&d, Qt::Key_Return);
    EXPECT_EQ(d.Tag, 1);
    EXPECT_FALSE(d.isVisible());
}

// A picture of the dialog in export mode, for a person to look at (set VST_DIALOG_SNAPSHOT to
// the PNG path; skipped otherwise).
TEST_F(FolderDialogTest, Snapshot) {
    const char* path = std::getenv("VST_DIALOG_SNAPSHOT");
    // The test is skipped unless the variable names an output PNG. The other two pictures take
    // their names by replacing ".png" in that path.
    if (!path) GTEST_SKIP() << "set VST_DIALOG_SNAPSHOT to write the picture";
    applyPhotoEditorStyle(*qApp);
    d.chSizeDontChange->setChecked(false);
    d.chSizeDontChangeClick();
    d.FormShow();
    // Events are processed for a moment so the styled dialog has laid itself out and painted
    // before it is grabbed.
    QTest::qWait(300);
    ASSERT_TRUE(d.grab().save(QString::fromUtf8(path)));
    FormatParamsDialog jpeg(".jpg", d.ImageEnIO1, &d);
    jpeg.show();
    QTest::qWait(100);
    ASSERT_TRUE(jpeg.grab().save(QString::fromUtf8(path).replace(".png", "-jpeg.png")));
    // Save As: the project format only.
    d.PanParameters->hide();
    d.cmbImageFormats->hide();
    d.cmbNativeFormat->show();
    d.Panel3->hide();
    d.FormShow();
    QTest::qWait(100);
    ASSERT_TRUE(d.grab().save(QString::fromUtf8(path).replace(".png", "-project.png")));
}
