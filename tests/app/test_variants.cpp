// The Variants panel: duplicating, switching, renaming, reordering and removing variants, and
// their order and names through a save and a reopen.
#include "PanelsTestSupport.h"

#include "document/Document.h"
#include "layers/ImageLayer.h"
#include "project/ProjectFile.h"
#include "project/ui/ClosePageControl.h"
#include "project/ui/FileActions.h"
#include "project/ui/SaveProject.h"
#include "project/ui/VariantListDelegate.h"
#include "project/ui/VariantsController.h"
#include "project/ui/VariantsPanel.h"
#include "support/TestImages.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QStandardItemModel>
#include <QTest>
#include <QToolButton>

using namespace vst::project;

namespace {

class VariantsTest : public panels::PanelsTest {
protected:
    // vp and vc reach the Variants panel's widgets and its controller through the PanelsTest
    // fixture's panel().
    VariantsPanel& vp() { return panel().variantsPanel(); }
    VariantsController& vc() { return panel().variants(); }
    QStringList listNames() { return panels::itemTexts(*vp().lbVersions); }
    // viewNames gives the tab's views in their order; the tests compare it with listNames to check
    // that list rows and views stay in step.
    QStringList viewNames() {
        QStringList out;
        for (const VariantView* v : tab().views())
            out << v->VersionName;
        return out;
    }
    // Setting the row alone does not switch variants; the controller's click handler is called
    // with a null sender to do the switch the way a click does.
    void select(int row) {
        vp().lbVersions->setCurrentRow(row);
        vc().lbVersionsClick(nullptr);
    }
    // The modified state is read from the first editor tab's caption, which ends in " *" while
    // unsaved.
    bool tabShowsModified() { return form->editorTabs().pgcEditor()->tabText(0).endsWith(" *"); }
};

} // namespace

TEST_F(VariantsTest, DuplicatesAreNamedAfterTheirSourceAndAppendedWithoutSwitching) {
    // A freshly opened photo has a single variant and an unmodified tab.
    EXPECT_EQ(listNames(), QStringList { "Original" });
    EXPECT_FALSE(tabShowsModified());
    vc().btAddVersionClick();
    vc().btAddVersionClick();
    // Duplicating appends the copy but keeps the selected row and the active variant, while the
    // tab turns modified.
    EXPECT_EQ(vp().lbVersions->currentRow(), 0);
    EXPECT_EQ(active()->VersionName, "Original");
    EXPECT_TRUE(tabShowsModified());
    select(1);
    // Copies are numbered per source: two copies of "Original" give 1 and 2, and a copy of "Copy 1
    // of Original" starts again at 1 with its own name inside.
    vc().btAddVersionClick();
    const QStringList expected { "Original", "Copy 1 of Original", "Copy 2 of Original",
        "Copy 1 of Copy 1 of Original" };
    EXPECT_EQ(listNames(), expected);
    EXPECT_EQ(viewNames(), expected);
    EXPECT_EQ(active()->VersionName, "Copy 1 of Original");
    // The copy has the source's pixels, and only one view shows.
    const auto views = tab().views();
    // The new fourth view carries the source's canvas width of 60 and the same file name, and only
    // the active view stays visible.
    EXPECT_EQ(views[3]->document().layers().canvasWidth(), 60);
    EXPECT_EQ(views[3]->TheFileName, photo);
    EXPECT_EQ(std::count_if(views.begin(), views.end(), [](auto* v) { return !v->isHidden(); }), 1);
    EXPECT_TRUE(vp().lblNoVariants->isHidden());
}

TEST_F(VariantsTest, RemovingAsksAndSelectsTheItemAtTheSamePlaceOrTheLast) {
    // With a single variant, Remove returns at once and asks no question.
    vc().btnRemoveVersionClick(); // the only variant: nothing happens, nothing is asked
    EXPECT_TRUE(presenter.shown.empty());
    vc().btAddVersionClick();
    vc().btAddVersionClick();
    select(2);
    // Answering Cancel to the question leaves all three views in place.
    presenter.answers = { vst::app::mrCancel };
    vc().btnRemoveVersionClick();
    EXPECT_EQ(presenter.texts(), QStringList { "Remove the variant \"Copy 2 of Original\"?" });
    EXPECT_EQ(tab().views().size(), 3u);

    presenter.answers = { vst::app::mrYes };
    // Removing the last row selects the row now last, 1, and the removal marks the active variant
    // modified.
    vc().btnRemoveVersionClick();
    EXPECT_EQ(listNames(), QStringList({ "Original", "Copy 1 of Original" }));
    EXPECT_EQ(vp().lbVersions->currentRow(), 1);
    EXPECT_EQ(active()->VersionName, "Copy 1 of Original");
    EXPECT_TRUE(active()->isModified());

    select(0);
    presenter.answers = { vst::app::mrYes };
    vc().btnRemoveVersionClick(); // the first goes: the one now first is selected
    EXPECT_EQ(listNames(), QStringList { "Copy 1 of Original" });
    EXPECT_EQ(active()->VersionName, "Copy 1 of Original");
}

TEST_F(VariantsTest, SetAsDefaultMovesTheActiveVariantFirstAndMarksTheProjectModified) {
    vc().btAddVersionClick();
    vc().btAddVersionClick();
    select(2);
    // Clearing the modified flags on both affected documents and refreshing the caption ensures
    // that the star checked afterwards comes only from the move.
    active()->document().setModified(false);
    tab().views()[0]->document().setModified(false);
    form->editorTabs().UpdatePageCaptionAndHint(-1);
    // The active third variant moves to row 0 and becomes views()[0]; the others keep their order
    // behind it.
    vc().btnSetAsMainVersionClick();
    EXPECT_EQ(listNames(), QStringList({ "Copy 2 of Original", "Original", "Copy 1 of Original" }));
    EXPECT_EQ(tab().views()[0]->VersionName, "Copy 2 of Original");
    EXPECT_EQ(vp().lbVersions->currentRow(), 0);
    EXPECT_EQ(active(), tab().views()[0]);
    EXPECT_TRUE(tabShowsModified());
}

TEST(VariantListDelegate, DrawsTheMainVariantBold) {
    QStandardItemModel model;
    // Both rows share one text, so any difference in ink comes from how the delegate draws each
    // row.
    model.appendRow(new QStandardItem("Same name"));
    model.appendRow(new QStandardItem("Same name"));
    VariantListDelegate delegate;
    // Counts the light text pixels a row's drawing leaves.
    const auto inkOf = [&](int row) {
        // White text on black lets bright pixels be counted as ink; counting starts at
        // LeftPosForEdit, so only the part from there rightward is measured.
        QImage image(240, VariantListDelegate::kItemHeight, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter p(&image);
        QStyleOptionViewItem option;
        option.rect = image.rect();
        option.palette.setColor(QPalette::Base, Qt::black);
        option.palette.setColor(QPalette::Text, Qt::white); // the program's dark list
        delegate.paint(&p, option, model.index(row, 0));
        p.end();
        int ink = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = delegate.LeftPosForEdit(); x < image.width(); ++x)
                ink += qGray(image.pixel(x, y)) > 128;
        return ink;
    };
    // Row 0, the main variant, must have over a tenth more ink than row 1: with 200 pixels in row
    // 1, row 0 needs more than 200*11/10 = 220.
    EXPECT_GT(inkOf(0), inkOf(1) * 11 / 10);
    // Row 1 must draw something, so the comparison cannot pass with both rows empty.
    EXPECT_GT(inkOf(1), 0);
}

TEST_F(VariantsTest, InPlaceRenamingAcceptsOnlyNewUniqueNamesWithoutSemicolons) {
    // The form is shown and exposed so that mouse clicks reach the list's viewport.
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    vc().btAddVersionClick();
    vc().btAddVersionClick();
    QListWidget* list = vp().lbVersions;
    const auto clickItem = [&](int row) {
        QTest::mouseClick(
            list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    };
    // A click on a row that is not selected switches to it and opens no editor.
    clickItem(1); // switches: no editor yet
    EXPECT_EQ(active()->VersionName, "Copy 1 of Original");
    EXPECT_TRUE(vp().Edit1->isHidden());

    const QString taken = "Variant with the same name already exists. Please enter another name.";
    const QString semicolon = "A variant name cannot contain \";\". Please enter another name.";
    struct Case {
        QString typed;
        Qt::Key key;
        QString nameAfter;
        QString message; // empty: none
    } cases[] = {
        { "Ignored", Qt::Key_Escape, "Copy 1 of Original", {} },
        { "Copy 1 of Original", Qt::Key_Return, "Copy 1 of Original", {} },
        { "Original", Qt::Key_Return, "Copy 1 of Original", taken },
        { "Sky; dusk", Qt::Key_Return, "Copy 1 of Original", semicolon },
        { "Sky", Qt::Key_Return, "Sky", {} },
    };
    for (const Case& c : cases) {
        presenter.shown.clear();
        // Each case starts with a second click on the already selected row, which opens Edit1
        // holding the current name.
        clickItem(1); // a second click on the selected variant opens the editor
        ASSERT_FALSE(vp().Edit1->isHidden()) << c.typed.toStdString();
        EXPECT_EQ(vp().Edit1->text(), listNames()[1]);
        vp().Edit1->setText(c.typed);
        QTest::keyClick(vp().Edit1, c.key);
        // Every key, Escape or Return, closes the editor; a rejected name keeps the old one and
        // shows one message, and retyping the unchanged name shows none.
        EXPECT_TRUE(vp().Edit1->isHidden());
        EXPECT_EQ(active()->VersionName, c.nameAfter) << c.typed.toStdString();
        EXPECT_EQ(listNames()[1], c.nameAfter);
        EXPECT_EQ(
            presenter.texts(), c.message.isEmpty() ? QStringList() : QStringList { c.message });
    }
    // Only the renamed variant changed; the other views keep their names and order.
    EXPECT_EQ(viewNames(), QStringList({ "Original", "Sky", "Copy 2 of Original" }));

    // The keyboard and the right button switch variants but never start renaming.
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(active()->VersionName, "Copy 2 of Original");
    // Two right clicks on row 0: the first switches to it and the second hits the selected row,
    // yet neither opens the editor; the menu each click opens is closed.
    for (int i = 0; i < 2; ++i) {
        QTest::mouseClick(
            list->viewport(), Qt::RightButton, {}, list->visualItemRect(list->item(0)).center());
        vp().pmVersions->close();
        EXPECT_EQ(active()->VersionName, "Original");
        EXPECT_TRUE(vp().Edit1->isHidden());
    }
}

TEST_F(VariantsTest, RenameCommandAsksForTheNameAndKeepsTheSameRules) {
    vc().btAddVersionClick();
    select(1);
    QString presetShown;
    std::optional<QString> answer = "Original";
    // askNewName replaces the name dialog: it sees the title, the prompt and the current name, and
    // returns the answer, with nullopt standing for Cancel.
    vc().askNewName = [&](const QString& title, const QString& prompt, const QString& text) {
        EXPECT_EQ(title, "New Name");
        EXPECT_EQ(prompt, "Specify new name:");
        presetShown = text;
        return answer;
    };
    // "Original" is already taken, so one message is shown and the name stays.
    vc().miRenameVersionClick();
    EXPECT_EQ(presetShown, "Copy 1 of Original");
    EXPECT_EQ(presenter.shown.size(), 1u);
    EXPECT_EQ(active()->VersionName, "Copy 1 of Original");
    answer = std::nullopt; // cancelled
    vc().miRenameVersionClick();
    EXPECT_EQ(active()->VersionName, "Copy 1 of Original");
    answer = "Mono";
    vc().miRenameVersionClick();
    EXPECT_EQ(listNames(), QStringList({ "Original", "Mono" }));
}

TEST_F(VariantsTest, SavingAndReopeningKeepsTheOrderAndTheNames) {
    vc().btAddVersionClick();
    vc().btAddVersionClick();
    select(1);
    // The name holds "=", "%s" and "%1" and must come back through the save and reopen unchanged.
    vc().askNewName = [](const QString&, const QString&, const QString&) {
        return std::optional<QString>("Warm = 5%s %1 tone");
    };
    vc().miRenameVersionClick();
    select(2);
    vc().btnSetAsMainVersionClick();
    const QStringList expected { "Copy 2 of Original", "Original", "Warm = 5%s %1 tone" };
    ASSERT_EQ(viewNames(), expected);
    const QString project = path("variants.vstl");
    saveTabAsProject(tab(), project);
    form->editorTabs().ActionCloseExecute(); // an open project would only come to the front

    // Dropping the file opens the project in a new tab, with its first variant listed, selected
    // and active.
    form->WMDropFiles({ project });
    ASSERT_EQ(form->editorTabs().tabCount(), 1);
    EXPECT_EQ(viewNames(), expected);
    EXPECT_EQ(listNames(), expected);
    EXPECT_EQ(vp().lbVersions->currentRow(), 0);
    EXPECT_EQ(active(), tab().views()[0]);
}

// The variant model goes through the editor whole: parameters read from the file reach the
// view, a duplicate takes them, and a save writes them back instead of defaults.
TEST_F(VariantsTest, VariantParametersSurviveOpeningDuplicatingSavingAndReopening) {
    // Two variants are built directly and saved without the editor, each with different
    // parameters, so every value read back can be traced to one of them.
    std::vector<Variant> made(2);
    const int modes[2] = { 4, 0 };
    for (int i = 0; i < 2; ++i) {
        made[i].layers().add(std::make_unique<ie::ImageLayer>(vst::test::photoLike(30, 20)));
        made[i].VersionName = i == 0 ? "Main" : "Second";
        made[i].LayersResizeAspectRatio = modes[i];
        made[i].SnapToPos = i == 0;
        made[i].LayersSnapDist = 25 + i;
        made[i].document->dpiX = made[i].document->dpiY = 300 - i;
    }
    const QString source = path("params.vstl");
    saveProject(source.toStdString(), made);

    form->WMDropFiles({ source });
    ASSERT_EQ(tab().views().size(), 2u);
    // The opened project's active view takes its layer options from the first variant: the stored
    // mode, snapping on and distance 25.
    const ie::LayerOptions& shown = active()->imageView()->layerOptions();
    EXPECT_EQ(shown.resizeAspectRatio, ie::AspectRatioMode::LayerDefaultOnCorners);
    EXPECT_TRUE(shown.snapToPos);
    EXPECT_EQ(shown.snapDist, 25);
    select(1);
    // The duplicate of "Second" becomes the third variant, so min(i, 1) below compares it with
    // made[1].
    vc().btAddVersionClick(); // "Copy 1 of Second"
    const QString saved = path("saved.vstl");
    saveTabAsProject(tab(), saved);

    const std::vector<Variant> back = loadProject(saved.toStdString());
    ASSERT_EQ(back.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const Variant& want = made[std::size_t(std::min(i, 1))];
        SCOPED_TRACE(back[i].VersionName.toStdString());
        EXPECT_EQ(back[i].LayersResizeAspectRatio, want.LayersResizeAspectRatio);
        EXPECT_EQ(back[i].SnapToPos, want.SnapToPos);
        EXPECT_EQ(back[i].LayersSnapDist, want.LayersSnapDist);
        EXPECT_EQ(back[i].document->dpiX, want.document->dpiX);
        // After the save, every variant records the path it was saved to.
        EXPECT_EQ(back[i].TheFileName, saved);
    }
    EXPECT_EQ(back[2].VersionName, "Copy 1 of Second");
}

TEST_F(VariantsTest, TheListFollowsTheActiveTabAndShowsNoVariantsWithoutOne) {
    vc().btAddVersionClick();
    EXPECT_EQ(vp().lbVersions->count(), 2);
    // Thumbnails keep the photo's proportions in the 35-pixel cell.
    const QPixmap thumb = vp().lbVersions->item(0)->data(Qt::DecorationRole).value<QPixmap>();
    // The thumbnail keeps the photo's proportions inside the 35-pixel cell, here 35 by 23.
    EXPECT_EQ(thumb.deviceIndependentSize().toSize(), QSize(35, 23));
    // The tab is unsaved after the duplicate, so closing asks, and No closes it without saving.
    presenter.answers = { vst::app::mrNo }; // unsaved: close without saving
    form->editorTabs().ActionCloseExecute();
    EXPECT_EQ(form->editorTabs().tabCount(), 0);
    // With no tab left, the list empties and the no-variants label shows.
    EXPECT_EQ(vp().lbVersions->count(), 0);
    EXPECT_FALSE(vp().lblNoVariants->isHidden());
}

TEST_F(VariantsTest, TheThumbnailFollowsPlacedLayersUndoAndRedo) {
    const auto thumbnail = [&] {
        return vp().lbVersions->item(0)->data(Qt::DecorationRole).value<QPixmap>().toImage();
    };
    // The thumbnail updates later, so settled polls every 20 ms, up to 50 times, until it differs
    // from the given image, then returns what is shown.
    const auto settled = [&](const QImage& before) {
        for (int i = 0; i < 50 && thumbnail() == before; ++i)
            QTest::qWait(20);
        return thumbnail();
    };
    const QImage photoOnly = thumbnail();
    const QString red = path("red.png");
    ie::Bitmap square(60, 40, ie::PixelFormat::Rgb24);
    square.fill({ 255, 0, 0, 255 });
    ie::io::saveImage(red.toStdString(), square);
    // The file chooser is replaced so placing opens the red image without a dialog.
    form->fileActions().askPlaceFiles = [&](const QString&) { return QStringList { red }; };
    form->action("ActionOpenAndPlace")->trigger();
    const QImage placed = settled(photoOnly);
    EXPECT_NE(placed, photoOnly);
    form->action("ActionUndo")->trigger();
    // Undo must bring back exactly the photo-only thumbnail, and Redo exactly the placed one.
    EXPECT_EQ(settled(placed), photoOnly);
    form->action("ActionRedo")->trigger();
    EXPECT_EQ(settled(photoOnly), placed);
}

TEST_F(VariantsTest, IconButtonsAreNamedByTheirHints) {
    for (QToolButton* b : { vp().btAddVersion, vp().btnSetAsMainVersion, vp().btnRemoveVersion,
             vp().btnCreateVersionsUsingPresets, vp().btnPresetEditor }) {
        // Each icon button's accessible name must equal its trimmed tooltip and must not be empty,
        // so the buttons have names without visible text.
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(b);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(QAccessible::Name), b->toolTip().trimmed())
            << b->objectName().toStdString();
        EXPECT_FALSE(a->text(QAccessible::Name).isEmpty());
    }
}
