// The tool bar and the tool cards in the main window: choosing tools, the cards' edits and
// pop-ups, and painting on an open photo as a user does.
#include "ShownWindowTest.h"
#include "app/SettingsStore.h"
#include "app/ui/Main.h"
#include "app/ui/MessageDlg.h"
#include "document/Document.h"
#include "io/ImageIO.h"
#include "layers/ImageLayer.h"
#include "project/ui/ClosePageControl.h"
#include "project/ui/EditorTabs.h"
#include "project/ui/VariantView.h"
#include "support/MainFormFolders.h"
#include "support/ScriptedPresenter.h"
#include "support/TestImages.h"
#include "tools/ui/SliderPopups.h"
#include "tools/ui/ToolController.h"
#include "view/CloneInteraction.h"
#include "view/ImageView.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QSlider>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace vst;
using tools::Tool;

namespace {

class ToolsTest : public toolstest::ShownWindowTest {
protected:
    // Writes a photo of the given size, opens it in a new tab and fixes the zoom at 100 %, so
    // every test starts from the same scale whatever the photo's size.
    project::VariantView* open(const QString& name, int w = 300, int h = 200) {
        project::VariantView* v = openTab(writePhoto(name, w, h));
        v->imageView()->setZoom(100);
        return v;
    }
    tools::ToolController& tools() { return form->tools(); }
    ie::ImageView* view() { return activeView(); }
    // Layer 0 of the active tab's document, cast to an image layer; the reference is live, so
    // tests can both read and write the pixels the tools paint on.
    ie::Bitmap& background() {
        return static_cast<ie::ImageLayer&>(
            form->editorTabs().ActiveImageEnView()->document().layers().layer(0))
            .bitmap;
    }
    // Gives an empty string when no interaction is installed, so the result compares directly with
    // the names in the test tables.
    QString interactionName() { return view()->interaction() ? view()->interaction()->name() : ""; }
    // Focus is given first so that moving focus elsewhere afterwards counts as leaving this edit,
    // which is when out-of-range text gets corrected.
    void typeInto(const char* name, const QString& text) {
        auto* edit = child<QLineEdit>(name);
        edit->setFocus();
        edit->setText(text);
    }
};

} // namespace

TEST_F(ToolsTest, EachToolButtonShowsItsCardAndInstallsItsInteraction) {
    open("photo.png");
    // One row per tool: the tool and the name of the interaction its button should install on the
    // view.
    struct Case {
        Tool tool;
        const char* interaction; // empty: not built, the button stays disabled
    };
    const Case cases[] = { { Tool::Cursor, "layers" }, { Tool::Hand, "scroll" },
        { Tool::Zoom, "zoom" }, { Tool::Select, "select-rect" }, { Tool::CropArea, "crop" },
        { Tool::Horizon, "measure" }, { Tool::WarpArea, "transform" }, { Tool::Shape, "shape" },
        { Tool::Text, "text" }, { Tool::Line, "line" }, { Tool::Polyline, "polyline" },
        { Tool::Path, "path" }, { Tool::Pencil, "pencil" }, { Tool::Brush, "brush" },
        { Tool::Retouch, "retouch" }, { Tool::Healing, "heal" }, { Tool::Clone, "clone" },
        { Tool::Eraser, "eraser" }, { Tool::Fill, "fill" }, { Tool::ColorPicker, "color-picker" },
        { Tool::Measure, "measure" } };
    auto* cards = child<QStackedWidget>("pcControls");
    // For each tool, the button's tooltip and accessible name must both equal the tool's hint, and
    // choosing it must check the button, show its card, set the caption and install the named
    // interaction.
    for (const Case& c : cases) {
        const tools::ToolInfo& info = tools::toolInfo(c.tool);
        SCOPED_TRACE(info.button);
        auto* button = child<QToolButton>(info.button);
        EXPECT_EQ(button->toolTip(), info.hint);
        EXPECT_EQ(button->accessibleName(), info.hint);
        EXPECT_FALSE(button->icon().isNull());
        // A tool counts as built when its interaction name is non-empty; its button must be
        // enabled exactly then.
        const bool built = *c.interaction != 0;
        EXPECT_EQ(button->isEnabled(), built);
        if (built)
            QTest::mouseClick(button, Qt::LeftButton);
        else
            tools().btnToolClick(c.tool); // code may still choose it
        EXPECT_TRUE(button->isChecked());
        EXPECT_EQ(tools().activeTool(), c.tool);
        EXPECT_EQ(cards->currentWidget()->objectName(), info.card);
        // The caption label shows the tool's caption after two leading spaces.
        EXPECT_EQ(child<QLabel>("Panel13")->text(), QString("  ") + info.caption);
        EXPECT_EQ(interactionName(), c.interaction);
    }
    // The clone tool explains itself on the view.
    tools().btnToolClick(Tool::Clone);
    EXPECT_EQ(view()->toolTip(),
        "1. Click to select Cloning Source\r\n2. Click elsewhere to begin cloning\r\n"
        "3. Press ESC to end current cloning");
    // Switching to the brush must clear the clone tool's hint rather than keep it on the view.
    tools().btnToolClick(Tool::Brush);
    EXPECT_TRUE(view()->toolTip().isEmpty());
}

TEST_F(ToolsTest, ShowingACardByOtherMeansPressesItsTool) {
    open("photo.png");
    auto* cards = child<QStackedWidget>("pcControls");
    // Only the card page changes here, not the button; the tool bar must follow the page, checking
    // the button and installing the colour picker.
    cards->setCurrentWidget(child("tabCardColorPickerTool"));
    EXPECT_TRUE(child<QToolButton>("btnColorPickerTool")->isChecked());
    EXPECT_EQ(interactionName(), "color-picker");
}

TEST_F(ToolsTest, ANewTabAndAVariantSwitchStartWithTheSelectLayerTool) {
    open("a.png");
    tools().btnToolClick(Tool::Brush);
    // Opening a second tab while the brush is active must not carry the brush over: the new tab
    // starts on the cursor tool.
    open("b.png");
    EXPECT_TRUE(child<QToolButton>("btnCursorTool")->isChecked());
    EXPECT_EQ(interactionName(), "layers");
    tools().btnToolClick(Tool::Brush);
    // Back on the first tab, where the brush was chosen, the tool is again the cursor tool, so a
    // tab switch resets the tool rather than remembering it per tab.
    form->editorTabs().pgcEditor()->setCurrentIndex(0);
    EXPECT_EQ(tools().activeTool(), Tool::Cursor);
    EXPECT_EQ(interactionName(), "layers");
}

TEST_F(ToolsTest, NumericEditsApplyValidValuesAndCorrectOutOfRangeOnesOnLeaving) {
    open("photo.png");
    tools().btnToolClick(Tool::Brush);
    app::OptionFields& f = form->fields();
    // 150 is out of range, so the field keeps its 100 while the edit still shows the typed text.
    typeInto("edtBrushTransparency", "150");
    EXPECT_EQ(f.fCurrentBrushOpacity, 100); // unchanged
    child<QLineEdit>("edtBrushFeather")->setFocus(); // leaving corrects the text and applies it
    EXPECT_EQ(child<QLineEdit>("edtBrushTransparency")->text(), "100");
    typeInto("edtBrushTransparency", "50");
    EXPECT_EQ(f.fCurrentBrushOpacity, 50);
    // Empty text is not applied either: the field stays at 50.
    typeInto("edtBrushTransparency", "");
    EXPECT_EQ(f.fCurrentBrushOpacity, 50);
    child<QLineEdit>("edtBrushFeather")->setFocus();
    EXPECT_EQ(child<QLineEdit>("edtBrushTransparency")->text(), ""); // no old text comes back

    tools().btnToolClick(Tool::Retouch);
    child<QComboBox>("cmbRetouchTool")->setCurrentIndex(1);
    // After the second retouch entry is chosen, 0 is refused and the field keeps the 10 it already
    // held.
    typeInto("edtRetouch_BlurRadius", "0"); // "Blur (>0):" refuses 0
    EXPECT_EQ(f.fCurrentRetouch_BlurRadius, 10);
    typeInto("edtRetouch_BlurRadius", "25");
    EXPECT_EQ(f.fCurrentRetouch_BlurRadius, 25);
}

TEST_F(ToolsTest, TheSizePopUpMovesBothEditsWhileLinked) {
    open("photo.png");
    tools().btnToolClick(Tool::Brush);
    // Pressing the slider button beside the width edit opens the two-slider pop-up.
    QTest::mousePress(child<QToolButton>("btnedtBrushWidthSlider"), Qt::LeftButton);
    auto* popup = static_cast<tools::TFormToolSizeAdjustment*>(child("FormToolSizeAdjustment"));
    ASSERT_TRUE(popup && popup->isVisible());
    // While the link is on, moving only the height slider to 40 sets both edits and the width
    // field to 40.
    popup->trkBrushHeight->setValue(40);
    EXPECT_EQ(child<QLineEdit>("edtBrushWidth")->text(), "40");
    EXPECT_EQ(child<QLineEdit>("edtBrushHeight")->text(), "40");
    EXPECT_EQ(form->fields().fCurrentBrushWidth, 40);
    // With the link off, the width slider changes only the width: 12 for the width, while the
    // height keeps its 40.
    popup->btnLink->setChecked(false);
    popup->trkBrushWidth->setValue(12);
    EXPECT_EQ(form->fields().fCurrentBrushWidth, 12);
    EXPECT_EQ(form->fields().fCurrentBrushHeight, 40);
    popup->close();

    // The one-slider pop-up writes into its edit.
    QTest::mousePress(child<QToolButton>("btnedtBrushTransparencySlider"), Qt::LeftButton);
    auto* track = static_cast<tools::TFormTrackBar*>(child("FormTrackBar"));
    ASSERT_TRUE(track && track->isVisible());
    // Moving the single slider to 30 reaches the opacity field through the edit beside the button.
    track->TrackBar1->setValue(30);
    EXPECT_EQ(form->fields().fCurrentBrushOpacity, 30);
}

TEST_F(ToolsTest, EveryToolControlHasAnAccessibleName) {
    open("photo.png");
    QStringList unnamed;
    // Every line edit, combo box and button anywhere under the settings panel must carry an
    // accessible name; the names of the ones that don't are gathered for the failure message.
    for (QWidget* w : child("panSettings")->findChildren<QWidget*>()) {
        const bool control = qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)
            || qobject_cast<QAbstractButton*>(w);
        // Widgets whose names start with qt_ are skipped, since that prefix marks children that Qt
        // makes for its own widgets.
        if (control && w->accessibleName().isEmpty() && !w->objectName().startsWith("qt_"))
            unnamed << w->objectName();
    }
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(", ").toStdString();
}

TEST_F(ToolsTest, ABrushStrokeChangesPixelsAlongItsPathAndUndoGivesBackTheBytes) {
    open("photo.png");
    const ie::Bitmap before = background();
    app::OptionFields& f = form->fields();
    f.fCurrentBrushColor = 0x0000FF; // red
    // Width and height of 10 give the stroke a half width of 5 around y = 100.
    f.fCurrentBrushWidth = f.fCurrentBrushHeight = 10;
    QTest::mouseClick(child<QToolButton>("btnBrushTool"), Qt::LeftButton);
    drag({ 40, 100 }, { 240, 100 });
    const ie::Bitmap& after = background();
    EXPECT_EQ(after.pixel(140, 100), (ie::Rgba { 255, 0, 0, 255 }));
    // Outside the stroke every pixel must be untouched. The band left out is y 94 to 106 (half
    // width 5 plus 1) and x 33 to 247 (7 beyond each end of the 40 to 240 drag).
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            if (std::abs(y - 100) > 6 || x < 33 || x > 247) {
                ASSERT_EQ(after.pixel(x, y), before.pixel(x, y)) << x << "," << y;
            }
    const ie::UndoStack& undo = form->editorTabs().ActiveImageEnView()->document().undoStack();
    // The whole stroke is a single undo step, and the Undo action names it.
    ASSERT_EQ(undo.undoCount(), 1);
    EXPECT_EQ(form->action("ActionUndo")->text(), "Undo Brush");
    form->action("ActionUndo")->trigger();
    EXPECT_TRUE(background().samePixels(before));

    // Esc in the middle of a stroke takes it back and leaves no step.
    press({ 40, 50 });
    moveHeld({ 120, 50 });
    QTest::keyClick(view(), Qt::Key_Escape);
    release({ 120, 50 });
    EXPECT_TRUE(background().samePixels(before));
    EXPECT_EQ(undo.undoCount(), 0);
}

TEST_F(ToolsTest, HealRemovesABlemishAndFillStopsAtTheToleranceEdge) {
    project::VariantView* v = open("photo.png");
    ie::Bitmap& bg = background();
    // The gradient gives each pixel a red of 60 + x/3 and a green of 90 + y/3, so a healed spot
    // can be compared with its smooth neighbours.
    for (int y = 0; y < bg.height(); ++y)
        for (int x = 0; x < bg.width(); ++x)
            bg.setPixel(x, y, { std::uint8_t(60 + x / 3), std::uint8_t(90 + y / 3), 120, 255 });
    const ie::Bitmap smooth = bg;
    // A black 4 by 4 blemish covering x 148 to 151 and y 98 to 101, centred on (150, 100).
    bg.fillRect({ 148, 98, 4, 4 }, { 0, 0, 0, 255 });
    v->imageView()->update();
    tools().btnToolClick(Tool::Healing);
    // A one-step heal drag over the blemish's centre.
    drag({ 150, 100 }, { 151, 100 }, 1);
    for (int y = 98; y < 102; ++y)
        for (int x = 148; x < 152; ++x)
            EXPECT_NEAR(background().pixel(x, y).r, smooth.pixel(x, y).r, 10);
    EXPECT_EQ(v->document().undoStack().undoCaption(0), "Heal");

    // Fill: two flat areas that differ by 5; tolerance 1 (3 of 255) keeps to the first.
    bg.fillRect({ 0, 0, 150, 200 }, { 100, 100, 100, 255 });
    bg.fillRect({ 150, 0, 150, 200 }, { 105, 105, 105, 255 });
    form->fields().fCurrentBrushColor = 0x00FF00;
    form->fields().fCurrentFillTolerance = 1;
    tools().btnToolClick(Tool::Fill);
    // The fill starts at (20, 20) in the left area; x = 149 is that area's last column and x = 150
    // is the first column of the right one.
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, at({ 20, 20 }));
    EXPECT_EQ(background().pixel(149, 10), (ie::Rgba { 0, 255, 0, 255 }));
    EXPECT_EQ(background().pixel(150, 10), (ie::Rgba { 105, 105, 105, 255 }));
    // The first fill is undone, so the second fill starts from the same two areas.
    form->action("ActionUndo")->trigger();
    form->fields().fCurrentFillTolerance = 100;
    tools().btnToolClick(Tool::Fill);
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, at({ 20, 20 }));
    // With tolerance 100 the fill crosses into the right area and reaches its far corner at (299,
    // 199).
    EXPECT_EQ(background().pixel(299, 199), (ie::Rgba { 0, 255, 0, 255 }));
}

TEST_F(ToolsTest, CloneCopiesFromTheSourceOffsetAndFinishEnds) {
    open("photo.png");
    const ie::Bitmap before = background();
    tools().btnToolClick(Tool::Clone);
    auto* finish = child<QPushButton>("btnFinish3");
    // Finish stays disabled until a clone stroke has been made.
    EXPECT_FALSE(finish->isEnabled());
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, at({ 60.5, 60.5 })); // the source
    // The drag starts 100 to the right of and 20 below the source, so canvas (160, 80) receives
    // the source's (60, 60).
    drag({ 160.5, 80.5 }, { 162.5, 80.5 }, 2); // offset (100, 20)
    EXPECT_TRUE(finish->isEnabled());
    EXPECT_EQ(background().pixel(160, 80), before.pixel(60, 60));
    QTest::mouseClick(finish, Qt::LeftButton);
    EXPECT_FALSE(finish->isEnabled());
    // Finish also drops the source, so the next click picks a new one.
    EXPECT_FALSE(static_cast<ie::CloneInteraction*>(view()->interaction())->hasSource());
}

TEST_F(ToolsTest, TheColourPickerSetsTheSharedColourAndTheHandToolScrolls) {
    project::VariantView* v = open("photo.png", 2000, 1500);
    background().fillRect({ 0, 0, 50, 50 }, { 10, 20, 30, 255 });
    v->imageView()->update();
    v->imageView()->setZoom(100);
    // The large negative scroll goes to the top-left corner so that the filled 50 by 50 square is
    // on screen in the 2000 by 1500 photo.
    v->imageView()->scrollBy(-100000, -100000);
    tools().btnToolClick(Tool::ColorPicker);
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, at({ 10, 10 }));
    // Picking the pixel {10, 20, 30} gives 0x1E140A, with red 10 in the low byte and blue 30 in
    // the high byte, the same order as the 0x0000FF red used in the brush test.
    EXPECT_EQ(form->fields().fCurrentBrushColor, app::TColor(0x1E140A));

    // The hand drags the image: the pointer's path on the screen is what counts.
    tools().btnToolClick(Tool::Hand);
    const QPoint start = view()->scrollPosition();
    QWidget* vp = view()->viewport();
    QTest::mousePress(vp, Qt::LeftButton, {}, QPoint(300, 300));
    // Each move is sent by hand so that it carries the held left button in its buttons. Four steps
    // of (-25, -12.5) take the pointer from (300, 300) to (200, 250).
    for (int k = 1; k <= 4; ++k) {
        const QPointF p(300 - 25 * k, 300 - 12.5 * k);
        QMouseEvent e(
            QEvent::MouseMove, p, vp->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(vp, &e);
    }
    QTest::mouseRelease(vp, Qt::LeftButton, {}, QPoint(200, 250));
    // The pointer moved (-100, -50) on the screen, so the scroll position moves by (100, 50).
    EXPECT_EQ(view()->scrollPosition(), start + QPoint(100, 50));
}

TEST_F(ToolsTest, ArrowKeysNudgeTheSelectedUnlockedLayersButNotFromACardEdit) {
    project::VariantView* v = open("photo.png");
    ie::Document& doc = v->document();
    for (int i = 0; i < 2; ++i) {
        auto layer = std::make_unique<ie::ImageLayer>(test::photoLike(20, 20));
        // Two 20 by 20 layers at (10, 10), both selected; layer 2 is then locked. The background
        // at index 0 is selected as well.
        layer->x = layer->y = 10;
        layer->selected = true;
        doc.layers().add(std::move(layer));
    }
    doc.layers().layer(2).locked = true;
    doc.layers().layer(0).selected = true;
    tools().btnToolClick(Tool::Brush); // any tool
    view()->setFocus();
    // Right arrow moves only the unlocked selected layer 1, from 10 to 11. The locked layer 2
    // keeps 10, and the background keeps 0 even though it is selected.
    QTest::keyClick(view(), Qt::Key_Right);
    EXPECT_EQ(doc.layers().layer(1).x, 11);
    EXPECT_EQ(doc.layers().layer(2).x, 10);
    EXPECT_EQ(doc.layers().layer(0).x, 0);
    tools().btnToolClick(Tool::Brush);
    // The same key pressed inside a card's edit stays with the edit: layer 1 remains at 11.
    QTest::keyClick(child<QLineEdit>("edtBrushFeather"), Qt::Key_Right);
    EXPECT_EQ(doc.layers().layer(1).x, 11);
}

TEST_F(ToolsTest, TheZoomCardSwitchesBetweenMagnifierAndZoomArea) {
    open("photo.png");
    tools().btnToolClick(Tool::Zoom);
    // The second entry swaps the magnifier for a zoom-area interaction that shows a cross cursor.
    child<QComboBox>("cmbZoom")->setCurrentIndex(1);
    EXPECT_EQ(interactionName(), "zoom-area");
    EXPECT_EQ(view()->interaction()->cursor(*view(), {}).shape(), Qt::CrossCursor);
    child<QComboBox>("cmbZoom")->setCurrentIndex(0);
    EXPECT_EQ(interactionName(), "zoom");
    QTest::mouseClick(child<QPushButton>("btnZoom100"), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(view()->zoom(), 100);
}
