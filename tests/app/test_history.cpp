// The History panel: the list of a variant's steps, walking it by clicks, buttons and the Undo,
// Redo and Clear History commands, and the merged step of layer property edits.
#include "PanelsTestSupport.h"

#include "document/Document.h"
#include "layers/ImageLayer.h"
#include "project/ui/HistoryController.h"
#include "project/ui/HistoryListDelegate.h"
#include "project/ui/HistoryPanel.h"
#include "project/ui/VariantsController.h"
#include "project/ui/VariantsPanel.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QTest>

using namespace vst::project;

namespace {

// Shared helpers over the panel fixture's form. The red channel of pixel (0,0) on layer 0 counts
// edits. Each edit saves an undo region over that pixel before writing it, so undo and redo move
// the count with the history. This makes edits() equal to the number of steps in effect.
class HistoryTest : public panels::PanelsTest {
protected:
    HistoryPanel& hp() { return panel().historyPanel(); }
    HistoryController& hc() { return panel().history(); }
    QStringList entries() { return panels::itemTexts(*hp().lbHistory); }
    ie::ImageLayer& background() {
        // A reference dynamic_cast throws std::bad_cast when layer 0 of the active variant is not
        // an ImageLayer, so the helpers fail loudly rather than reading the wrong layer.
        return dynamic_cast<ie::ImageLayer&>(active()->document().layers().layer(0));
    }
    // A command's edit: a named step, one pixel counting the edits, the view told of the change.
    void edit(const QString& caption) {
        // The region is saved before the pixel changes and covers only (0,0), so undoing this step
        // restores exactly the count it had before.
        active()->document().saveUndoRegion(caption, 0, { 0, 0, 1, 1 });
        background().bitmap.setPixel(0, 0, { std::uint8_t(edits() + 1), 0, 0, 255 });
        active()->imageView()->update();
    }
    int edits() { return background().bitmap.pixel(0, 0).r; }
    void threeEdits() {
        // Written without an undo record, so the Start state holds a count of 0 and the three
        // edits leave it at 1, 2 and 3.
        background().bitmap.setPixel(0, 0, { 0, 0, 0, 255 });
        for (const char* c : { "Brush", "Fill", "Text" })
            edit(c);
    }
    int undoCount() { return active()->document().undoStack().undoCount(); }
};

// Every test expects this list after threeEdits(): the fixed Start row, then one row per step in
// the order made.
const QStringList kThreeSteps { "Start", "Brush", "Fill", "Text" };

} // namespace

// The current row is the number of steps in effect. With three edits it is row 3, and Undo is
// captioned after the latest step.
TEST_F(HistoryTest, TheListShowsStartThenTheActiveVariantsSteps) {
    EXPECT_EQ(entries(), QStringList { "Start" });
    EXPECT_EQ(hp().lbHistory->currentRow(), 0);
    EXPECT_TRUE(hp().lblNoEvents->isHidden());
    threeEdits();
    EXPECT_EQ(entries(), kThreeSteps);
    EXPECT_EQ(hp().lbHistory->currentRow(), 3);
    EXPECT_EQ(form->action("ActionUndo")->text(), "Undo Text");

    // Each variant has its own history; a switch shows it.
    VariantsController& variants = panel().variants();
    // The switch is driven by the list's current row; the click handler is given nullptr for the
    // item.
    variants.btAddVersionClick();
    panel().variantsPanel().lbVersions->setCurrentRow(1);
    variants.lbVersionsClick(nullptr);
    EXPECT_EQ(entries(), QStringList { "Start" });
    panel().variantsPanel().lbVersions->setCurrentRow(0);
    variants.lbVersionsClick(nullptr);
    EXPECT_EQ(entries(), kThreeSteps);
}

TEST_F(HistoryTest, ClickingAnEntryUndoesOrRedoesUpToItAndLaterStepsTurnGrey) {
    // The form must be exposed so that grab() renders real pixels and the clicks land on the rows'
    // visual rectangles.
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    threeEdits();
    QListWidget* list = hp().lbHistory;
    QPalette dark = list->palette(); // the program's dark list, whatever the test's style
    dark.setColor(QPalette::Base, Qt::black);
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::HighlightedText, Qt::white);
    list->setPalette(dark);
    // List mouse events are taken by the viewport, so the click goes there at the row's centre.
    const auto click = [&](int row) {
        QTest::mouseClick(
            list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    };
    // Whether the text of a row has white pixels (steps in effect) or only grey ones (redo).
    const auto hasPixel = [&](int row, auto wanted) {
        // A grey level above 200 counts as white. Rows left for redo are drawn grey, so no pixel
        // of theirs passes the test.
        const QImage shot = list->viewport()->grab(list->visualItemRect(list->item(row))).toImage();
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (wanted(qGray(shot.pixel(x, y)))) return true;
        return false;
    };
    const auto hasWhiteText = [&](int row) { return hasPixel(row, [](int g) { return g > 200; }); };
    // Clicking Start undoes all three steps, but the steps stay listed so they can be redone.
    click(0);
    EXPECT_EQ(undoCount(), 0);
    EXPECT_EQ(edits(), 0);
    EXPECT_EQ(entries(), kThreeSteps);
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_TRUE(hasWhiteText(0));
    for (int row : { 1, 2, 3 })
        EXPECT_FALSE(hasWhiteText(row)) << row;

    click(3);
    EXPECT_EQ(undoCount(), 3);
    EXPECT_EQ(edits(), 3);
    for (int row : { 0, 1, 2, 3 })
        EXPECT_TRUE(hasWhiteText(row)) << row;

    // With Brush in effect, Fill is the next step to redo, and the Redo caption names it.
    click(1);
    EXPECT_EQ(edits(), 1);
    EXPECT_EQ(entries(), kThreeSteps);
    EXPECT_EQ(form->action("ActionRedo")->text(), "Redo Fill");

    // On a light palette the steps in effect are written in its dark text colour, not white.
    QPalette light = dark;
    light.setColor(QPalette::Base, Qt::white);
    light.setColor(QPalette::Text, Qt::black);
    list->setPalette(light);
    EXPECT_TRUE(hasPixel(0, [](int g) { return g < 60; }));
}

TEST_F(HistoryTest, ButtonsWalkOneStepOrToEitherEnd) {
    threeEdits();
    // Each button is followed by the position expected after it, which is at once the undo count,
    // the pixel count and the current row. Previous at 0 and Next at 3 stay put, so the ends
    // clamp.
    struct Step {
        void (HistoryController::*button)();
        int position;
    } steps[] = {
        { &HistoryController::btnHistoryPreviousClick, 2 },
        { &HistoryController::btnHistoryPreviousClick, 1 },
        { &HistoryController::btnHistoryFirstClick, 0 },
        { &HistoryController::btnHistoryPreviousClick, 0 },
        { &HistoryController::btnHistoryNextClick, 1 },
        { &HistoryController::btnHistoryLastClick, 3 },
        { &HistoryController::btnHistoryNextClick, 3 },
    };
    for (const Step& s : steps) {
        (hc().*s.button)();
        EXPECT_EQ(undoCount(), s.position);
        EXPECT_EQ(edits(), s.position);
        EXPECT_EQ(hp().lbHistory->currentRow(), s.position);
    }
    EXPECT_EQ(entries(), kThreeSteps);
}

TEST_F(HistoryTest, UndoRedoAndClearHistoryCommands) {
    threeEdits();
    form->action("ActionUndo")->trigger();
    form->action("ActionUndo")->trigger();
    EXPECT_EQ(edits(), 1);
    EXPECT_EQ(hp().lbHistory->currentRow(), 1);
    form->action("ActionRedo")->trigger();
    EXPECT_EQ(edits(), 2);
    EXPECT_EQ(hp().lbHistory->currentRow(), 2);

    // Cancel at the confirmation leaves every step listed.
    presenter.answers = { vst::app::mrCancel };
    form->action("ActionClearHistory")->trigger();
    EXPECT_EQ(presenter.texts(), QStringList { "Clear all history of changes?" });
    EXPECT_EQ(entries(), kThreeSteps);

    presenter.answers = { vst::app::mrYes };
    // Clearing drops the records, not the pixels: the count stays 2 and nothing is left to redo.
    hc().btnHistoryClearClick();
    EXPECT_EQ(entries(), QStringList { "Start" });
    EXPECT_EQ(edits(), 2); // the image stays as it is
    EXPECT_FALSE(active()->document().canRedo());
}

// Three property edits in a row merge into one entry, and the merge still marks the variant
// modified.
TEST_F(HistoryTest, PropertyEditsInARowMakeOneStep) {
    for (int i = 0; i < 3; ++i)
        hc().AddPropsEditedRecordToHistory();
    EXPECT_EQ(entries(), QStringList({ "Start", "Edit Layer Properties" }));
    EXPECT_TRUE(active()->isModified());

    // This fourth call still joins the existing entry. The brush step then breaks the run, so the
    // next property edit starts a new entry.
    hc().AddPropsEditedRecordToHistory();
    edit("Brush");
    hc().AddPropsEditedRecordToHistory();
    EXPECT_EQ(entries(),
        QStringList({ "Start", "Edit Layer Properties", "Brush", "Edit Layer Properties" }));
}

TEST_F(HistoryTest, WithoutAnOpenTabTheListIsEmptyAndSaysNoEvents) {
    threeEdits();
    // No answers the save prompt, so the modified tab closes with its work discarded.
    presenter.answers = { vst::app::mrNo };
    form->editorTabs().ActionCloseExecute();
    EXPECT_EQ(hp().lbHistory->count(), 0);
    EXPECT_FALSE(hp().lblNoEvents->isHidden());
    // With no tab open, these commands must return without effect.
    hc().ActionUndoExecute(); // nothing to act on: no effect, no failure
    hc().btnHistoryFirstClick();
}
