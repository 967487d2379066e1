// The Layers panel, the Layer menu and the effects dialog in the main window, driven as a user
// would: the list, its controls, the history they leave, and a saved and reopened project.
#include "app/PanelsTestSupport.h"

#include "layers/Compositor.h"
#include "layers/ImageLayer.h"
#include "layers/ShapeLayer.h"
#include "layers/TextLayer.h"
#include "project/ui/ClosePageControl.h"
#include "project/ui/FileActions.h"
#include "project/ui/FolderAndFormatSelection.h"
#include "project/ui/HistoryPanel.h"
#include "tools/layers/LayerCommands.h"
#include "tools/ui/EffectsDialog.h"
#include "tools/ui/LayerListDelegate.h"
#include "tools/ui/LayerMenuActions.h"
#include "tools/ui/LayersController.h"
#include "tools/ui/LayersPanel.h"
#include "tools/ui/ToolController.h"
#include "view/ImageView.h"
#include "view/TextEditor.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace vst::tools;

namespace {

// The fixture inherits the main window form, the active view and the message presenter from
// PanelsTest.
class LayersPanelTest : public panels::PanelsTest {
protected:
    LayersController& lc() { return form->layers(); }
    LayersPanel& lp() { return lc().panel(); }
    ie::Document& doc() { return active()->document(); }
    // Reads the row texts top to bottom; the list shows the top layer first, so row r is stack
    // index count - 1 - r.
    QStringList rows() { return panels::itemTexts(*lp().ImageEnLayerMView1); }
    QStringList history() { return panels::itemTexts(*panel().historyPanel().lbHistory); }
    void trigger(const char* name) { form->action(name)->trigger(); }
    // Adds a named opaque layer of one colour, the way the add button does, then names it.
    void addColouredLayer(const QString& name, ie::Rgba colour, ie::Rect box) {
        // The add button makes the new layer current; the cast below relies on that layer being an
        // image layer.
        lp().btnLayerAdd->click();
        auto& l = dynamic_cast<ie::ImageLayer&>(*doc().layers().current());
        l.bitmap = ie::Bitmap(box.w, box.h, ie::PixelFormat::Rgb24);
        l.bitmap.fill(colour);
        l.x = box.x;
        l.y = box.y;
        l.width = box.w;
        l.height = box.h;
        l.name = name;
        // Updating the view is what lets the panel notice the change and refresh the row and its
        // thumbnail.
        active()->imageView()->update();
    }
    // Replaces the list selection with the given rows. It moves the current row to the first one
    // without touching the selection (NoUpdate), then calls the controller's handler directly so
    // the document takes the same selection. The list must not be empty.
    void selectRows(std::initializer_list<int> chosen) {
        QListWidget* list = lp().ImageEnLayerMView1;
        list->clearSelection();
        for (int r : chosen)
            list->item(r)->setSelected(true);
        list->setCurrentRow(*chosen.begin(), QItemSelectionModel::NoUpdate);
        lc().ImageEnLayerMView1SelectionChanged();
    }
};

} // namespace

TEST_F(LayersPanelTest, TheListShowsTheTopLayerFirstWithNamesPositionsAndThumbnails) {
    EXPECT_EQ(rows(), QStringList { "Background" });
    // The "no layers" label stays hidden while the background is the only layer.
    EXPECT_TRUE(lp().lblNoLayers->isHidden());
    addColouredLayer("red", { 255, 0, 0, 255 }, { 5, 6, 20, 10 });
    addColouredLayer("blue", { 0, 0, 255, 255 }, { 0, 0, 10, 10 });
    EXPECT_EQ(rows(), (QStringList { "blue", "red", "Background" }));
    // The info role shows the box {5, 6, 20, 10} as "x, y   w x h".
    EXPECT_EQ(lp().ImageEnLayerMView1->item(1)->data(kInfoRole).toString(), "5, 6   20 x 10");
    // Thumbnails are made in the background; the wait makes the role data final before it is read.
    lc().waitForThumbnails();
    const QImage red = lp().ImageEnLayerMView1->item(1)->data(kThumbnailRole).value<QImage>();
    ASSERT_FALSE(red.isNull());
    // The 20 x 10 layer gives a thumbnail twice as wide as it is high.
    EXPECT_EQ(red.width(), 2 * red.height()); // the layer's proportions
    EXPECT_EQ(QColor(red.pixel(red.width() / 2, red.height() / 2)), QColor(255, 0, 0));

    // A change to one layer remakes its thumbnail only.
    const QImage blueBefore
        = lp().ImageEnLayerMView1->item(0)->data(kThumbnailRole).value<QImage>();
    auto& redLayer = dynamic_cast<ie::ImageLayer&>(doc().layers().layer(1));
    redLayer.bitmap.fill({ 0, 255, 0, 255 });
    active()->imageView()->update();
    lc().waitForThumbnails();
    const QImage green = lp().ImageEnLayerMView1->item(1)->data(kThumbnailRole).value<QImage>();
    EXPECT_EQ(QColor(green.pixel(green.width() / 2, green.height() / 2)), QColor(0, 255, 0));
    EXPECT_EQ(lp().ImageEnLayerMView1->item(0)->data(kThumbnailRole).value<QImage>().cacheKey(),
        blueBefore.cacheKey());

    // The list and the view share the selection both ways.
    selectRows({ 1 });
    EXPECT_EQ(doc().layers().currentIndex(), 1);
    EXPECT_EQ(doc().selectedLayers(), std::vector<int> { 1 });
    // This time the selection starts from the document and view side. Stack index 2 is row 0.
    doc().selectOnlyLayer(2);
    emit active()->imageView()->layerNotify(2, ie::LayerEvent::Selected);
    EXPECT_EQ(lp().ImageEnLayerMView1->currentRow(), 0);
    EXPECT_TRUE(lp().ImageEnLayerMView1->item(0)->isSelected());
    EXPECT_FALSE(lp().ImageEnLayerMView1->item(1)->isSelected());
}

TEST_F(LayersPanelTest, RowsKeepToTheListWidthAsItsScrollBarComesWithoutAHorizontalOne) {
    // The window is shown so that the scroll bars get real geometry and visibility.
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QListWidget* list = lp().ImageEnLayerMView1;
    for (int i = 0; i < 8; ++i) {
        addColouredLayer(QString("layer %1").arg(i), { 255, 0, 0, 255 }, { 0, 0, 5, 5 });
        // Processing events lets the list lay out again after each added row.
        QCoreApplication::processEvents();
        EXPECT_FALSE(list->horizontalScrollBar()->isVisible()) << i;
        // Each row must fill the viewport exactly, even once the vertical bar takes part of its
        // width.
        EXPECT_EQ(list->visualItemRect(list->item(0)).width(), list->viewport()->width()) << i;
    }
    EXPECT_TRUE(list->verticalScrollBar()->isVisible());
}

// After the three adds, the rows read c, b, a, Background.
TEST_F(LayersPanelTest, DraggingRowsReordersTheStackInOneUndoStep) {
    addColouredLayer("a", { 255, 0, 0, 255 }, { 0, 0, 5, 5 });
    addColouredLayer("b", { 0, 255, 0, 255 }, { 0, 0, 5, 5 });
    addColouredLayer("c", { 0, 0, 255, 255 }, { 0, 0, 5, 5 });
    const int steps = doc().undoStack().undoCount();
    selectRows({ 0 }); // "c" dropped below "a"
    // Dropping row 0 at position 3 puts "c" just above the Background row, giving b, a, c.
    lp().ImageEnLayerMView1->onRowsDropped({ 0 }, 3);
    EXPECT_EQ(rows(), (QStringList { "b", "a", "c", "Background" }));
    EXPECT_EQ(doc().undoStack().undoCount(), steps + 1);
    EXPECT_EQ(history().back(), "Move Layers");
    // Dropped below the background, it stays above it.
    lp().ImageEnLayerMView1->onRowsDropped({ 0 }, 4);
    EXPECT_EQ(rows(), (QStringList { "a", "c", "b", "Background" }));
    // Two undos, one per drop, restore the order from before either move.
    trigger("ActionUndo");
    trigger("ActionUndo");
    EXPECT_EQ(rows(), (QStringList { "c", "b", "a", "Background" }));
}

TEST_F(LayersPanelTest, OpacityBlendAndLockEditsInARowMakeOneHistoryStep) {
    addColouredLayer("a", { 255, 0, 0, 255 }, { 0, 0, 5, 5 });
    const int steps = doc().undoStack().undoCount();
    // The spin box and the slider both set the opacity; the slider's 40 is set last and wins,
    // giving 0.4.
    lp().edOpacity->setValue(50);
    lp().tbOpacity->setValue(40);
    lp().cmbOperation->setCurrentIndex(int(ie::BlendOperation::Screen));
    lp().btnLock->click();
    const ie::Layer& a = doc().layers().layer(1);
    EXPECT_DOUBLE_EQ(a.opacity, 0.4);
    EXPECT_EQ(a.blendOperation, ie::BlendOperation::Screen);
    EXPECT_TRUE(a.locked);
    EXPECT_EQ(lp().btnLock->toolTip(), "Unlock");
    // All four edits in a row merge into one property step.
    EXPECT_EQ(doc().undoStack().undoCount(), steps + 1);
    EXPECT_EQ(history().back(), "Edit Layer Properties");
    EXPECT_TRUE(doc().isModified());
    // Another step in between starts a new property step.
    lp().btnLayerAdd->click();
    // With three layers now, row 1 is layer "a" again.
    selectRows({ 1 });
    lp().edOpacity->setValue(70);
    EXPECT_EQ(history().mid(history().size() - 3),
        (QStringList { "Edit Layer Properties", "Add Layer", "Edit Layer Properties" }));
    // Three undos undo the second property step, the add and the first property step. Opacity
    // returns to 1.0 and the spin box follows to 100.
    trigger("ActionUndo");
    trigger("ActionUndo");
    trigger("ActionUndo");
    EXPECT_DOUBLE_EQ(doc().layers().layer(1).opacity, 1.0);
    EXPECT_EQ(lp().edOpacity->value(), 100);

    // The background: the "Unlock" card instead of blend and lock.
    selectRows({ 1 });
    EXPECT_EQ(lp().pcBlend->currentIndex(), 1);
    EXPECT_FALSE(lp().btnLayerRemove->isEnabled());
}

TEST_F(LayersPanelTest, RemoveLeavesTheBackgroundAndUnlockFreesIt) {
    addColouredLayer("a", { 255, 0, 0, 255 }, { 0, 0, 5, 5 });
    // "a" and the background are both selected; the remove keeps the background.
    selectRows({ 0, 1 });
    trigger("ImageEnViewLayersRemoveCurrent1");
    EXPECT_EQ(rows(), QStringList { "Background" });
    EXPECT_EQ(history().back(), "Remove Layer");
    // After unlocking there are two layers. The unlocked one is at index 1, is the top row and
    // shows the blend card 0.
    lp().btnConvertBackgroundToLayer->click();
    EXPECT_EQ(doc().layers().count(), 2);
    EXPECT_FALSE(doc().layers().layer(1).locked);
    EXPECT_EQ(lp().ImageEnLayerMView1->currentRow(), 0);
    EXPECT_EQ(lp().pcBlend->currentIndex(), 0);
}

TEST_F(LayersPanelTest, MenuCommandsMergeCropMasksAndDuplicateIntoAnotherTab) {
    addColouredLayer("a", { 255, 0, 0, 255 }, { 10, 10, 20, 10 });
    addColouredLayer("b", { 0, 0, 255, 128 }, { 20, 5, 10, 10 });
    // Layer "b" is half transparent and half opaque over "a", so merging has to blend.
    doc().layers().layer(2).opacity = 0.5;
    // The composite before any command is the reference for the merges below.
    const ie::Bitmap flat = ie::compositeAll(doc().layers());

    // Crop to selected layers with none selected: a warning, nothing changes.
    selectAllLayers(doc(), false);
    // The handler is called directly; with nothing selected it only posts the warning that the
    // presenter records, and the canvas keeps its width of 60.
    form->layerActions().ActionCropToSelectedExecute();
    EXPECT_EQ(presenter.texts(), QStringList { "Select at least one layer." });
    EXPECT_EQ(doc().layers().canvasWidth(), 60);

    selectRows({ 0, 1 });
    // Both selected layers get a mask row on top, so the count rises from three to five. The name
    // ends in a space.
    trigger("ActionLayerMaskAddEmpty");
    EXPECT_EQ(rows().first(), "Mask for underlying layer ");
    EXPECT_EQ(doc().layers().count(), 5);
    trigger("ActionUndo");
    selectRows({ 0, 1 });
    trigger("ImageEnViewLayersMerge1");
    EXPECT_EQ(doc().layers().count(), 2);
    // Merging the two layers may differ from the reference by one level from rounding.
    EXPECT_LE(vst::test::maxRgbaDiff(ie::compositeAll(doc().layers()), flat), 1);
    trigger("ActionUndo");
    trigger("ActionMergeAll");
    EXPECT_EQ(rows(), QStringList { "Background" });
    // Merge all must reproduce the reference exactly.
    EXPECT_EQ(vst::test::maxRgbaDiff(ie::compositeAll(doc().layers()), flat), 0);
    trigger("ActionUndo");
    selectRows({ 0, 1 });
    // The boxes {10, 10, 20, 10} and {20, 5, 10, 10} span x 10..30 and y 5..20, so the crop gives
    // a 20 x 15 canvas.
    trigger("ActionCropToSelected");
    EXPECT_EQ(doc().layers().canvasWidth(), 20);
    EXPECT_EQ(doc().layers().canvasHeight(), 15);

    // Duplicate Into lists the other tab only and copies the current layer there.
    vst::project::VariantView* first = active();
    const QString other = path("other.png");
    ie::io::saveImage(other.toStdString(), vst::test::photoLike(30, 20));
    // Dropping a saved image file opens it in a second tab.
    form->WMDropFiles({ other });
    vst::project::VariantView* second = active();
    // Switching back to the first tab makes its current layer the source of the copy.
    form->editorTabs().pgcEditor()->setCurrentIndex(0);
    QMenu* into = form->action("ActionLayerDuplicateInto")->menu();
    // The submenu is rebuilt first; it lists only the tab that is not active, so it has one entry.
    form->layerActions().UpdateLayerCopyToList();
    ASSERT_EQ(into->actions().size(), 1);
    into->actions().front()->trigger();
    // The second document then holds its background and the copy.
    EXPECT_EQ(second->document().layers().count(), 2);
    EXPECT_EQ(
        second->document().layers().layer(1).name, first->document().layers().current()->name);
}

TEST_F(LayersPanelTest, NewMasksAndDoubleClickedLayersChooseTheirTools) {
    addColouredLayer("a", { 255, 0, 0, 255 }, { 10, 10, 20, 10 });
    const QString maskFile = path("mask.png");
    ie::io::saveImage(maskFile.toStdString(), vst::test::photoLike(8, 8));
    // The file prompt is replaced by a fixed path, so the mask-from-file command runs without a
    // dialog.
    form->layerActions().askMaskImageFile = [maskFile] { return std::optional(maskFile); };
    // A non-solid blue brush is set first, so the switch to a solid white brush by the empty mask
    // can be seen.
    form->fields().fCurrentBrushType = 2;
    form->fields().fCurrentBrushColor = 0x0000FF;
    const std::pair<const char*, Tool> masks[] = { { "ActionLayerMaskAddEmpty", Tool::Brush },
        { "ActionLayerMaskAddGradient", Tool::Shape }, { "ActionLayerMaskAddShape", Tool::Shape },
        { "ActionLayerMaskAddText", Tool::Text }, { "ActionLayerMaskAddFromFile", Tool::Cursor } };
    for (const auto& [command, tool] : masks) {
        // Each command starts from the hand tool, so any tool it chooses shows as a change.
        form->tools().btnToolClick(Tool::Hand);
        selectRows({ 0 });
        trigger(command);
        // The new mask sits at index 2, directly above layer "a".
        EXPECT_TRUE(doc().layers().layer(2).isMask) << command;
        EXPECT_EQ(form->tools().activeTool(), tool) << command;
        // The undo removes the mask, so every command starts from the same stack.
        trigger("ActionUndo");
    }
    EXPECT_EQ(form->fields().fCurrentBrushType, 0) << "a solid brush paints the empty mask";
    EXPECT_EQ(form->fields().fCurrentBrushColor, 0xFFFFFFu);

    // A double-click on a shape layer returns to the shape tool, except with the hand tool.
    trigger("ActionNewShapeLayer");
    const ie::Layer& shape = *doc().layers().current();
    ie::ImageView* view = active()->imageView();
    // The centre of the new shape layer, converted from image to viewport coordinates for the
    // mouse event.
    const QPoint middle
        = view->toViewport({ shape.x + shape.width / 2, shape.y + shape.height / 2 }).toPoint();
    for (const Tool before : { Tool::Cursor, Tool::Hand }) {
        form->tools().btnToolClick(before);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, middle);
        QCoreApplication::processEvents();
        // The double-click selects the shape tool from the cursor tool but leaves the hand tool
        // active.
        EXPECT_EQ(form->tools().activeTool(), before == Tool::Cursor ? Tool::Shape : Tool::Hand);
    }
}

TEST_F(LayersPanelTest, GroupUngroupAndTheHiddenDuplicateButton) {
    addColouredLayer("a", { 255, 0, 0, 255 }, { 10, 10, 20, 10 });
    addColouredLayer("b", { 0, 0, 255, 255 }, { 20, 5, 10, 10 });
    selectRows({ 0, 1 });
    ASSERT_TRUE(lp().btnLayerGroup->isEnabled());
    lp().btnLayerGroup->click();
    // Both selected layers take the same group index, and it is at least 1000.
    EXPECT_GE(doc().layers().layer(1).groupIndex, 1000);
    EXPECT_EQ(doc().layers().layer(2).groupIndex, doc().layers().layer(1).groupIndex);
    EXPECT_EQ(history().back(), "Group Layers");
    // Ungrouping resets the index to 0.
    lp().btnLayerUngroup->click();
    EXPECT_EQ(doc().layers().layer(1).groupIndex, 0);
    EXPECT_TRUE(lp().btnLayerDuplicate->isHidden());
    // Clicking the hidden button still works: each of the two selected layers gets a copy, taking
    // three layers to five.
    lp().btnLayerDuplicate->click();
    EXPECT_EQ(doc().layers().count(), 5);
    // The group button is given an accessible name.
    EXPECT_FALSE(lp().btnLayerGroup->accessibleName().isEmpty());
}

TEST_F(LayersPanelTest, EffectsEndTheInPlaceTextEditingBeforeTheDialogOpens) {
    trigger("ActionNewTextLayer");
    form->tools().btnToolClick(Tool::Text);
    // This button opens the in-place text editor on the new text layer.
    form->findChild<QPushButton*>("btnEditText")->click();
    ASSERT_TRUE(form->tools().textEditor());
    QTest::keyClicks(form->tools().textEditor()->widget(), "Typed");
    bool editorOpenAtShow = true;
    // The zero-delay timer runs inside the dialog's event loop. It records whether the editor
    // still exists when the dialog shows, then cancels the dialog so the trigger returns.
    QTimer::singleShot(0, [&] {
        editorOpenAtShow = form->tools().textEditor() != nullptr;
        form->layerActions().effectsDialog().Button2->click();
    });
    trigger("ActionEffects");
    EXPECT_FALSE(editorOpenAtShow);
    // The typed text is written into the layer before the editor closes, and it stays even though
    // the dialog is cancelled.
    EXPECT_TRUE(
        dynamic_cast<const ie::TextLayer&>(*doc().layers().current()).text.contains("Typed"));
}

TEST_F(LayersPanelTest, EffectsOkIsOneUndoableStepAndCancelOrClosingLeavesNoTrace) {
    addColouredLayer("a", { 255, 0, 0, 255 }, { 10, 10, 20, 10 });
    TFormEffects& dlg = form->layerActions().effectsDialog();
    const int steps = doc().undoStack().undoCount();

    // Clearing the flag first means every later modified check reflects the dialog alone.
    doc().setModified(false);
    // The dialog opens without blocking, so edits made now reach the layer at once.
    ASSERT_TRUE(form->layerActions().showEffects());
    dlg.chSoftShadow->setChecked(true);
    dlg.edit(EffectField::ShadowOffsetX)->setText("7");
    EXPECT_EQ(doc().layers().layer(1).softShadow.offsetX, 7); // live while the dialog is open
    // Button2 cancels: the shadow goes away again and the document is not marked modified.
    dlg.Button2->click();
    EXPECT_FALSE(doc().layers().layer(1).softShadow.enabled);
    EXPECT_FALSE(doc().isModified());

    ASSERT_TRUE(form->layerActions().showEffects());
    dlg.chOuterGlow->setChecked(true);
    dlg.show();
    // Closing by the title bar undoes the change and leaves no step, the same as cancel.
    dlg.close(); // the title bar's close button
    EXPECT_FALSE(doc().layers().layer(1).softShadow.enabled);
    EXPECT_EQ(doc().undoStack().undoCount(), steps);
    EXPECT_FALSE(doc().isModified());

    ASSERT_TRUE(form->layerActions().showEffects());
    dlg.chSoftShadow->setChecked(true);
    dlg.edit(EffectField::InnerGlowRadius)->setText("60"); // out of range: not applied
    // Button1 accepts: the dialog's Tag becomes 1 and the edits become one "Edit Layer Effects"
    // step.
    dlg.Button1->click();
    EXPECT_EQ(dlg.Tag, 1);
    EXPECT_TRUE(doc().layers().layer(1).softShadow.enabled);
    EXPECT_EQ(history().back(), "Edit Layer Effects");
    EXPECT_TRUE(doc().isModified());
    trigger("ActionUndo");
    EXPECT_FALSE(doc().layers().layer(1).softShadow.enabled);
}

TEST_F(LayersPanelTest, PatternOverlayRefusesATileUnderOnePixel) {
    // A jpg in the samples patterns folder is what fills the dialog's pattern list.
    const QString patterns = form->folders().samples + "/patterns";
    QDir().mkpath(patterns);
    ie::io::saveImage((patterns + "/dots.jpg").toStdString(), vst::test::photoLike(40, 20));
    addColouredLayer("a", { 255, 0, 0, 255 }, { 0, 0, 8, 8 });
    TFormEffects& dlg = form->layerActions().effectsDialog();
    ASSERT_TRUE(form->layerActions().showEffects());
    ASSERT_EQ(dlg.cmbexPattern->count(), 1);
    // Checking the pattern box fills the layer at once, replacing the solid red.
    dlg.chPattern->setChecked(true);
    const ie::Rgba filled
        = dynamic_cast<ie::ImageLayer&>(doc().layers().layer(1)).bitmap.pixel(0, 0);
    EXPECT_NE(filled, (ie::Rgba { 255, 0, 0, 255 }));
    // At 2 % the 40 x 20 pattern would be 0.8 x 0.4 pixels, so no tile can be made and the warning
    // label shows.
    dlg.edit(EffectField::PatternScale)->setText("2"); // 0.4 pixels high
    EXPECT_FALSE(dlg.lblPatternTooSmall->isHidden());
    dlg.chPattern->setChecked(false); // the fill goes again
    EXPECT_EQ(dynamic_cast<ie::ImageLayer&>(doc().layers().layer(1)).bitmap.pixel(0, 0),
        (ie::Rgba { 255, 0, 0, 255 }));
    // Cancelling closes the dialog.
    dlg.Button2->click();
}

// Open a photo, add a shape layer from the menu, move it in the list, change its opacity, give
// it a shadow and a mask, lock it, save, close and reopen: everything comes back.
TEST_F(LayersPanelTest, JourneyASavedAndReopenedProjectKeepsTheLayers) {
    trigger("ActionNewShapeLayer");
    trigger("ActionNewTextLayer");
    EXPECT_EQ(rows(), (QStringList { "Text Layer 2", "Shape Layer 1", "Background" }));
    selectRows({ 1 });
    // Row 1 (the shape) is dropped at position 0, moving it to the top.
    lp().ImageEnLayerMView1->onRowsDropped({ 1 }, 0); // the shape to the top
    EXPECT_EQ(rows(), (QStringList { "Shape Layer 1", "Text Layer 2", "Background" }));
    // With three layers, the top row is stack index 2.
    EXPECT_EQ(doc().layers().layer(2).kind(), ie::LayerKind::Shape);
    // These edits apply to the shape, which is the current layer after the drop.
    lp().edOpacity->setValue(60);
    lp().cmbOperation->setCurrentIndex(int(ie::BlendOperation::Mul));
    ASSERT_TRUE(form->layerActions().showEffects());
    form->layerActions().effectsDialog().chSoftShadow->setChecked(true);
    form->layerActions().effectsDialog().Button1->click();
    selectRows({ 1 }); // the text layer gets a mask
    // The mask is added above the text layer, so the stack becomes background, text, mask, shape.
    trigger("ActionLayerMaskAddGradient");
    selectRows({ 0 });
    lp().btnLock->click();
    const QStringList before = rows();

    const QString out = path("out");
    QDir().mkpath(out);
    // The folder dialog is replaced: it sets the output folder and sets Tag to 1, as accepting the
    // dialog does.
    form->fileActions().showFolderDialog = [out](vst::project::TFormFolderAndFormatSelection& d) {
        d.setFolder(out);
        d.Tag = 1;
    };
    trigger("ActionSaveAs");
    // Tag 1 on the action shows that the save went through.
    ASSERT_EQ(form->action("ActionSaveAs")->property("Tag").toInt(), 1);
    trigger("ActionClose");
    // Reopening the saved project file by dropping it opens it in a new tab.
    form->WMDropFiles({ out + "/photo.vstl" });
    ASSERT_TRUE(active());
    EXPECT_EQ(rows(), before);
    const ie::LayerStack& s = doc().layers();
    ASSERT_EQ(s.count(), 4);
    const ie::Layer& shape = s.layer(3);
    EXPECT_EQ(shape.kind(), ie::LayerKind::Shape);
    EXPECT_DOUBLE_EQ(shape.opacity, 0.6);
    EXPECT_EQ(shape.blendOperation, ie::BlendOperation::Mul);
    EXPECT_TRUE(shape.softShadow.enabled);
    EXPECT_TRUE(shape.locked);
    EXPECT_TRUE(s.layer(2).isMask);
    // The mask shares the group index of the text layer below it.
    EXPECT_EQ(s.layer(2).groupIndex, s.layer(1).groupIndex);
    EXPECT_EQ(s.layer(1).kind(), ie::LayerKind::Text);
}
