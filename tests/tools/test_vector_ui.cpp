// The vector tools in the main window as a user works with them: layers drawn with the cards'
// values, cards reading a layer back, card edits on every selected layer, a text typed in place,
// saved, reopened and edited again, and the path commands.
#include "ShownWindowTest.h"
#include "app/SettingsStore.h"
#include "app/ui/Main.h"
#include "document/Document.h"
#include "io/ImageIO.h"
#include "layers/LineLayer.h"
#include "layers/PolylineLayer.h"
#include "layers/ShapeLayer.h"
#include "layers/TextLayer.h"
#include "project/ui/CloseTabSheet.h"
#include "project/ui/EditorTabs.h"
#include "project/ui/SaveProject.h"
#include "project/ui/VariantView.h"
#include "support/MainFormFolders.h"
#include "support/ScriptedPresenter.h"
#include "support/TestImages.h"
#include "tools/ui/ToolController.h"
#include "view/ImageView.h"
#include "view/TextEditor.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace vst;
using tools::Tool;

namespace {

class VectorUiTest : public toolstest::ShownWindowTest {
protected:
    // Each test starts with a 400 by 300 photo whose single background layer is at index 0.
    void SetUp() override {
        ShownWindowTest::SetUp();
        open(writePhoto("photo.png", 400, 300));
    }
    void open(const QString& path) {
        openTab(path);
        view()->setZoom(100);
    }
    project::VariantView* variant() { return form->editorTabs().ActiveImageEnView(); }
    ie::ImageView* view() { return variant()->imageView(); }
    ie::Document& doc() { return variant()->document(); }
    tools::ToolController& tools() { return form->tools(); }
    // Drags go through the fixture's drag in 6 steps.
    void drag(QPointF a, QPointF b) { ShownWindowTest::drag(a, b, 6); }
    void click(QPointF c) { QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, at(c)); }
    // The topmost layer cast to L; being a reference cast, it throws std::bad_cast when the top
    // layer is of another kind.
    template <typename L> L& top() {
        return dynamic_cast<L&>(doc().layers().layer(doc().layers().count() - 1));
    }
};

} // namespace

TEST_F(VectorUiTest, ShapeAndLineToolsDrawLayersWithTheCardsValues) {
    tools().btnToolClick(Tool::Shape);
    // The combo index equals the shape number, as the check on the layer below shows.
    child<QComboBox>("cmbShape")->setCurrentIndex(20);
    child<QLineEdit>("edtShapeBorderWidth")->setText("7");
    // The drag from (50, 40) to (150, 120) gives x ≈ 50 and width ≈ 100.
    drag({ 50, 40 }, { 150, 120 });
    ASSERT_EQ(doc().layers().count(), 2);
    auto& shape = top<ie::ShapeLayer>();
    EXPECT_EQ(int(shape.shape), 20);
    EXPECT_EQ(shape.borderWidth, 7);
    EXPECT_NEAR(shape.x, 50, 1);
    EXPECT_NEAR(shape.width, 100, 1);
    EXPECT_TRUE(shape.selected);

    tools().btnToolClick(Tool::Line);
    child<QComboBox>("cmbLineEnd")->setCurrentIndex(1); // arrow
    drag({ 200, 200 }, { 300, 150 });
    auto& line = top<ie::LineLayer>();
    EXPECT_EQ(line.endShape, ie::LineEnd::Arrow);
    EXPECT_EQ(line.startY, 1); // from the bottom left up to the right
    EXPECT_EQ(line.endX, 1);
    // The newest undo step is the line just drawn.
    EXPECT_EQ(doc().undoStack().undoCaption(doc().undoStack().undoCount() - 1), "Add Layer");
    // The 116 shapes are listed with pictures.
    EXPECT_EQ(child<QComboBox>("cmbShape")->count(), 116);
    EXPECT_FALSE(child<QComboBox>("cmbShape")->itemIcon(0).isNull());
}

TEST_F(VectorUiTest, ChoosingAToolReadsTheSelectedLayerBackAndEditsReachEverySelectedOne) {
    tools().btnToolClick(Tool::Shape);
    child<QComboBox>("cmbShape")->setCurrentIndex(5);
    drag({ 20, 20 }, { 80, 80 });
    child<QComboBox>("cmbShape")->setCurrentIndex(9);
    drag({ 120, 20 }, { 180, 80 });
    tools().btnToolClick(Tool::Cursor);
    // Both shapes, 5 at index 1 and 9 at index 2, are selected while the current layer is 1.
    for (int i = 1; i <= 2; ++i)
        doc().layers().layer(i).selected = true;
    doc().layers().setCurrentIndex(1);
    tools().btnToolClick(Tool::Shape);
    EXPECT_EQ(child<QComboBox>("cmbShape")->currentIndex(), 9); // the topmost selected
    // One edit changes both selected shapes.
    child<QLineEdit>("edtShapeBorderWidth")->setText("12");
    EXPECT_EQ(doc().layers().layer(1).borderWidth, 12);
    EXPECT_EQ(doc().layers().layer(2).borderWidth, 12);
    // The fill colour with "Fill" off changes only the field.
    const ie::ColorRef before = doc().layers().layer(1).fillColor;
    // The colour chooser is replaced so the click returns green without a dialog.
    tools().pickColor = [](app::TColor) { return std::optional<app::TColor>(0x00FF00); };
    // The button is enabled by hand because click() does nothing on a disabled button.
    child<QToolButton>("btnShapeColor1")->setEnabled(true);
    child<QToolButton>("btnShapeColor1")->click();
    EXPECT_EQ(form->fields().fCurrentShapeFillColor1, 0x00FF00u);
    EXPECT_EQ(doc().layers().layer(1).fillColor, before);
}

TEST_F(VectorUiTest, ATextTypedInPlaceIsSavedReopenedAndEditedAgain) {
    tools().btnToolClick(Tool::Text);
    // Dragging out a box with the Text tool opens the in-place editor, and the button switches to
    // End Editing.
    drag({ 40, 40 }, { 300, 120 });
    ASSERT_TRUE(tools().textEditor());
    QTextEdit* edit = tools().textEditor()->widget();
    EXPECT_EQ(child<QPushButton>("btnEditText")->text(), "End Editing");
    QTest::keyClicks(edit, "Hello");
    // Ending the edit closes the editor and leaves a visible text layer on top holding the typed
    // text.
    child<QPushButton>("btnEditText")->click();
    EXPECT_FALSE(tools().textEditor());
    ASSERT_EQ(top<ie::TextLayer>().text, "Hello");
    EXPECT_TRUE(top<ie::TextLayer>().visible);

    const QString project = m_dir.path() + "/text.vstl";
    // The tab is saved as a project, closed and opened again from that file, so the text must
    // survive saving and loading.
    project::saveTabAsProject(*form->editorTabs().activeTab(), project);
    form->action("ActionClose")->trigger();
    open(project);
    ASSERT_EQ(top<ie::TextLayer>().text, "Hello");
    // Only the text layer at index 1 is selected and current, so Edit Text opens the editor on it.
    for (int i = 0; i < doc().layers().count(); ++i)
        doc().layers().layer(i).selected = i == 1;
    doc().layers().setCurrentIndex(1);
    tools().btnToolClick(Tool::Text);
    child<QPushButton>("btnEditText")->click();
    ASSERT_TRUE(tools().textEditor());
    QTest::keyClicks(tools().textEditor()->widget(), " again");
    tools().btnToolClick(Tool::Cursor); // leaving the tool ends the editing
    EXPECT_EQ(top<ie::TextLayer>().text, "Hello again");
    // One undo removes the whole second edit, so the editing session is one step.
    form->action("ActionUndo")->trigger();
    EXPECT_EQ(top<ie::TextLayer>().text, "Hello");
}

TEST_F(VectorUiTest, PolylinesByClicksAndPathsBecomeSelectionsAndPolylines) {
    tools().btnToolClick(Tool::Polyline);
    // Three clicks place three points; Finish then becomes enabled and makes the polyline.
    for (QPointF p : { QPointF(20, 20), QPointF(120, 30), QPointF(70, 110) })
        click(p);
    EXPECT_TRUE(child<QPushButton>("btnFinish1")->isEnabled());
    child<QPushButton>("btnFinish1")->click();
    auto& polyline = top<ie::PolylineLayer>();
    EXPECT_EQ(polyline.points.size(), 3u);
    EXPECT_FALSE(polyline.isPath);

    tools().btnToolClick(Tool::Path);
    for (QPointF p : { QPointF(200, 50), QPointF(300, 50), QPointF(300, 150), QPointF(200, 150) })
        click(p);
    // Return ends the path after its four corners: a square with x 200 to 300 and y 50 to 150.
    QTest::keyClick(view(), Qt::Key_Return);
    ASSERT_TRUE(top<ie::PolylineLayer>().isPath);
    EXPECT_TRUE(child<QPushButton>("btnSelectionfromPath")->isEnabled());
    // Making a polyline from the path switches to the Polyline tool, and the new non-path layer
    // goes on top.
    child<QPushButton>("btnPolylinefromPath")->click();
    EXPECT_EQ(tools().activeTool(), Tool::Polyline);
    EXPECT_FALSE(top<ie::PolylineLayer>().isPath);
    // The path again, to select its area.
    for (int i = 0; i < doc().layers().count(); ++i)
        doc().layers().layer(i).selected = i == 2;
    doc().layers().setCurrentIndex(2);
    tools().btnToolClick(Tool::Path);
    child<QPushButton>("btnSelectionfromPath")->click();
    EXPECT_EQ(tools().activeTool(), Tool::Select);
    // (250, 100) lies inside the path's square and (100, 200) outside it.
    EXPECT_EQ(doc().selection().at(250, 100), 255);
    EXPECT_EQ(doc().selection().at(100, 200), 0);
}

TEST_F(VectorUiTest, APressThatPicksALayerHandsItToTheCursorToolWhichMovesItInOneStep) {
    tools().btnToolClick(Tool::Text);
    drag({ 40, 40 }, { 300, 120 });
    ASSERT_TRUE(tools().textEditor());
    QTest::keyClicks(tools().textEditor()->widget(), "Hi");
    // A press beside the open editor only ends the editing: the Text tool stays, nothing is made.
    click({ 350, 250 });
    EXPECT_FALSE(tools().textEditor());
    EXPECT_EQ(tools().activeTool(), Tool::Text);
    ASSERT_EQ(doc().layers().count(), 2);

    // A press-drag on the text layer picks it, switches to the cursor tool and moves the layer.
    const auto& text = top<ie::TextLayer>();
    // start is the layer's top-left corner; middle is the centre of its box, where the drag
    // begins.
    const QPointF start(text.x, text.y), middle(text.x + text.width / 2, text.y + text.height / 2);
    const int steps = doc().undoStack().undoCount();
    drag(middle, middle + QPointF(30, 20));
    EXPECT_EQ(tools().activeTool(), Tool::Cursor);
    EXPECT_TRUE(child<QToolButton>("btnCursorTool")->isChecked());
    EXPECT_EQ(
        child<QStackedWidget>("pcControls")->currentWidget()->objectName(), "tabCardPosition");
    ASSERT_EQ(doc().layers().count(), 2) << "no new text layer";
    // The drag of (30, 20) moves the layer by the same amount, within 1.
    EXPECT_NEAR(text.x - start.x(), 30, 1);
    EXPECT_NEAR(text.y - start.y(), 20, 1);
    // The move adds exactly one undo step, and undoing it restores the start position and keeps
    // the text.
    EXPECT_EQ(doc().undoStack().undoCount(), steps + 1);
    form->action("ActionUndo")->trigger();
    EXPECT_EQ(QPointF(top<ie::TextLayer>().x, top<ie::TextLayer>().y), start);
    EXPECT_EQ(top<ie::TextLayer>().text, "Hi");

    // The grips of the tool's own layer still resize it with the tool.
    tools().btnToolClick(Tool::Shape);
    drag({ 50, 150 }, { 150, 250 });
    const auto& shape = top<ie::ShapeLayer>();
    // Dragging the bottom-right grip of the new shape (50 to 150) to x = 180 keeps the Shape tool
    // and widens it to about 130.
    drag({ shape.x + shape.width, shape.y + shape.height }, { 180, 270 });
    EXPECT_EQ(tools().activeTool(), Tool::Shape);
    EXPECT_NEAR(shape.width, 130, 2);
}
