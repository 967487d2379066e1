// The paint interactions on a view: canvas-space events, strokes as one undo step, strokes on
// other layers and at other zooms, and the frame following the paint.
#include "ViewFixture.h"

#include "layers/ImageLayer.h"
#include "layers/ShapeLayer.h"
#include "support/TestImages.h"
#include "view/PaintInteraction.h"
#include "view/ReducedLevels.h"
#include "view/StrokePainters.h"

#include <QTest>

namespace vst::test {

namespace {

// Records the events an interaction receives.
class Recorder : public ie::Interaction {
public:
    // Records each press and move it receives and returns true for it.
    QString name() const override { return "recorder"; }
    bool mousePress(ie::ImageView&, const ie::ToolEvent& e) override {
        events.push_back(e);
        return true;
    }
    bool mouseMove(ie::ImageView&, const ie::ToolEvent& e) override {
        events.push_back(e);
        return true;
    }
    std::vector<ie::ToolEvent> events;
};

// Each call of the returned factory makes a new red brush painter with the given width and height.
ie::PainterFactory redBrush(int size) {
    return [size] {
        ie::proc::BrushSettings s;
        s.width = s.height = size;
        s.color = { 255, 0, 0, 255 };
        return std::make_unique<ie::BrushPainter>(QStringLiteral("Brush"), s);
    };
}

// The bitmap of layer i; the cast assumes that layer is an image layer.
ie::Bitmap& bitmapOf(ie::Document& d, int i) {
    return static_cast<ie::ImageLayer&>(d.layers().layer(i)).bitmap;
}

} // namespace

using ViewPaint = ViewFixture;

TEST_F(ViewPaint, ToolsReceiveCanvasPositionsButtonsAndModifiers) {
    auto rec = std::make_unique<Recorder>();
    Recorder* r = rec.get();
    view->setInteraction(std::move(rec));
    view->setZoom(200);
    view->scrollBy(-100000, -100000);
    // press and move take canvas positions, so the recorded canvas point is checked against the
    // same values, and the modifiers and buttons are checked as given.
    press(10.25, 20.75, Qt::ShiftModifier);
    move(30, 40, Qt::ControlModifier);
    ASSERT_EQ(r->events.size(), 2u);
    const ie::ToolEvent& p = r->events[0];
    // At 200 % a viewport pixel is half a canvas pixel.
    EXPECT_NEAR(p.canvas.x(), 10.25, 0.5);
    EXPECT_NEAR(p.canvas.y(), 20.75, 0.5);
    EXPECT_EQ(p.canvas, view->toCanvas(p.viewport));
    EXPECT_EQ(p.button, Qt::LeftButton);
    EXPECT_EQ(p.modifiers, Qt::ShiftModifier);
    EXPECT_DOUBLE_EQ(p.pressure, 1.0);
    EXPECT_EQ(r->events[1].buttons, Qt::LeftButton);
    EXPECT_EQ(r->events[1].modifiers, Qt::ControlModifier);
    // The release ends the press so the view is not left with a held button.
    release(30, 40);
}

TEST_F(ViewPaint, AStrokeIsOneRegionStepThatUndoesToTheSameBytes) {
    doc->layers().setCurrentIndex(0);
    view->setInteraction(std::make_unique<ie::PaintInteraction>("brush", redBrush(6)));
    const ie::Bitmap before = bitmapOf(*doc, 0);
    // A 6-wide stroke along y = 250 paints (150, 250) red and leaves (150, 240), 10 away, as it
    // was.
    drag({ 20, 250 }, { 300, 250 });
    EXPECT_EQ(bitmapOf(*doc, 0).pixel(150, 250), (ie::Rgba { 255, 0, 0, 255 }));
    EXPECT_EQ(bitmapOf(*doc, 0).pixel(150, 240), before.pixel(150, 240));
    ASSERT_EQ(doc->undoStack().undoCount(), 1);
    // The step holds only a region, not the whole bitmap, and its private bytes stay under half of
    // the bitmap's memory.
    EXPECT_FALSE(doc->undoStack().lastUndo().isWhole());
    EXPECT_LT(doc->undoStack().privateBytes(), before.memoryBytes() / 2);
    // The frame shows the paint without a full redraw having been asked for.
    view->renderNow();
    // The frame pixel is found by taking away the frame's top-left from the canvas point.
    const QPoint p = QPoint(150, 250) - view->renderer().frameRect().topLeft();
    EXPECT_EQ(view->renderer().frame().pixel(p), qRgb(255, 0, 0));
    doc->undo();
    EXPECT_TRUE(bitmapOf(*doc, 0).samePixels(before));
}

TEST_F(ViewPaint, StrokesPaintTheCurrentLayerInItsOwnPixelsAndSkipVectorLayers) {
    // Layer 1 sits at (50, 40): canvas (60, 50) is its pixel (10, 10).
    view->setInteraction(std::make_unique<ie::PaintInteraction>("brush", redBrush(2)));
    doc->layers().setCurrentIndex(1);
    bitmapOf(*doc, 1).fill({ 0, 0, 0, 255 });
    const ie::Bitmap background = bitmapOf(*doc, 0);
    press(60.5, 50.5);
    release(60.5, 50.5);
    EXPECT_EQ(bitmapOf(*doc, 1).pixel(10, 10), (ie::Rgba { 255, 0, 0, 255 }));
    EXPECT_TRUE(bitmapOf(*doc, 0).samePixels(background));

    // A shape layer at index 2 becomes current; a drag on it must add no undo step.
    doc->layers().add(std::make_unique<ie::ShapeLayer>());
    doc->layers().setCurrentIndex(2);
    const int steps = doc->undoStack().undoCount();
    drag({ 10, 10 }, { 100, 100 });
    EXPECT_EQ(doc->undoStack().undoCount(), steps);
}

TEST_F(ViewPaint, EscapeDuringAStrokeAndSwitchingToolsPutThePixelsBack) {
    doc->layers().setCurrentIndex(0);
    view->setInteraction(std::make_unique<ie::PaintInteraction>("brush", redBrush(8)));
    const ie::Bitmap before = bitmapOf(*doc, 0);
    press(20, 20);
    move(200, 20);
    QTest::keyClick(view.get(), Qt::Key_Escape);
    release(200, 20);
    EXPECT_TRUE(bitmapOf(*doc, 0).samePixels(before));
    press(20, 20);
    move(200, 20);
    // Removing the interaction mid-stroke must also put the pixels back, and neither cancelled
    // stroke may leave an undo step.
    view->setInteraction(nullptr); // another tool chosen mid-stroke
    EXPECT_TRUE(bitmapOf(*doc, 0).samePixels(before));
    EXPECT_FALSE(doc->canUndo());
}

TEST_F(ViewPaint, ZoomedOutStrokesCopyNoStripsAndTheLevelsMatchAFreshBuild) {
    doc = std::make_unique<ie::Document>(photoLike(2400, 1600));
    view->setDocument(doc.get());
    // At 20 % on a 2400 by 1600 photo the renderer draws from a reduced level; the assert ensures
    // level 1 or above is in use.
    view->setZoom(20);
    view->renderNow();
    QCoreApplication::processEvents(); // the first frame leaves the levels to the event loop
    view->update();
    view->renderNow();
    ASSERT_GE(view->renderer().lastLevel(), 1);
    view->setInteraction(std::make_unique<ie::PaintInteraction>("brush", redBrush(40)));
    ie::Bitmap& bmp = bitmapOf(*doc, 0);
    const auto levelsMatch = [&] {
        ie::ReducedLevels fresh;
        fresh.build(bmp);
        for (int k = 1; k <= fresh.count(); ++k) {
            const ie::LayerStack shown = view->renderer().levels().standIn(doc->layers(), k);
            const auto& level = static_cast<const ie::ImageLayer&>(shown.layer(0)).bitmap;
            if (!level.samePixels(fresh.level(k))) return false;
        }
        return true;
    };
    const ie::Bitmap before = bmp;
    press(200, 500);
    move(1000, 500);
    // The row pointer at y = 500 is taken before the second move writes into that same row.
    const std::uint8_t* row = bmp.scanline(500);
    move(2000, 520);
    EXPECT_EQ(bmp.scanline(500), row) << "a write into the stroke's strips copies nothing";
    EXPECT_TRUE(levelsMatch()) << "mid-stroke";
    release(2000, 520);
    EXPECT_TRUE(levelsMatch()) << "after the stroke";

    // A stroke cancelled by Esc must also leave the levels matching a fresh build.
    press(300, 1000);
    move(1500, 1100);
    QTest::keyClick(view.get(), Qt::Key_Escape);
    release(1500, 1100);
    EXPECT_TRUE(levelsMatch()) << "after a stroke put back";

    doc->undo(); // not told as an area: found by comparing again
    view->update();
    view->renderNow();
    EXPECT_TRUE(bmp.samePixels(before));
    EXPECT_TRUE(levelsMatch()) << "after undo";
}

TEST_F(ViewPaint, RetouchAndHealStrokesRecordTheirSteps) {
    doc->layers().setCurrentIndex(0);
    // A lightening retouch of 40 with a 10 by 10 brush.
    ie::proc::RetouchBrush lighten;
    lighten.type = ie::proc::RetouchType::Lightening;
    lighten.params.brightnessAdjustment = 40;
    lighten.width = lighten.height = 10;
    view->setInteraction(std::make_unique<ie::PaintInteraction>(
        "retouch", [lighten] { return std::make_unique<ie::RetouchPainter>(lighten); }));
    const ie::Bitmap before = bitmapOf(*doc, 0);
    drag({ 300, 200 }, { 340, 200 });
    // The drag along y = 200 must raise green at (320, 200), add an undo step named Retouch, and
    // undo back to the same pixels.
    EXPECT_GT(bitmapOf(*doc, 0).pixel(320, 200).g, before.pixel(320, 200).g);
    EXPECT_EQ(doc->undoStack().undoCaption(0), "Retouch");
    doc->undo();
    EXPECT_TRUE(bitmapOf(*doc, 0).samePixels(before));
}

} // namespace vst::test
