// The Edit menu's selection commands in the main window as a user runs them: Select All at any
// zoom, Esc, the clipboard with other programs, the fill and border dialogs, the Select card.
#include "ShownWindowTest.h"
#include "app/SettingsStore.h"
#include "app/ui/Main.h"
#include "document/Document.h"
#include "imaging/QtImage.h"
#include "io/ImageIO.h"
#include "layers/ImageLayer.h"
#include "project/ui/EditorTabs.h"
#include "project/ui/VariantView.h"
#include "support/MainFormFolders.h"
#include "support/ScriptedPresenter.h"
#include "support/TestImages.h"
#include "tools/ui/FillSelectionDialog.h"
#include "tools/ui/SelectionActions.h"
#include "tools/ui/SelectionBorderDialog.h"
#include "tools/ui/ToolController.h"
#include "view/ImageView.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace vst;
using tools::Tool;

namespace {

// Each test opens a 300 x 200 photo in its own tab and gives the image view focus, so key clicks
// such as Escape go to it; processing events first lets the tab finish setting up.
class SelectionUiTest : public toolstest::ShownWindowTest {
protected:
    void SetUp() override {
        ShownWindowTest::SetUp();
        variant = openTab(writePhoto("photo.png", 300, 200));
        view()->setFocus();
        QCoreApplication::processEvents();
    }
    ie::ImageView* view() { return variant->imageView(); }
    ie::Document& doc() { return variant->document(); }
    QAction* action(const char* name) { return form->action(name); }
    // Button states are refreshed before the check so it sees the document as it is now; a
    // disabled action fails the test instead of doing nothing. The ASSERT returns only from this
    // helper, so the test goes on.
    void trigger(const char* name) {
        form->UpdateButtonStatus();
        QAction* a = action(name);
        ASSERT_TRUE(a->isEnabled()) << name;
        a->trigger();
    }
    // Casts without a check; tests pass only indices of image layers.
    ie::Bitmap& layerPixels(int i) {
        return static_cast<ie::ImageLayer&>(doc().layers().layer(i)).bitmap;
    }
    // Tests replace this object's showModal hook to fill in and close the fill and border dialogs
    // in place of a user.
    tools::SelectionActions& selection() { return form->selectionActions(); }

    project::VariantView* variant = nullptr;
};

} // namespace

TEST_F(SelectionUiTest, SelectAllSelectsTheWholeImageAtAnyZoomAndScroll) {
    // At 300% zoom and scrolled to the bottom-right corner, Select All must still cover the whole
    // 300 x 200 image, not just the visible part, and switch to the Select tool.
    view()->setZoom(300);
    view()->horizontalScrollBar()->setValue(view()->horizontalScrollBar()->maximum());
    view()->verticalScrollBar()->setValue(view()->verticalScrollBar()->maximum());
    trigger("ActionSelectAll");
    EXPECT_EQ(doc().selection().bounds(), (ie::Rect { 0, 0, 300, 200 }));
    EXPECT_EQ(form->tools().activeTool(), Tool::Select);
    trigger("ActionUndo");
    EXPECT_TRUE(doc().selection().isEmpty());
}

TEST_F(SelectionUiTest, EscRemovesTheSelectionThenDeselectsTheLayers) {
    trigger("ActionSelectAll");
    doc().layers().layer(0).selected = true;
    // The first Esc removes only the mask and leaves the layer flag; states are refreshed before
    // the second Esc clears the flag.
    QTest::keyClick(view(), Qt::Key_Escape);
    EXPECT_TRUE(doc().selection().isEmpty());
    EXPECT_TRUE(doc().layers().layer(0).selected);
    form->UpdateButtonStatus();
    QTest::keyClick(view(), Qt::Key_Escape);
    EXPECT_FALSE(doc().layers().layer(0).selected);
}

TEST_F(SelectionUiTest, EscEndsAPolygonInProgressBeforeItDeselects) {
    trigger("ActionSelectAll");
    auto* type = form->findChild<QComboBox*>("cmbSelectTool");
    // Two clicks with the polygonal type start a polygon that is not yet closed.
    type->setCurrentIndex(1); // "Polygonal selection"
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, QPoint(60, 20));
    form->UpdateButtonStatus();
    // The first Esc drops only the unfinished polygon, so the Select All mask survives until the
    // second one.
    QTest::keyClick(view(), Qt::Key_Escape);
    EXPECT_FALSE(doc().selection().isEmpty()); // the polygon was dropped, not the selection
    QTest::keyClick(view(), Qt::Key_Escape);
    EXPECT_TRUE(doc().selection().isEmpty());
}

TEST_F(SelectionUiTest, CopyPutsTheSelectionOnTheSystemClipboardAndPasteBringsItBack) {
    doc().selection().selectRect({ 10, 20, 50, 40 });
    // A 50 x 40 copy at (10, 20): the clipboard image's first pixel must match layer pixel (10,
    // 20).
    trigger("ActionCopy");
    const QImage copied = QGuiApplication::clipboard()->image();
    ASSERT_EQ(copied.size(), QSize(50, 40));
    EXPECT_EQ(copied.pixelColor(0, 0), ie::toQImage(layerPixels(0)).pixelColor(10, 20));
    // The paste returns to where the copy came from, selects the new layer and switches to the
    // Cursor tool.
    trigger("ActionPaste");
    ASSERT_EQ(doc().layers().count(), 2);
    EXPECT_EQ(doc().layers().layer(1).x, 10); // where it was copied from
    EXPECT_EQ(doc().layers().layer(1).y, 20);
    EXPECT_TRUE(doc().layers().layer(1).selected);
    EXPECT_EQ(form->tools().activeTool(), Tool::Cursor);
    trigger("ActionUndo");
    EXPECT_EQ(doc().layers().count(), 1);
}

TEST_F(SelectionUiTest, AnImageCopiedInAnotherProgramPastesAsANewLayer) {
    // Another program offers encoded PNG bytes only, not Qt's own image type.
    QImage outside(40, 30, QImage::Format_RGB32);
    outside.fill(QColor(10, 200, 30));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    outside.save(&buffer, "PNG");
    // The clipboard takes ownership of the QMimeData, so it is not deleted here.
    auto* mime = new QMimeData();
    mime->setData("image/png", png);
    QGuiApplication::clipboard()->setMimeData(mime);
    // Lets the clipboard change arrive before the paste reads it.
    QCoreApplication::processEvents();
    trigger("ActionPaste");
    ASSERT_EQ(doc().layers().count(), 2);
    const ie::Bitmap& pasted = layerPixels(1);
    EXPECT_EQ(pasted.width(), 40);
    EXPECT_EQ(pasted.pixel(5, 5), (ie::Rgba { 10, 200, 30, 255 }));
    // Centred across the width: (300 - 40) / 2 = 130.
    EXPECT_EQ(doc().layers().layer(1).x, 130); // centred
}

TEST_F(SelectionUiTest, PasteIntoSelectionFitsTheImageInsideAndMasksItToTheShape) {
    // Fitting 40 x 20 into the circle's 60 x 60 bounds keeps 2:1 and gives 60 x 30, placed at x =
    // 100 and y = 50 + (60 - 30) / 2 = 65.
    QImage outside(40, 20, QImage::Format_RGB32); // 2:1, to be fitted into a 60 x 60 circle
    outside.fill(QColor(10, 200, 30));
    QGuiApplication::clipboard()->setImage(outside);
    QCoreApplication::processEvents();
    form->UpdateButtonStatus();
    // With nothing selected, Paste Into Selection stays disabled.
    EXPECT_FALSE(action("ActionPasteIntoSelection")->isEnabled()) << "nothing selected";
    doc().selection().selectEllipse({ 100, 50, 60, 60 });
    const ie::Selection before = doc().selection();
    trigger("ActionPasteIntoSelection");
    ASSERT_EQ(doc().layers().count(), 2);
    const ie::Layer& layer = doc().layers().layer(1);
    EXPECT_EQ(layer.x, 100);
    EXPECT_EQ(layer.y, 65) << "proportions kept, centred in the selection's bounds";
    const ie::Bitmap& pasted = layerPixels(1);
    ASSERT_EQ(pasted.width(), 60);
    ASSERT_EQ(pasted.height(), 30);
    const ie::Rgba middle = pasted.pixel(30, 15);
    EXPECT_EQ(middle, (ie::Rgba { 10, 200, 30, 255 }));
    // The corners of the 60 x 30 piece fall outside the circle, so the mask leaves them clear.
    EXPECT_EQ(pasted.pixel(0, 0).a, 0) << "outside the circle";
    EXPECT_EQ(pasted.pixel(59, 29).a, 0);
    EXPECT_TRUE(layer.selected);
    // The paste empties the selection, and its single undo step brings both the layer count and
    // the mask back.
    EXPECT_TRUE(doc().selection().isEmpty());
    ASSERT_EQ(doc().undoStack().undoCount(), 1);
    EXPECT_EQ(doc().undoStack().undoCaption(0), "Paste Into Selection");
    trigger("ActionUndo");
    EXPECT_EQ(doc().layers().count(), 1);
    EXPECT_TRUE(doc().selection() == before);
}

TEST_F(SelectionUiTest, CutLeavesAClearHoleAndTheClipboardHoldsThePixels) {
    doc().layers().setCurrentIndex(0);
    // A 10 x 10 cut at the origin: (5, 5) inside turns clear and (15, 15) stays opaque.
    doc().selection().selectRect({ 0, 0, 10, 10 });
    form->UpdateButtonStatus();
    trigger("ActionCut");
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(10, 10));
    EXPECT_EQ(layerPixels(0).pixel(5, 5).a, 0);
    EXPECT_EQ(layerPixels(0).pixel(15, 15).a, 255);
}

TEST_F(SelectionUiTest, FillDialogFadesTheSelectionVertically) {
    doc().selection().selectRect({ 0, 0, 100, 100 });
    // In place of a real modal loop, the hook sets the dialog's fields and presses OK; the
    // end-opacity edit is disabled until the Alpha Fill type is chosen.
    selection().showModal = [](QDialog& d) {
        auto& fill = static_cast<tools::TFormFillSelection&>(d);
        EXPECT_EQ(fill.windowTitle(), "Fill Selection");
        EXPECT_FALSE(fill.edtEndOpacity->isEnabled());
        fill.ComboBox1->setCurrentIndex(2); // "Alpha Fill"
        fill.ComboBox2->setCurrentIndex(2); // "Vertical"
        EXPECT_TRUE(fill.edtEndOpacity->isEnabled());
        fill.edtStartOpacity->setText("100");
        fill.edtEndOpacity->setText("0");
        fill.findChild<QPushButton*>("btnOK")->click();
    };
    trigger("ActionFill");
    // The top row of the 100 x 100 selection stays nearly opaque, the bottom row is nearly clear,
    // and (150, 150) outside is unchanged.
    EXPECT_GT(layerPixels(0).pixel(50, 0).a, 240);
    EXPECT_LT(layerPixels(0).pixel(50, 99).a, 15);
    EXPECT_EQ(layerPixels(0).pixel(150, 150).a, 255);
    // Cancel does nothing; the next showing starts from the first type again.
    selection().showModal = [](QDialog& d) {
        auto& fill = static_cast<tools::TFormFillSelection&>(d);
        EXPECT_EQ(fill.ComboBox1->currentIndex(), 0);
        EXPECT_EQ(fill.edtEndOpacity->text(), "0"); // kept for the run
        fill.reject();
    };
    const int steps = doc().undoStack().undoCount();
    trigger("ActionFill");
    EXPECT_EQ(doc().undoStack().undoCount(), steps);
}

TEST_F(SelectionUiTest, DrawAcrossWithCustomValuesLeavesTheBrushCardAsItWas) {
    // Snapshot of the option fields, to show the border dialog's colour and size do not carry over
    // to the brush card.
    const app::OptionFields before = form->fields();
    doc().selection().selectRect({ 50, 50, 100, 80 });
    selection().showModal = [](QDialog& d) {
        auto& border = static_cast<tools::TFormSelectionBorder&>(d);
        // A black border 6 wide; x = 50 is the selection's left edge, so (50, 90) is expected to
        // be painted dark.
        border.btnColor->setColor(0x000000);
        border.edtSize->setText("6");
        border.findChild<QPushButton*>("btnOK")->click();
    };
    trigger("ActionBorder");
    EXPECT_LT(layerPixels(0).pixel(50, 90).r, 40);
    EXPECT_EQ(form->fields().fCurrentBrushWidth, before.fCurrentBrushWidth);
    EXPECT_EQ(form->fields().fCurrentBrushColor, before.fCurrentBrushColor);
    EXPECT_EQ(form->fields().fCurrentBrushOpacity, before.fCurrentBrushOpacity);
    // A size that is not a number is reported and paints nothing.
    selection().showModal = [](QDialog& d) {
        auto& border = static_cast<tools::TFormSelectionBorder&>(d);
        // A size that is not a number: nothing is recorded and the last message shown mentions the
        // bad text.
        border.edtSize->setText("ten");
        border.findChild<QPushButton*>("btnOK")->click();
    };
    const int steps = doc().undoStack().undoCount();
    trigger("ActionBorder");
    EXPECT_EQ(doc().undoStack().undoCount(), steps);
    EXPECT_TRUE(presenter.texts().last().contains("ten"));
}

TEST_F(SelectionUiTest, BlurOutsideMediumKeepsTheSelectedAreaAndTheSelection) {
    const ie::Bitmap before = layerPixels(0);
    doc().selection().selectRect({ 100, 50, 60, 60 });
    // The medium blur leaves the mask and the inside pixel (130, 80) as they were and adds a step
    // captioned Blur Outside Selection.
    trigger("ActionBlurOutsideSelection_Medium");
    EXPECT_EQ(doc().selection().bounds(), (ie::Rect { 100, 50, 60, 60 }));
    EXPECT_EQ(layerPixels(0).pixel(130, 80), before.pixel(130, 80));
    EXPECT_EQ(
        doc().undoStack().undoCaption(doc().undoStack().undoCount() - 1), "Blur Outside Selection");
}

TEST_F(SelectionUiTest, TheWandsToleranceReachesTheViewWhateverTheTool) {
    form->tools().btnToolClick(Tool::Brush);
    auto* tolerance = form->findChild<QLineEdit*>("edtSelect_Tolerance");
    ASSERT_TRUE(tolerance);
    // Typed while the Brush tool is active, the tolerance still reaches the view.
    tolerance->setText("30");
    EXPECT_EQ(view()->magicWandTolerance(), 30);
    // Index 4 switches to the Select tool with the wand interaction and its tooltip, and enables
    // the tolerance edit; index 0 disables it again and clears the tooltip.
    form->findChild<QComboBox*>("cmbSelectTool")->setCurrentIndex(4);
    EXPECT_EQ(form->tools().activeTool(), Tool::Select);
    EXPECT_EQ(view()->interaction()->name(), "select-wand");
    EXPECT_TRUE(view()->toolTip().startsWith("Click to select a color block"));
    form->UpdateButtonStatus();
    EXPECT_TRUE(tolerance->isEnabled());
    form->findChild<QComboBox*>("cmbSelectTool")->setCurrentIndex(0);
    form->UpdateButtonStatus();
    EXPECT_FALSE(tolerance->isEnabled());
    EXPECT_TRUE(view()->toolTip().isEmpty());
}

TEST_F(SelectionUiTest, DetectObjectIsThereWithoutASelection) {
    form->UpdateButtonStatus();
    // Detect Object needs no selection, but Crop To Selection does.
    EXPECT_TRUE(action("ActionDetectObject")->isEnabled());
    EXPECT_FALSE(action("ActionCropToSelection")->isEnabled());
}
