// The layer commands on a document: stack edits, merges, canvas fitting and masks, checked by
// their pixels through the compositor and by their undo steps.
#include "LayersTestSupport.h"

#include "layers/Compositor.h"
#include "layers/ShapeLayer.h"
#include "layers/TextLayer.h"
#include "tools/layers/LayerCommands.h"
#include "tools/layers/LayerMasks.h"
#include "tools/layers/LayerMergeCommands.h"
#include "tools/layers/LayerThumbnail.h"

#include <gtest/gtest.h>

using namespace vst::tools;
using vst::test::layeredDocument;

namespace {

// Lists layer names in stack index order; index 0 is the background.
std::vector<QString> names(const ie::Document& doc) {
    std::vector<QString> out;
    for (const auto& l : doc.layers().layers())
        out.push_back(l->name);
    return out;
}

// The reference dynamic_cast throws std::bad_cast if layer i is not an ImageLayer, so call this
// only on image layers.
const ie::Bitmap& pixelsOf(const ie::Document& doc, int i) {
    return dynamic_cast<const ie::ImageLayer&>(doc.layers().layer(i)).bitmap;
}

// Clears every selection flag, then sets the given ones and makes the last listed index current.
// The list must not be empty, because *std::prev(end) on an empty list is undefined.
void selectOnly(ie::Document& doc, std::initializer_list<int> indices) {
    for (int i = 0; i < doc.layers().count(); ++i)
        doc.layers().layer(i).selected = false;
    for (int i : indices)
        doc.layers().layer(i).selected = true;
    doc.layers().setCurrentIndex(*std::prev(indices.end()));
}

} // namespace

TEST(LayerCommands, RemoveNeverTakesTheBackgroundEvenWhenSelected) {
    ie::Document doc = layeredDocument();
    selectOnly(doc, { 0, 2 });
    // Of bg and green selected, only green goes, and the return value counts the layers removed.
    EXPECT_EQ(removeSelectedLayers(doc), 1);
    EXPECT_EQ(names(doc), (std::vector<QString> { "bg", "red", "blue" }));
    EXPECT_EQ(doc.undoStack().undoCaption(0), "Remove Layer");
    doc.undo();
    EXPECT_EQ(doc.layers().count(), 4);

    // Only the background selected: nothing to do and no step.
    selectOnly(doc, { 0 });
    EXPECT_EQ(removeSelectedLayers(doc), 0);
    EXPECT_EQ(doc.layers().count(), 4);
    // After the undo the step sits on the redo side, so an undo count of 0 shows that no new step
    // was pushed.
    EXPECT_EQ(doc.undoStack().undoCount(), 0);
}

TEST(LayerCommands, AnEmptyLayerIsTransparentOnTopAndTheOnlySelectedOne) {
    ie::Document doc = layeredDocument();
    doc.selection().selectRect({ 1, 1, 4, 4 });
    const ie::Bitmap before = ie::compositeAll(doc.layers());
    // The new layer lands on top at index 4. It becomes current and the only selected layer, and
    // the pixel selection is cleared. An unchanged composite shows its pixels are fully
    // transparent.
    const int i = addEmptyLayer(doc);
    EXPECT_EQ(i, 4);
    EXPECT_EQ(doc.layers().currentIndex(), 4);
    EXPECT_EQ(doc.selectedLayers(), std::vector<int> { 4 });
    EXPECT_TRUE(doc.selection().isEmpty());
    EXPECT_EQ(pixelsOf(doc, 4).width(), doc.layers().canvasWidth());
    EXPECT_EQ(vst::test::maxRgbaDiff(ie::compositeAll(doc.layers()), before), 0);
    EXPECT_EQ(doc.undoStack().undoCaption(0), "Add Layer");
}

TEST(LayerCommands, NewVectorLayersGetTheirKindAndASensibleBox) {
    for (auto [kind, expected] : { std::pair { NewLayerKind::Text, ie::LayerKind::Text },
             { NewLayerKind::Shape, ie::LayerKind::Shape },
             { NewLayerKind::Line, ie::LayerKind::Line } }) {
        ie::Document doc = layeredDocument();
        // Each kind must give a layer of that kind whose box is wider than 1 pixel and lies inside
        // the canvas horizontally.
        const int i = addVectorLayer(doc, kind);
        const ie::Layer& l = doc.layers().layer(i);
        EXPECT_EQ(l.kind(), expected);
        EXPECT_GT(l.width, 1);
        EXPECT_GE(l.x, 0);
        EXPECT_LE(l.x + l.width, doc.layers().canvasWidth());
    }
}

TEST(LayerCommands, UnlockingTheBackgroundKeepsThePictureAndFreesTheOldOne) {
    ie::Document doc = layeredDocument();
    doc.layers().background().locked = true;
    const ie::Bitmap before = ie::compositeAll(doc.layers());
    // A new transparent layer, with the old pixel format and boxVisible off, takes index 0. The
    // old background moves to index 1, unlocked and current, still named bg, and the composite
    // must not change.
    convertBackgroundToLayer(doc);
    ASSERT_EQ(doc.layers().count(), 5);
    EXPECT_EQ(pixelsOf(doc, 0).pixel(3, 3).a, 0);
    EXPECT_EQ(pixelsOf(doc, 0).pixelFormat(), pixelsOf(doc, 1).pixelFormat());
    EXPECT_FALSE(doc.layers().layer(0).boxVisible);
    EXPECT_FALSE(doc.layers().layer(1).locked);
    EXPECT_EQ(doc.layers().layer(1).name, "bg");
    EXPECT_EQ(doc.layers().currentIndex(), 1);
    EXPECT_EQ(vst::test::maxRgbaDiff(ie::compositeAll(doc.layers()), before), 0);
}

TEST(LayerCommands, DuplicatesGetNewIdentitiesAndLeaveTheStoredTagsAlone) {
    ie::Document doc = layeredDocument();
    doc.layers().layer(1).tag = 77;
    doc.layers().layer(3).tag = 5;
    selectOnly(doc, { 0, 1, 3 });
    // The background is not duplicated, so of indices 0, 1 and 3 only red and blue are copied. The
    // copies go on top in their original order, with new ids but the same tags, and they join the
    // selection.
    const std::vector<ie::Guid> copies = duplicateSelectedLayers(doc);
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(names(doc), (std::vector<QString> { "bg", "red", "green", "blue", "red", "blue" }));
    EXPECT_EQ(indicesOf(doc.layers(), copies), (std::vector<int> { 4, 5 }));
    EXPECT_NE(doc.layers().layer(4).id, doc.layers().layer(1).id);
    EXPECT_EQ(doc.selectedLayers(), (std::vector<int> { 0, 1, 3, 4, 5 }));
    for (auto [i, tag] : { std::pair { 1, 77 }, { 3, 5 }, { 4, 77 }, { 5, 5 } })
        EXPECT_EQ(doc.layers().layer(i).tag, tag) << i;
}

TEST(LayerCommands, DuplicateIntoAddsTheCurrentLayerToTheOtherDocumentOnly) {
    ie::Document from = layeredDocument();
    ie::Document into = layeredDocument();
    from.layers().setCurrentIndex(2);
    // Green, the current layer of from, becomes index 4 of into. The undo step goes only to into.
    EXPECT_EQ(duplicateCurrentInto(from, into), 4);
    EXPECT_EQ(into.layers().layer(4).name, "green");
    EXPECT_EQ(into.undoStack().undoCaption(0), "Paste Layer");
    EXPECT_EQ(from.layers().count(), 4);
    EXPECT_EQ(from.undoStack().undoCount(), 0);
}

TEST(LayerCommands, MovingLayersIsOneStepAndNeverGoesBelowTheBackground) {
    ie::Document doc = layeredDocument();
    // Blue moves from index 3 to index 1. Moving {1, 2} to 0 is clamped to index 1, where they
    // already are, so it returns false and pushes no step.
    EXPECT_TRUE(moveLayers(doc, { 3 }, 1));
    EXPECT_EQ(names(doc), (std::vector<QString> { "bg", "blue", "red", "green" }));
    EXPECT_FALSE(moveLayers(doc, { 1, 2 }, 0)); // clamped above the background: no change...
    EXPECT_EQ(names(doc), (std::vector<QString> { "bg", "blue", "red", "green" }));
    EXPECT_EQ(doc.undoStack().undoCount(), 1); // ...and no step
    // Blue (index 1) and green (index 3) are lifted out, leaving bg and red, then inserted at
    // index 2, giving bg, red, blue, green. The background itself can never move.
    EXPECT_TRUE(moveLayers(doc, { 1, 3 }, 2));
    EXPECT_EQ(names(doc), (std::vector<QString> { "bg", "red", "blue", "green" }));
    EXPECT_FALSE(moveLayers(doc, { 0 }, 3));
    EXPECT_EQ(doc.undoStack().undoCount(), 2);
    doc.undo();
    doc.undo();
    EXPECT_EQ(names(doc), (std::vector<QString> { "bg", "red", "green", "blue" }));
}

TEST(LayerCommands, LayerViaCopyAndCutTakeTheSelectedPixels) {
    for (bool cut : { false, true }) {
        ie::Document doc = layeredDocument();
        doc.layers().setCurrentIndex(0);
        doc.selection().selectRect({ 2, 3, 5, 4 });
        // Background pixel (4, 5) lies inside the 5 x 4 rectangle at (2, 3), so it appears in the
        // new layer at (4 - 2, 5 - 3) = (2, 2).
        const ie::Rgba seen = pixelsOf(doc, 0).pixel(4, 5);
        ASSERT_TRUE(layerViaCopy(doc, cut));
        const auto& piece = dynamic_cast<const ie::ImageLayer&>(doc.layers().layer(4));
        EXPECT_EQ(piece.x, 2);
        EXPECT_EQ(piece.y, 3);
        EXPECT_EQ(piece.bitmap.width(), 5);
        EXPECT_EQ(piece.bitmap.pixel(2, 2), seen);
        // A cut clears the rectangle in the background to alpha 0 while a copy leaves it. Pixel
        // (0, 0) lies outside the rectangle and stays opaque either way.
        EXPECT_EQ(pixelsOf(doc, 0).pixel(4, 5).a, cut ? 0 : 255);
        EXPECT_EQ(pixelsOf(doc, 0).pixel(0, 0).a, 255);
    }
}

TEST(LayerMerges, MergeAllAndMergeSelectedGiveTheCompositorsPixels) {
    ie::Document doc = layeredDocument();
    doc.layers().layer(2).opacity = 0.5;
    doc.layers().layer(3).blendOperation = ie::BlendOperation::Mul;
    const ie::Bitmap flat = ie::compositeAll(doc.layers());
    // The copy is taken before merging, so both merge paths start from the same layers, opacity
    // and blend operation.
    ie::Document second = doc;
    mergeAllLayers(doc);
    ASSERT_EQ(doc.layers().count(), 1);
    EXPECT_EQ(vst::test::maxRgbaDiff(pixelsOf(doc, 0), flat), 0);
    EXPECT_TRUE(doc.selectedLayers().empty());

    selectOnly(second, { 1, 2, 3 });
    ASSERT_TRUE(mergeSelectedLayers(second));
    EXPECT_EQ(second.layers().count(), 2);
    // Merging layers 1 to 3 into one above bg may differ from the full composite by at most 1 per
    // channel.
    EXPECT_LE(vst::test::maxRgbaDiff(ie::compositeAll(second.layers()), flat), 1);
    selectOnly(second, { 1 });
    // A single selected layer has nothing to merge with, so the call returns false.
    EXPECT_FALSE(mergeSelectedLayers(second));
}

TEST(LayerMerges, MergeAllWithAMaskOnTheBackgroundKeepsItMaskedOverTransparency) {
    ie::Document doc = layeredDocument(1);
    selectOnly(doc, { 0 });
    // The mask for the background lands at index 1, directly above it, so red moves to index 2.
    addMasks(doc, MaskKind::Empty);
    auto& mask = dynamic_cast<ie::ImageLayer&>(doc.layers().layer(1));
    mask.bitmap.fillRect({ 0, 0, 10, 20 }, { 0, 0, 0, 255 }); // hide the left half
    mergeAllLayers(doc);
    // Point (1, 15) lies outside the red square at (2, 2) 6 x 6, so only the masked background
    // covers it and it stays transparent. Point (15, 2) is in the unmasked right half.
    EXPECT_EQ(pixelsOf(doc, 0).pixel(1, 15).a, 0);
    EXPECT_EQ(pixelsOf(doc, 0).pixel(15, 2).a, 255);
}

TEST(LayerMerges, CropToSelectedFitsTheCanvasToTheirBoxAndRevealAllGrowsIt) {
    ie::Document doc = layeredDocument();
    selectOnly(doc, { 1, 3 }); // red at (2, 2) 6 x 6, blue at (10, 4) 8 x 8
    const ie::Rgba blue = ie::compositeAll(doc.layers()).pixel(12, 6);
    // The union of red (2..8, 2..8) and blue (10..18, 4..12) spans x 2..18 and y 2..12, giving 16
    // x 10. Every layer shifts by (-2, -2), so blue's canvas pixel (12, 6) moves to (10, 4).
    ASSERT_TRUE(cropToSelectedLayers(doc));
    EXPECT_EQ(doc.layers().canvasWidth(), 16);
    EXPECT_EQ(doc.layers().canvasHeight(), 10);
    EXPECT_EQ(ie::compositeAll(doc.layers()).pixel(10, 4), blue);
    EXPECT_EQ(doc.selection().width(), 16);

    selectOnly(doc, { 0 });
    doc.layers().background().selected = false;
    // With no layer selected there is no box to crop to, so the call returns false.
    EXPECT_FALSE(cropToSelectedLayers(doc));

    doc.layers().layer(3).x = 20; // now partly off the canvas
    // Blue's y became 2 after the crop, so with height 8 it still fits in 10 rows. Moving it to x
    // 20 with width 8 makes its right edge 28, which sets the new width. The background's new
    // columns are white, as (27, 0) shows. A second revealAll finds everything inside and returns
    // false.
    ASSERT_TRUE(revealAll(doc));
    EXPECT_EQ(doc.layers().canvasWidth(), 28);
    EXPECT_EQ(doc.layers().canvasHeight(), 10);
    EXPECT_EQ(pixelsOf(doc, 0).pixel(27, 0), (ie::Rgba { 255, 255, 255, 255 }));
    EXPECT_FALSE(revealAll(doc));
}

TEST(LayerMasks, EachKindMasksTheLayerBelowIt) {
    // Red covers the whole canvas over a white background; what the mask hides shows white.
    struct Case {
        MaskKind kind;
        ie::Bitmap image;
    };
    ie::Bitmap halfBlack(20, 20, ie::PixelFormat::Rgb24);
    halfBlack.fill({ 255, 255, 255, 255 });
    halfBlack.fillRect({ 0, 0, 20, 10 }, { 0, 0, 0, 255 });
    constexpr int kSide = 400;
    for (const Case& c : { Case { MaskKind::Empty, {} }, Case { MaskKind::Gradient, {} },
             Case { MaskKind::Shape, {} }, Case { MaskKind::Text, {} },
             Case { MaskKind::Image, halfBlack } }) {
        SCOPED_TRACE(int(c.kind));
        ie::Document doc = layeredDocument(1, kSide);
        // Red's box is made to span the whole 400 x 400 canvas, so the mask alone decides where
        // white shows.
        doc.layers().layer(1).x = doc.layers().layer(1).y = 0;
        doc.layers().layer(1).width = doc.layers().layer(1).height = kSide;
        selectOnly(doc, { 1 });
        const std::vector<int> masks = addMasks(doc, c.kind, c.image);
        // The mask goes directly above red at index 2, hidden, with red's width, and it shares
        // with red a group index of at least 1000.
        ASSERT_EQ(masks, std::vector<int> { 2 });
        const ie::Layer& mask = doc.layers().layer(2);
        EXPECT_TRUE(mask.isMask);
        EXPECT_FALSE(mask.visible);
        EXPECT_EQ(mask.name, maskLayerName());
        EXPECT_EQ(mask.width, kSide);
        EXPECT_GE(mask.groupIndex, 1000);
        EXPECT_EQ(doc.layers().layer(1).groupIndex, mask.groupIndex);
        const ie::Bitmap out = ie::compositeAll(doc.layers());
        const ie::Rgba white { 255, 255, 255, 255 }, red { 255, 0, 0, 255 };
        const ie::Rgba corner = out.pixel(0, 0), top = out.pixel(200, 5),
                       bottom = out.pixel(200, 395);
        switch (c.kind) {
        case MaskKind::Empty: // white: all shown
            EXPECT_EQ(corner, red);
            EXPECT_EQ(bottom, red);
            break;
        case MaskKind::Gradient: // inverted black to white: the top shows, the bottom fades
            // Red has g 0 and white has g 255, so a low green value at the top means red shows and
            // a high one at the bottom means white shows.
            EXPECT_LT(top.g, 20);
            EXPECT_GT(bottom.g, 235);
            break;
        case MaskKind::Shape: // only the drawn heart shows
            EXPECT_EQ(corner, white);
            EXPECT_EQ(out.pixel(200, 200), red);
            break;
        case MaskKind::Text: { // only the drawn text shows
            EXPECT_EQ(corner, white);
            int shown = 0;
            // Samples every fourth row of the middle column, 100 samples in all. Some but not all
            // must be red.
            for (int y = 0; y < kSide; y += 4)
                shown += out.pixel(kSide / 2, y) == red;
            EXPECT_GT(shown, 0);
            EXPECT_LT(shown, kSide / 4);
            break;
        }
        case MaskKind::Image: // the black top half hides
            EXPECT_EQ(corner, white);
            EXPECT_EQ(bottom, red);
            break;
        }
    }
}

TEST(LayerMasks, TwoSelectedLayersGetTwoMasksEachWithItsOwnGroup) {
    ie::Document doc = layeredDocument();
    selectOnly(doc, { 1, 3 });
    // Red at 1 gets its mask at 2, which pushes blue to 4, and blue's mask lands at 5. Both are
    // added in one undo step, each with its own group.
    EXPECT_EQ(addMasks(doc, MaskKind::Empty), (std::vector<int> { 2, 5 }));
    EXPECT_EQ(names(doc)[1], "red");
    EXPECT_EQ(names(doc)[4], "blue");
    const int g1 = doc.layers().layer(2).groupIndex, g2 = doc.layers().layer(5).groupIndex;
    EXPECT_GE(std::min(g1, g2), 1000);
    EXPECT_NE(g1, g2);
    EXPECT_EQ(doc.undoStack().undoCount(), 1);
    EXPECT_EQ(doc.undoStack().undoCaption(0), "Add empty mask");
    selectOnly(doc, { 0 });
    doc.layers().background().selected = false;
    // With nothing selected, no masks are added and no undo step is pushed.
    EXPECT_TRUE(addMasks(doc, MaskKind::Shape).empty());
    EXPECT_EQ(doc.undoStack().undoCount(), 1);
}

TEST(LayerMasks, SetAndUnsetMask) {
    ie::Document doc = layeredDocument();
    selectOnly(doc, { 0, 3 });
    // Of bg and blue, only blue becomes a mask, so the count is 1.
    EXPECT_EQ(setSelectedLayersAsMask(doc), 1);
    const ie::Layer& blue = doc.layers().layer(3);
    EXPECT_TRUE(blue.isMask);
    EXPECT_FALSE(blue.visible);
    EXPECT_EQ(blue.x, 10); // keeps its box
    EXPECT_FALSE(doc.layers().layer(0).isMask);

    doc.layers().setCurrentIndex(3);
    // Blue, the current layer, turns back into a visible layer with an empty name. It joins the
    // group of the layer below it (green, index 2). A second call returns false because blue is no
    // longer a mask.
    ASSERT_TRUE(unsetMask(doc));
    EXPECT_FALSE(blue.isMask);
    EXPECT_TRUE(blue.visible);
    EXPECT_TRUE(blue.name.isEmpty());
    EXPECT_GT(blue.groupIndex, 0);
    EXPECT_EQ(doc.layers().layer(2).groupIndex, blue.groupIndex);
    EXPECT_EQ(doc.undoStack().undoCaption(1), "Unset Mask");
    EXPECT_FALSE(unsetMask(doc));
}

TEST(LayerThumbnails, OnlyChangedLayersAreRemadeAndTheyKeepTheirProportions) {
    ie::Document doc = layeredDocument();
    doc.layers().layer(3).width = 16; // blue shown 16 x 8
    // Blue is shown 16 x 8, a 2:1 box, so a thumbnail 40 wide is 20 high and blue at its centre.
    const ie::Bitmap thumb = layerThumbnail(doc.layers().layer(3), 40);
    EXPECT_EQ(thumb.width(), 40);
    EXPECT_EQ(thumb.height(), 20);
    EXPECT_EQ(thumb.pixel(20, 10), (ie::Rgba { 0, 0, 255, 255 }));

    LayerLookMemory looks;
    // Before anything is remembered, all four layers count as changed.
    EXPECT_EQ(looks.changed(doc.layers()).size(), 4u);
    for (const auto& l : doc.layers().layers())
        looks.remember(*l);
    EXPECT_TRUE(looks.changed(doc.layers()).empty());
    // Moving, selecting or fading a layer leaves its thumbnail; pixels and kind properties don't.
    doc.layers().layer(1).x += 5;
    doc.layers().layer(1).selected = true;
    doc.layers().layer(2).opacity = 0.3;
    EXPECT_TRUE(looks.changed(doc.layers()).empty());
    dynamic_cast<ie::ImageLayer&>(doc.layers().layer(2)).bitmap.setPixel(5, 5, { 1, 2, 3, 255 });
    doc.layers().layer(3).height = 9;
    // Only green's pixel edit and blue's height change count, and the ids come back in stack
    // order.
    EXPECT_EQ(looks.changed(doc.layers()),
        (std::vector<ie::Guid> { doc.layers().layer(2).id, doc.layers().layer(3).id }));
}
