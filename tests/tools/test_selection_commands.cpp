// The Edit menu's selection commands on a document: their effect on pixels and on the selection
// mask, and their undo steps.
#include "document/Document.h"
#include "layers/ImageLayer.h"
#include "layers/TextLayer.h"
#include "support/TestImages.h"
#include "tools/SelectionCommands.h"

#include <gtest/gtest.h>

using namespace vst::tools;

namespace {

// Opaque white, used both to fill the background and to check that pixels outside a command's
// reach were left alone.
constexpr ie::Rgba kWhite { 255, 255, 255, 255 };

// A 40 x 30 white background with a 10 x 10 grey layer at (20, 10).
ie::Document photo() {
    ie::Bitmap white(40, 30, ie::PixelFormat::Rgb24);
    white.fill(kWhite);
    ie::Document doc(std::move(white));
    ie::Bitmap grey(10, 10, ie::PixelFormat::Rgb24);
    grey.fill({ 128, 128, 128, 255 });
    auto layer = std::make_unique<ie::ImageLayer>(std::move(grey));
    layer->x = 20;
    layer->y = 10;
    layer->tag = 7;
    doc.layers().add(std::move(layer));
    // Runs after the grey layer is added, and the tests then select and query mask points anywhere
    // on the 40 x 30 canvas, such as (30, 20) or the full Select All bounds.
    doc.syncSelectionToCanvas();
    // Adding the grey layer may have made it current, so the background (index 0) is made current
    // again; commands that act on the current layer hit the white bitmap unless a test picks layer
    // 1.
    doc.layers().setCurrentIndex(0);
    return doc;
}

// Casts without a check, so callers pass only indices of image layers (0 and 1 in photo()).
ie::Bitmap& pixels(ie::Document& doc, int i) {
    return static_cast<ie::ImageLayer&>(doc.layers().layer(i)).bitmap;
}

std::uint8_t alphaAt(const ie::Bitmap& b, int x, int y) {
    return b.pixel(x, y).a;
}

} // namespace

TEST(SelectionCommands, SelectAllDeselectAndInvertChangeTheMaskWithOneStepEach) {
    ie::Document doc = photo();
    EXPECT_EQ(selectAllCommand(doc), SelectAllEffect::Pixels);
    EXPECT_EQ(doc.selection().bounds(), (ie::Rect { 0, 0, 40, 30 }));
    // Set straight on the selection rather than through a command, so this adds no undo step; the
    // invert then turns (5..14, 5..14) off and everything else on.
    doc.selection().selectRect({ 5, 5, 10, 10 });
    ASSERT_TRUE(invertSelectionCommand(doc));
    EXPECT_EQ(doc.selection().at(7, 7), 0);
    EXPECT_EQ(doc.selection().at(30, 20), 255);
    EXPECT_EQ(deselectCommand(doc), DeselectEffect::Selection);
    EXPECT_TRUE(doc.selection().isEmpty());
    // Esc again: the layers are deselected; a third time there is nothing left to do.
    doc.layers().layer(1).selected = true;
    // With the mask already empty, a second Deselect falls back to the layer flags, and a third
    // finds nothing left.
    EXPECT_EQ(deselectCommand(doc), DeselectEffect::Layers);
    EXPECT_TRUE(doc.selectedLayers().empty());
    EXPECT_EQ(deselectCommand(doc), DeselectEffect::None);
    // Five command calls but three steps: one each for Select All, Invert and the Deselect that
    // emptied the mask, so the layer-only Deselect and the no-op record nothing.
    EXPECT_EQ(doc.undoStack().undoCount(), 3);
    // Undo runs newest first: the first reverts the Deselect and brings back the inverted mask
    // ((30, 20) on), the second reverts the Invert and brings back the rectangle ((7, 7) on).
    doc.undo();
    EXPECT_EQ(doc.selection().at(30, 20), 255);
    doc.undo();
    EXPECT_EQ(doc.selection().at(7, 7), 255);
}

TEST(SelectionCommands, SelectAllWithAVectorLayerCurrentSelectsTheLayers) {
    ie::Document doc = photo();
    // Index 2 is the new text layer; with it current, Select All leaves the mask empty and marks
    // all three layers selected instead.
    doc.layers().add(std::make_unique<ie::TextLayer>());
    doc.layers().setCurrentIndex(2);
    EXPECT_EQ(selectAllCommand(doc), SelectAllEffect::Layers);
    EXPECT_TRUE(doc.selection().isEmpty());
    EXPECT_EQ(doc.selectedLayers().size(), 3u);
}

TEST(SelectionCommands, ClearAndCutMakeTheSelectedPixelsOfTheCurrentLayerClear) {
    ie::Document doc = photo();
    doc.layers().setCurrentIndex(1);
    doc.selection().selectRect({ 18, 8, 5, 5 }); // covers the layer's (0..2, 0..2)
    // Layer 1 sits at canvas (20, 10), so only its pixels 0..2 on each axis are cleared and (3,
    // 3), just past the overlap, keeps alpha 255.
    ASSERT_TRUE(clearCommand(doc));
    EXPECT_TRUE(doc.selection().isEmpty());
    EXPECT_EQ(alphaAt(pixels(doc, 1), 2, 2), 0);
    EXPECT_EQ(alphaAt(pixels(doc, 1), 3, 3), 255);
    // Undo restores both the cleared pixels and the selection that Clear emptied.
    doc.undo();
    EXPECT_EQ(alphaAt(pixels(doc, 1), 2, 2), 255);
    EXPECT_FALSE(doc.selection().isEmpty());
    // A selection beside the layer erases nothing and records nothing.
    doc.selection().selectRect({ 0, 0, 5, 5 });
    // The Clear step was undone above, so the count of 0 shows this call added nothing.
    EXPECT_FALSE(eraseSelectedPixels(doc, "Cut"));
    EXPECT_EQ(doc.undoStack().undoCount(), 0);
}

TEST(SelectionCommands, CopyTakesTheSelectedPixelsWhereTheyLay) {
    ie::Document doc = photo();
    doc.layers().setCurrentIndex(1);
    // The ellipse's bounding box is exactly the layer's area, so the piece is 10 pixels wide at
    // canvas (20, 10), its corner falls outside the curve and its centre is grey.
    doc.selection().selectEllipse({ 20, 10, 10, 10 });
    const ClipboardPiece piece = copySelectionPiece(doc);
    ASSERT_FALSE(piece.pixels.isNull());
    EXPECT_EQ(piece.x, 20);
    EXPECT_EQ(piece.y, 10);
    EXPECT_EQ(piece.pixels.width(), 10);
    EXPECT_EQ(alphaAt(piece.pixels, 0, 0), 0); // outside the ellipse
    EXPECT_EQ(piece.pixels.pixel(5, 5), (ie::Rgba { 128, 128, 128, 255 }));
    // Without a selection the whole layer is copied.
    doc.selection().clear();
    EXPECT_EQ(copySelectionPiece(doc).pixels.width(), 10);
}

TEST(SelectionCommands, PasteAddsASelectedLayerAndKeepsTheOthersTags) {
    ie::Document doc = photo();
    doc.selection().selectRect({ 1, 1, 3, 3 });
    ie::Bitmap red(6, 4, ie::PixelFormat::Rgba32);
    red.fill({ 255, 0, 0, 200 });
    // Index 2 is the top of the stack; the paste also empties the mask, makes the new layer
    // current and the only selected one, and leaves layer 1's tag of 7 in place.
    const int index = pasteAsLayer(doc, red, QPoint(3, 2));
    ASSERT_EQ(index, 2);
    EXPECT_TRUE(doc.selection().isEmpty());
    EXPECT_EQ(doc.layers().layer(1).tag, 7);
    EXPECT_EQ(doc.layers().currentIndex(), 2);
    EXPECT_EQ(doc.selectedLayers(), std::vector<int> { 2 });
    const auto& pasted = static_cast<const ie::ImageLayer&>(doc.layers().layer(2));
    EXPECT_EQ(pasted.x, 3);
    // Even in the background's Rgb24 format, the first pixel is expected to read back red at alpha
    // 200.
    EXPECT_EQ(pasted.bitmap.pixelFormat(), ie::PixelFormat::Rgb24); // the background's
    EXPECT_EQ(pasted.bitmap.pixel(0, 0), (ie::Rgba { 255, 0, 0, 200 }));
    doc.undo();
    EXPECT_EQ(doc.layers().count(), 2);
    // Without a place it is centred.
    pasteAsLayer(doc, red);
    EXPECT_EQ(doc.layers().layer(2).x, 17);
    EXPECT_EQ(doc.layers().layer(2).y, 13);
}

TEST(SelectionCommands, FillsActOnTheSelectionOnly) {
    struct Case {
        const char* name;
        FillRequest request;
        // top and bottom are what the pixels at rows 0 and 19, the first and last rows of the 10 x
        // 20 selection, should become.
        ie::Rgba top, bottom; // inside the selection, at its first and last row
    };
    FillRequest color;
    color.color = { 0, 0, 255, 255 };
    FillRequest fade;
    fade.kind = FillRequest::Kind::Alpha;
    fade.alphaGradient = ie::proc::AlphaGradient::Vertical;
    // Opacity runs from 100 at the first row to 0 at the last, so the white top stays opaque and
    // the bottom row ends at alpha 0.
    fade.startOpacity = 100;
    fade.endOpacity = 0;
    FillRequest gradient;
    gradient.kind = FillRequest::Kind::Gradient;
    gradient.color = { 255, 0, 0, 255 };
    gradient.color2 = { 0, 255, 0, 255 };
    gradient.gradient = ie::GradientKind::Vertical;
    const Case cases[] = {
        { "colour", color, { 0, 0, 255, 255 }, { 0, 0, 255, 255 } },
        { "vertical opacity", fade, { 255, 255, 255, 255 }, { 255, 255, 255, 0 } },
        { "vertical gradient", gradient, { 255, 0, 0, 255 }, { 0, 255, 0, 255 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ie::Document doc = photo();
        doc.selection().selectRect({ 0, 0, 10, 20 });
        ASSERT_TRUE(fillCommand(doc, c.request));
        const ie::Rgba top = pixels(doc, 0).pixel(5, 0), bottom = pixels(doc, 0).pixel(5, 19);
        // Each channel may be off by up to 16, which leaves room for rounding in the opacity and
        // gradient interpolation.
        for (auto [got, want] : { std::pair { top, c.top }, { bottom, c.bottom } }) {
            EXPECT_NEAR(got.r, want.r, 16);
            EXPECT_NEAR(got.g, want.g, 16);
            EXPECT_NEAR(got.b, want.b, 16);
            EXPECT_NEAR(got.a, want.a, 16);
        }
        // (20, 25) lies outside the 0..9 by 0..19 selection, so it must still be opaque white.
        EXPECT_EQ(pixels(doc, 0).pixel(20, 25).r, 255); // outside, untouched
        EXPECT_EQ(pixels(doc, 0).pixel(20, 25).a, 255);
        doc.undo();
        EXPECT_EQ(pixels(doc, 0).pixel(5, 19), kWhite);
    }
}

TEST(SelectionCommands, BlurOutsideLeavesTheSelectedAreaAndTheSelection) {
    ie::Document doc = photo();
    // Noise gives the blur something to change; a flat white image would look the same blurred.
    pixels(doc, 0) = vst::test::noise(40, 30, ie::PixelFormat::Rgb24);
    const ie::Bitmap before = pixels(doc, 0);
    doc.selection().selectRect({ 10, 10, 10, 10 });
    // A copy, kept to show the blur left the mask untouched.
    const ie::Selection selected = doc.selection();
    ASSERT_TRUE(blurOutsideSelectionCommand(doc, 8));
    EXPECT_EQ(doc.selection(), selected);
    for (int y = 10; y < 20; ++y)
        for (int x = 10; x < 20; ++x)
            ASSERT_EQ(pixels(doc, 0).pixel(x, y), before.pixel(x, y)) << x << "," << y;
    // (2, 2) is outside the selection, so with radius 8 the noise there is expected to change.
    EXPECT_NE(pixels(doc, 0).pixel(2, 2), before.pixel(2, 2));
}

TEST(SelectionCommands, CropToSelectionOfTheBackgroundCropsTheCanvas) {
    ie::Document doc = photo();
    // Cropping to (10, 5, 20, 20) shrinks the canvas to 20 x 20 and moves the grey layer by (-10,
    // -5), from (20, 10) to (10, 5), so it covers the same image pixels; the mask then spans the
    // whole new canvas.
    doc.selection().selectRect({ 10, 5, 20, 20 });
    ASSERT_TRUE(cropToSelectionCommand(doc));
    EXPECT_EQ(doc.layers().canvasWidth(), 20);
    EXPECT_EQ(doc.layers().canvasHeight(), 20);
    EXPECT_EQ(doc.layers().layer(1).x, 10); // stays over the same pixels
    EXPECT_EQ(doc.layers().layer(1).y, 5);
    EXPECT_EQ(doc.selection().bounds(), (ie::Rect { 0, 0, 20, 20 }));
    doc.undo();
    EXPECT_EQ(doc.layers().canvasWidth(), 40);
    EXPECT_EQ(doc.layers().layer(1).x, 20);
}

TEST(SelectionCommands, OutlinesAreTracedPerPolygonAndFromMasks) {
    ie::Selection sel(40, 30);
    // Two separate rectangles give two outlines.
    sel.selectRect({ 2, 2, 8, 8 });
    sel.selectRect({ 20, 2, 8, 8 }, ie::SelectionMode::Add);
    EXPECT_EQ(selectionOutlines(sel).size(), 2u);
    // A mask with a hole (as the magic wand makes) has an outer and an inner outline.
    sel.selectRect({ 2, 2, 20, 20 });
    sel.selectRect({ 8, 8, 6, 6 }, ie::SelectionMode::Subtract);
    EXPECT_EQ(selectionOutlines(sel).size(), 2u);
    // An empty selection has no outlines.
    EXPECT_TRUE(selectionOutlines(ie::Selection(10, 10)).empty());
}

TEST(SelectionCommands, DrawAcrossStrokesEachOutlineWithoutJoiningThem) {
    ie::Document doc = photo();
    doc.selection().selectRect({ 2, 2, 8, 8 });
    doc.selection().selectRect({ 28, 18, 8, 8 }, ie::SelectionMode::Add);
    ie::proc::BrushSettings brush;
    brush.color = { 0, 0, 0, 255 };
    brush.width = brush.height = 2;
    ASSERT_TRUE(drawAcrossSelectionCommand(doc, brush));
    const ie::Bitmap& b = pixels(doc, 0);
    // (2, 5) is on the left edge of the first square and (35, 22) on the right edge of the second
    // (28 + 8 - 1), both with a 2 x 2 black brush; both outlines go into a single undo step.
    EXPECT_LT(b.pixel(2, 5).r, 128); // on the first outline
    EXPECT_LT(b.pixel(35, 22).r, 128); // on the second
    EXPECT_EQ(b.pixel(19, 14), kWhite); // between them: no stroke joins the two
    EXPECT_EQ(b.pixel(6, 6), kWhite); // inside
    EXPECT_EQ(doc.undoStack().undoCount(), 1);
}

TEST(SelectionCommands, DetectObjectWithoutASelectionSearchesTheWholeImage) {
    ie::Bitmap img(80, 60, ie::PixelFormat::Rgb24);
    img.fill({ 230, 230, 230, 255 });
    // A red 30 x 30 square on light grey: (40, 30) is its centre and (3, 3) is background.
    img.fillRect({ 25, 15, 30, 30 }, { 200, 20, 20, 255 });
    ie::Document doc(std::move(img));
    doc.syncSelectionToCanvas();
    // The return value is not checked; the mask and the single undo step show the result.
    detectObjectCommand(doc);
    ASSERT_FALSE(doc.selection().isEmpty());
    EXPECT_EQ(doc.selection().at(40, 30), 255);
    EXPECT_EQ(doc.selection().at(3, 3), 0);
    EXPECT_EQ(doc.undoStack().undoCount(), 1);
}
