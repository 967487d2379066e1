// The crop, horizon, measure and warp tools, the grid, the layer transforms and the Image menu's
// geometry commands in the main window, driven as a user does.
#include "PanelsTestSupport.h"

#include "adjust/ui/CanvasSizeDialog.h"
#include "adjust/ui/GeometryController.h"
#include "adjust/ui/ResizeDialog.h"
#include "document/Document.h"
#include "layers/ImageLayer.h"
#include "layers/ShapeLayer.h"
#include "project/ui/EditorTabs.h"
#include "project/ui/TabImageView.h"
#include "tools/ui/ChangePositionDialog.h"
#include "tools/ui/GeometryTools.h"
#include "tools/ui/LayerTransformActions.h"
#include "tools/ui/ToolController.h"
#include "view/CropInteraction.h"
#include "view/MeasureInteraction.h"
#include "view/TransformInteraction.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <numbers>

using namespace vst;
using tools::Tool;

namespace {

class GeometryTest : public panels::PanelsTest {
protected:
    void SetUp() override {
        PanelsTest::SetUp();
        // The window is shown at a fixed size and the test waits for it to be exposed, so the
        // mouse positions land on the view.
        form->setGeometry(40, 40, 1200, 800);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    // Replaces the open photo by `bitmap` (a fresh document, no history).
    void show(ie::Bitmap bitmap) {
        // A fresh document has an empty undo stack, so caption and undo-count checks see only the
        // test's own steps.
        active()->setDocument(std::make_unique<ie::Document>(std::move(bitmap)));
        // At 100 % zoom one canvas pixel is one viewport pixel, so drag lengths in canvas units
        // are also screen lengths.
        view()->setZoom(100);
        form->UpdateButtonStatus();
    }
    ie::Document& doc() { return active()->document(); }
    ie::ImageView* view() { return active()->imageView(); }
    ie::Bitmap& background() {
        return static_cast<ie::ImageLayer&>(doc().layers().layer(0)).bitmap;
    }
    tools::GeometryTools& geometry() { return form->tools().geometryTools(); }
    // A missing widget records a failure naming it.
    template <typename T = QWidget> T* child(const char* name) const {
        T* w = form->findChild<T*>(name);
        EXPECT_TRUE(w) << name;
        return w;
    }
    template <typename T> T* interaction() { return dynamic_cast<T*>(view()->interaction()); }

    // Maps a canvas point to the viewport through the view's own mapping, which takes its offset
    // and zoom into account.
    QPoint at(QPointF canvas) { return view()->toViewport(canvas).toPoint(); }
    void drag(QPointF a, QPointF b, int steps = 6) {
        QTest::mousePress(view()->viewport(), Qt::LeftButton, {}, at(a));
        for (int k = 1; k <= steps; ++k) {
            const QPointF c = a + (b - a) * (double(k) / steps);
            // Each move event is built by hand with the left button held, so the interaction sees
            // a drag rather than a hover.
            QMouseEvent e(QEvent::MouseMove, QPointF(at(c)), view()->viewport()->mapToGlobal(at(c)),
                Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(view()->viewport(), &e);
        }
        QTest::mouseRelease(view()->viewport(), Qt::LeftButton, {}, at(b));
    }
    void key(int k) { QTest::keyClick(view(), Qt::Key(k)); }
    void pickAspect(int index) {
        child<QComboBox>("cmbCropAspect")->setCurrentIndex(index);
        // The close-up handler is called directly with the same index after it is selected.
        geometry().cmbCropAspectCloseUp(index);
    }
    QString lastCaption() {
        const ie::UndoStack& u = doc().undoStack();
        // Empty when there is no undo step.
        return u.undoCount() ? u.undoCaption(u.undoCount() - 1) : QString();
    }
};

// The row of the darkest pixel of column x.
int darkestRow(const ie::Bitmap& b, int x) {
    // 1000 exceeds the largest sum, 765, so the first row always becomes the starting best; on
    // ties the upper row is kept.
    int best = 0, value = 1000;
    for (int y = 0; y < b.height(); ++y) {
        const ie::Rgba p = b.pixel(x, y);
        if (p.r + p.g + p.b < value) {
            value = p.r + p.g + p.b;
            best = y;
        }
    }
    return best;
}

} // namespace

TEST_F(GeometryTest, CropAspectPicksFitTheFrameAndLockTheRatio) {
    show(vst::test::photoLike(400, 300));
    form->tools().btnToolClick(Tool::CropArea);
    auto* crop = interaction<ie::CropInteraction>();
    ASSERT_TRUE(crop);
    // OK stays disabled until there is a frame.
    EXPECT_FALSE(child<QPushButton>("btnOK_Crop")->isEnabled());

    pickAspect(3); // "1 X 1"
    // On a 400 x 300 picture, 1:1 gives the largest square, 300 x 300, centred at x 50.
    EXPECT_EQ(crop->frame().boundingRect(), QRectF(50, 0, 300, 300));
    EXPECT_DOUBLE_EQ(crop->lockAspectRatio(), 1.0);
    EXPECT_EQ(child<QLineEdit>("edCropAspectW")->text(), "1");
    EXPECT_TRUE(child<QPushButton>("btnOK_Crop")->isEnabled());
    EXPECT_FALSE(child<QLineEdit>("edCropAspectW")->isEnabled());

    pickAspect(2); // "Original"
    EXPECT_EQ(crop->frame().boundingRect(), QRectF(0, 0, 400, 300));
    EXPECT_DOUBLE_EQ(crop->lockAspectRatio(), 400.0 / 300);

    // "Custom": typing changes only the ratio; the frame stays.
    pickAspect(1);
    EXPECT_TRUE(child<QLineEdit>("edCropAspectW")->isEnabled());
    child<QLineEdit>("edCropAspectW")->setText("2");
    child<QLineEdit>("edCropAspectH")->setText("3");
    EXPECT_EQ(crop->frame().boundingRect(), QRectF(0, 0, 400, 300));
    EXPECT_DOUBLE_EQ(crop->lockAspectRatio(), 2.0 / 3);
    // Text that is not a number gives −1, which means no ratio is locked.
    child<QLineEdit>("edCropAspectH")->setText("x");
    EXPECT_DOUBLE_EQ(crop->lockAspectRatio(), -1);

    // A drawn frame keeps the locked 3 : 2.
    pickAspect(5);
    // Esc drops the fitted frame so the drag below draws a new one.
    key(Qt::Key_Escape);
    drag({ 20, 20 }, { 320, 280 });
    const QRectF drawn = crop->frame().boundingRect();
    EXPECT_NEAR(drawn.width() / drawn.height(), 1.5, 0.02);
    // The drag is 300 x 260; with 3:2 locked, the width stays 300 and the height becomes 200.
    EXPECT_NEAR(drawn.width(), 300, 2);

    // Esc drops the frame, Enter crops with one undo step.
    key(Qt::Key_Escape);
    EXPECT_FALSE(crop->hasFrame());
    EXPECT_FALSE(child<QPushButton>("btnOK_Crop")->isEnabled());
    // A new 1:1 frame gives Enter something to crop.
    pickAspect(3);
    key(Qt::Key_Return);
    EXPECT_EQ(background().width(), 300);
    EXPECT_EQ(background().height(), 300);
    EXPECT_EQ(lastCaption(), "Crop");
    doc().undo();
    EXPECT_EQ(background().width(), 400);

    // "Perspective" resets the aspect to "Free" and disables the ratio controls.
    pickAspect(4);
    // Index 4 is chosen first, so the reset to Free shows in the aspect list.
    child<QComboBox>("cmbCropType")->setCurrentIndex(1);
    EXPECT_EQ(child<QComboBox>("cmbCropAspect")->currentIndex(), 0);
    EXPECT_FALSE(child<QComboBox>("cmbCropAspect")->isEnabled());
    EXPECT_DOUBLE_EQ(crop->lockAspectRatio(), -1);
    EXPECT_EQ(crop->mode(), ie::CropInteraction::Mode::Perspective);
}

TEST_F(GeometryTest, PerspectiveCropStraightensATiltedRectangle) {
    // A red rectangle drawn as a tilted quadrilateral on white.
    ie::Bitmap canvas(400, 300, ie::PixelFormat::Rgb24);
    canvas.fill({ 255, 255, 255, 255 });
    const QPolygonF quad { QPointF(60, 40), QPointF(330, 70), QPointF(300, 250), QPointF(40, 200) };
    // Pixels are tested at their centres, so edge pixels are red only when more than half inside.
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            if (quad.containsPoint(QPointF(x + 0.5, y + 0.5), Qt::OddEvenFill))
                canvas.setPixel(x, y, { 200, 0, 0, 255 });
    show(canvas);
    form->tools().btnToolClick(Tool::CropArea);
    child<QComboBox>("cmbCropType")->setCurrentIndex(1);
    interaction<ie::CropInteraction>()->setFrame(quad);
    geometry().btnOK_CropClick();
    // The size expected is the average of the opposite sides: top ≈ 271.7 and bottom ≈ 264.8 give
    // about 268; left ≈ 161.2 and right ≈ 182.5 give about 172.
    EXPECT_NEAR(background().width(), 268, 3);
    EXPECT_NEAR(background().height(), 172, 3);
    // Upright: red right up to each edge, no white corner left.
    for (QPoint p :
        { QPoint(3, 3), QPoint(background().width() - 4, 3), QPoint(3, background().height() - 4),
            QPoint(background().width() - 4, background().height() - 4) })
        EXPECT_LT(background().pixel(p.x(), p.y()).g, 60) << p.x() << "," << p.y();
}

TEST_F(GeometryTest, HorizonLevelsATiltedLineAndCropsTheCorners) {
    const double tilt = 4 * std::numbers::pi / 180;
    ie::Bitmap photo(400, 300, ie::PixelFormat::Rgb24);
    photo.fill({ 230, 230, 230, 255 });
    for (int x = 0; x < 400; ++x) {
        const int y = int(std::lround(150 - (x - 200) * std::tan(tilt)));
        photo.fillRect({ x, y - 1, 1, 3 }, { 0, 0, 0, 255 });
    }
    show(photo);
    // With auto crop on, the fill controls are disabled, since no corner is left to fill.
    form->fields().fCurrentHorizonAutoCrop = true;
    form->tools().btnToolClick(Tool::Horizon);
    EXPECT_FALSE(child<QCheckBox>("chHorizonFill")->isEnabled());
    EXPECT_FALSE(child<QWidget>("IEColorButtonHorizon")->isEnabled());
    // The drag runs along the drawn line, from x 50 to x 350.
    drag({ 50, 150 + 150 * std::tan(tilt) }, { 350, 150 - 150 * std::tan(tilt) });
    EXPECT_TRUE(geometry().TimerHorizonTool.isActive());
    EXPECT_NEAR(geometry().fLastMeasureValue, 4, 0.5);
    // The timer is armed by the drag; it is stopped and its handler called directly so the test
    // does not wait for it.
    geometry().TimerHorizonTool.stop();
    geometry().TimerHorizonToolTimer();

    const ie::Bitmap& b = background();
    EXPECT_LT(b.width(), 400);
    EXPECT_FALSE(b.hasAlpha() && !b.alphaIsOpaque());
    for (QPoint corner : { QPoint(0, 0), QPoint(b.width() - 1, b.height() - 1) })
        EXPECT_GT(b.pixel(corner.x(), corner.y()).r, 200);
    // Once level, the line's darkest row is the same, within 2, at one fifth and four fifths of
    // the width.
    EXPECT_LE(std::abs(darkestRow(b, b.width() / 5) - darkestRow(b, 4 * b.width() / 5)), 2);
    EXPECT_EQ(doc().undoStack().undoCount(), 1);
}

TEST_F(GeometryTest, MeasureReportsLengthAreaAndCircle) {
    show(vst::test::photoLike(200, 150));
    std::vector<double> reported;
    QObject::connect(
        view(), &ie::ImageView::measure, view(), [&](double v) { reported.push_back(v); });
    const std::pair<int, double> kinds[]
        = { { 0, 50 }, { 1, 1200 }, { 2, std::numbers::pi * 15 * 20 } };
    for (const auto& [kind, want] : kinds) {
        form->fields().fCurrentMeasure = kind;
        form->tools().btnToolClick(Tool::Measure);
        ASSERT_TRUE(interaction<ie::MeasureInteraction>());
        drag({ 10, 10 }, { 40, 50 });
        ASSERT_FALSE(reported.empty());
        // The tolerance is 5 % of the value plus 1.
        EXPECT_NEAR(reported.back(), want, want * 0.05 + 1) << kind;
    }
    EXPECT_EQ(child<QLabel>("lblMeasureValue")->text(),
        ie::measureLabel(ie::MeasureKind::Circle, reported.back(), 0));
    EXPECT_EQ(ie::measureLabel(ie::MeasureKind::Length, 50, 0), "50.0 px");
    EXPECT_NEAR(
        ie::measureValue(ie::MeasureKind::Length, { 0, 0 }, { 254, 0 }, 2, 100), 6.4516, 1e-3);
    // A point at 10, −10 lies up and to the right on screen, at 45 degrees.
    EXPECT_NEAR(ie::measureValue(ie::MeasureKind::Angle, { 0, 0 }, { 10, -10 }), 45, 1e-9);
}

TEST_F(GeometryTest, GridSnappingIsKeptWithTheVariant) {
    form->tools().btnToolClick(Tool::Cursor);
    // Button states are refreshed after each change, so the cell size field's enabled state
    // reflects the snap option.
    form->UpdateButtonStatus();
    EXPECT_FALSE(child<QLineEdit>("EdCellSize")->isEnabled());
    child<QCheckBox>("chSnapToGrid")->setChecked(true);
    form->UpdateButtonStatus();
    EXPECT_TRUE(child<QLineEdit>("EdCellSize")->isEnabled());
    // The cell size goes to the view's layer options and to the tab's variant, where it is kept.
    child<QLineEdit>("EdCellSize")->setText("25");
    EXPECT_TRUE(view()->layerOptions().snapToPos);
    EXPECT_EQ(view()->layerOptions().snapDist, 25);
    EXPECT_TRUE(active()->variant().SnapToPos);
    EXPECT_EQ(active()->variant().LayersSnapDist, 25);

    // A layer dropped one pixel off the canvas centre snaps onto it.
    auto shape = std::make_unique<ie::ShapeLayer>();
    shape->width = shape->height = 10;
    shape->x = 20;
    doc().layers().add(std::move(shape));
    doc().selectOnlyLayer(1);
    view()->update();
    // A 9-pixel drag would put the layer at x 29; the snap puts it at 30.
    drag({ 25, 5 }, { 34, 5 });
    EXPECT_DOUBLE_EQ(doc().layers().layer(1).x, 30);
}

TEST_F(GeometryTest, LayerTransformsAndAlignmentRecordOneStepEach) {
    show(vst::test::photoLike(400, 300));
    for (QRectF r : { QRectF(10, 20, 50, 30), QRectF(100, 60, 20, 40), QRectF(200, 10, 30, 30) }) {
        auto s = std::make_unique<ie::ShapeLayer>();
        s->x = r.x();
        s->y = r.y();
        s->width = r.width();
        s->height = r.height();
        s->selected = true;
        doc().layers().add(std::move(s));
    }
    // Layer 3 is made current, with all three shapes selected.
    doc().layers().setCurrentIndex(3);
    form->tools().btnToolClick(Tool::Cursor);
    form->UpdateButtonStatus();
    // With three shapes selected, every layer button is enabled, and each has an accessible name.
    for (const char* name : { "btnAlignLeftEdges", "btnCenterHorizontally", "btnAlignRightEdges",
             "btnAlignTopEdges", "btnCenterVertically", "btnAlignBottomEdges",
             "btnEqualGapsVertical", "btnEqualGapsHorizontal", "btnLayerRotateRight",
             "btnLayerFlipHorizontal", "btnLayerCrop" }) {
        auto* b = child<QToolButton>(name);
        EXPECT_FALSE(b->accessibleName().isEmpty()) << name;
        EXPECT_TRUE(b->isEnabled()) << name;
    }
    struct Step {
        const char* button;
        const char* caption;
    };
    const Step steps[] = { { "btnAlignTopEdges", "Align Layers" },
        { "btnEqualGapsHorizontal", "Equal Gaps" }, { "btnLayerFlipHorizontal", "Horizontal Flip" },
        { "btnLayerRotateRight", "Rotate Right" } };
    // Each button adds exactly one undo step with its own caption.
    for (const Step& s : steps) {
        const int before = doc().undoStack().undoCount();
        child<QToolButton>(s.button)->click();
        EXPECT_EQ(doc().undoStack().undoCount(), before + 1) << s.button;
        EXPECT_EQ(lastCaption(), s.caption);
    }
    for (int i = 1; i <= 3; ++i)
        EXPECT_DOUBLE_EQ(doc().layers().layer(i).y, 10);
    EXPECT_DOUBLE_EQ(doc().layers().layer(2).x, 10 + 50 + 60); // gap (220 - 100) / 2
    EXPECT_EQ(doc().layers().layer(1).flip, ie::kFlipHorizontal);
    EXPECT_DOUBLE_EQ(doc().layers().layer(1).rotation, -90);
    EXPECT_TRUE(doc().isModified());

    // Change Position: malformed numbers keep OK disabled; whole ones move the layers.
    form->layerTransforms().runChangePosition = [](tools::TfrmChangePosition& d) {
        EXPECT_TRUE(d.edtX->text().isEmpty()); // the layers stand at different places
        EXPECT_FALSE(d.btnOK->isEnabled());
        for (const char* bad : { "1-2", "+-", "3.5" }) {
            d.edtX->setText(bad);
            d.edtY->setText("4");
            EXPECT_FALSE(d.btnOK->isEnabled()) << bad;
        }
        d.edtX->setText("-15");
        // A leading plus is accepted.
        d.edtY->setText("+25");
        ASSERT_TRUE(d.btnOK->isEnabled());
        d.btnOK->click();
    };
    form->action("ActionLayerChangePosition")->trigger();
    for (int i = 1; i <= 3; ++i) {
        EXPECT_DOUBLE_EQ(doc().layers().layer(i).x, -15);
        EXPECT_DOUBLE_EQ(doc().layers().layer(i).y, 25);
    }
    EXPECT_EQ(lastCaption(), "Change Position");

    // Warp and crop want a single layer.
    presenter.answers.push_back(vst::app::mrOk);
    form->action("ActionLayerTransform_Warp")->trigger();
    ASSERT_FALSE(presenter.shown.empty());
    EXPECT_EQ(presenter.shown.back().text, "Select single layer.");
}

TEST_F(GeometryTest, PerspectiveToolBendsTheCurrentLayer) {
    show(vst::test::photoLike(200, 150));
    // Only the background is selected, so it is the layer the tool bends.
    doc().selectOnlyLayer(0);
    form->action("ActionLayerTransform_Perspective")->trigger();
    auto* t = interaction<ie::TransformInteraction>();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->gripCount(), 4);
    // Perspective uses exactly 4 grips, so the grip count list is disabled.
    EXPECT_FALSE(child<QComboBox>("cmbGripCount")->isEnabled());
    const ie::Bitmap before = background();
    // The top-right grip is moved in and down, inside the 200 x 150 picture.
    t->setGrip(1, { 170, 20 }); // top-right corner pulled in
    key(Qt::Key_Return);
    EXPECT_EQ(lastCaption(), "Warp / Perspective");
    EXPECT_GT(vst::test::maxRgbaDiff(background(), before), 0);
    // Grip count 8, then Perspective, then Warp again: 8 grips come back.
    geometry().setWarpType(0);
    // In Warp, index 1 of the grip count list gives 8 grips; Perspective shows 4, and Warp brings
    // the 8 back.
    child<QComboBox>("cmbGripCount")->setCurrentIndex(1);
    EXPECT_EQ(t->gripCount(), 8);
    geometry().setWarpType(1);
    EXPECT_EQ(t->gripCount(), 4);
    geometry().setWarpType(0);
    EXPECT_EQ(t->gripCount(), 8);
}

TEST_F(GeometryTest, ImageAndCanvasSizeThroughTheirDialogs) {
    show(vst::test::photoLike(400, 300));
    doc().dpiX = doc().dpiY = 100;
    auto shape = std::make_unique<ie::ShapeLayer>();
    shape->x = 200;
    shape->width = 40;
    doc().layers().add(std::move(shape));
    adjust::GeometryController& g = form->imageGeometry();
    // The hook replaces running the dialog, so the test fills it in and presses OK.
    g.runResizeDialog = [](adjust::TfrmResize& d) {
        EXPECT_EQ(d.edWidth->text(), "400");
        d.cmbUnits->setCurrentIndex(2); // inches
        // setCurrentIndex does not emit activated, which only user choices send, so the signal is
        // emitted here for the fields to convert.
        emit d.cmbUnits->activated(2);
        // 400 x 300 pixels at 100 DPI are 4 x 3 inches.
        EXPECT_EQ(d.edWidth->text(), "4");
        EXPECT_EQ(d.edHeight->text(), "3");
        d.edDPI->setText("0");
        EXPECT_FALSE(d.btnOK->isEnabled()); // a length needs a resolution
        d.edDPI->setText("50");
        // 6 inches at 50 DPI is 300 pixels; keeping 4:3 the height is 4.5 inches, 225 pixels.
        d.edWidth->setText("6"); // 300 pixels at 50 DPI; the height follows
        EXPECT_EQ(d.edHeight->text(), "4.5");
        ASSERT_TRUE(d.btnOK->isEnabled());
        d.btnOK->click();
    };
    form->action("ActionImageSize")->trigger();
    EXPECT_EQ(background().width(), 300);
    EXPECT_EQ(background().height(), 225);
    EXPECT_EQ(doc().dpiX, 50);
    // Layers scale with the picture: x 200 × 0.75 = 150.
    EXPECT_DOUBLE_EQ(doc().layers().layer(1).x, 150);
    EXPECT_EQ(lastCaption(), "Image Size");
    doc().undo();
    EXPECT_EQ(background().width(), 400);
    EXPECT_DOUBLE_EQ(doc().layers().layer(1).x, 200); // every layer back, not only the background

    // Shown again with the remembered inches and no resolution: pixels, and nothing fails.
    doc().dpiX = 0;
    g.runResizeDialog = [](adjust::TfrmResize& d) {
        EXPECT_EQ(d.cmbUnits->currentIndex(), 1);
        EXPECT_EQ(d.edWidth->text(), "400");
    };
    form->action("ActionImageSize")->trigger();
    EXPECT_EQ(background().width(), 400);

    g.runCanvasDialog = [](adjust::TfrmCanvasSize& d) {
        // A left edge of −20 adds 20 columns, making it 420 wide and moving the shape from 200 to
        // 220; a top of 10 takes 10 rows off, leaving 290.
        d.edLeft->setValue(-20);
        d.edTop->setValue(10);
        d.btnOK->click();
    };
    form->action("ActionCanvasSize")->trigger();
    EXPECT_EQ(background().width(), 420);
    EXPECT_EQ(background().height(), 290);
    EXPECT_DOUBLE_EQ(doc().layers().layer(1).x, 220);
    EXPECT_EQ(lastCaption(), "Resize Canvas");
}

TEST_F(GeometryTest, ModesTurnImageLayersButNotMasks) {
    show(vst::test::photoLike(60, 40));
    auto mask = std::make_unique<ie::ImageLayer>(vst::test::photoLike(60, 40));
    // The second layer is a mask.
    mask->isMask = true;
    doc().layers().add(std::move(mask));
    form->action("ActionModeGrayScale8")->trigger();
    EXPECT_EQ(background().pixelFormat(), ie::PixelFormat::Gray8);
    // The mask keeps its Rgb24 pixels; only the other image layer becomes grey.
    EXPECT_EQ(static_cast<ie::ImageLayer&>(doc().layers().layer(1)).bitmap.pixelFormat(),
        ie::PixelFormat::Rgb24);
    EXPECT_EQ(lastCaption(), "Change mode: Gray-Scale");
    EXPECT_TRUE(form->action("ActionModeGrayScale8")->isChecked());
    doc().undo();
    // Button states are refreshed after the undo, so the mode checks follow the restored format.
    form->UpdateButtonStatus();
    EXPECT_TRUE(form->action("ActionModeRGB24")->isChecked());
}

TEST_F(GeometryTest, JourneyStraightenCropResizeAndUndoBack) {
    show(vst::test::photoLike(600, 400));
    form->tools().btnToolClick(Tool::Horizon);
    // A line falling 20 pixels over 400, about 2.9 degrees.
    drag({ 100, 220 }, { 500, 200 });
    geometry().TimerHorizonTool.stop();
    geometry().TimerHorizonToolTimer();
    const int straightened = background().width();
    EXPECT_LT(straightened, 600);

    form->tools().btnToolClick(Tool::CropArea);
    pickAspect(5); // "3 X 2"
    key(Qt::Key_Return);
    EXPECT_NEAR(double(background().width()) / background().height(), 1.5, 0.01);

    form->imageGeometry().runResizeDialog = [](adjust::TfrmResize& d) {
        d.cmbUnits->setCurrentIndex(0);
        emit d.cmbUnits->activated(0);
        // 50 in the units at index 0 halves the width, and the height field follows with the same
        // 50.
        d.edWidth->setText("50");
        EXPECT_EQ(d.edHeight->text(), "50");
        d.btnOK->click();
    };
    const int cropped = background().width();
    form->action("ActionImageSize")->trigger();
    EXPECT_NEAR(background().width(), cropped / 2, 1);
    // Straighten, crop and resize are one undo step each, so three undos restore the original 600
    // x 400.
    EXPECT_EQ(doc().undoStack().undoCount(), 3);
    doc().undo();
    doc().undo();
    doc().undo();
    EXPECT_EQ(background().width(), 600);
    EXPECT_EQ(background().height(), 400);
}
