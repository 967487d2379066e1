// Pixel commands over layers: which layers they reach, one undo step each, rasterizing on
// request without losing the user's current layer, and pixel formats brought in line.
#include "AdjustFixtures.h"
#include "adjust/AdjustActions.h"
#include "adjust/LayerOperations.h"
#include "adjust/LayerPreparation.h"
#include "effects/ImageEffect.h"
#include "imaging/Convert.h"
#include "proc/adjust/ChannelOps.h"

#include <gtest/gtest.h>

using namespace vst::adjust;
using namespace vst::test;
using adjust_test::imageAt;
using adjust_test::twoLayerDocument;

// Until a layer is marked selected, concernedLayers(…, true) falls back to the current index, here
// 1. Once layer 0 is marked, the marked layer wins even though the current index is still 1. With
// false, both are ignored and every layer comes back in order, 0 then 1.
TEST(LayerOperations, WithNoSelectedLayerTheCurrentOneIsConcerned) {
    auto doc = twoLayerDocument();
    doc->layers().setCurrentIndex(1);
    EXPECT_EQ(concernedLayers(*doc, true), std::vector<int> { 1 });
    doc->layers().layer(0).selected = true;
    EXPECT_EQ(concernedLayers(*doc, true), std::vector<int> { 0 });
    EXPECT_EQ(concernedLayers(*doc, false), (std::vector<int> { 0, 1 }));
}

// Both layers go through one runOnLayers call, which must push exactly one undo step. A single
// undo must then bring back the bytes of every layer it touched, not only the layer checked for a
// change.
TEST(LayerOperations, OneUndoStepForAllLayersAndUndoRestoresTheBytes) {
    auto doc = twoLayerDocument();
    const ie::Bitmap before0 = imageAt(*doc, 0).bitmap, before1 = imageAt(*doc, 1).bitmap;
    runOnLayers(*doc, { 0, 1 }, "Negative", ie::proc::negative);
    EXPECT_EQ(doc->undoStack().undoCount(), 1);
    EXPECT_TRUE(doc->isModified());
    EXPECT_GT(maxRgbaDiff(imageAt(*doc, 1).bitmap, before1), 0);
    doc->undo();
    EXPECT_EQ(maxRgbaDiff(imageAt(*doc, 0).bitmap, before0), 0);
    EXPECT_EQ(maxRgbaDiff(imageAt(*doc, 1).bitmap, before1), 0);
}

// The lambda negates before it calls disposeChannels, which is expected to throw, so the first
// layer handled is already altered when the failure comes. Layer 0 matching its old bytes and the
// undo stack staying empty show that nothing of the partial run is kept.
TEST(LayerOperations, AFailingOperationLeavesTheDocumentAsItWas) {
    auto doc = twoLayerDocument();
    const ie::Bitmap before0 = imageAt(*doc, 0).bitmap;
    EXPECT_THROW(runOnLayers(*doc, { 0, 1 }, "Swap",
                     [](ie::Bitmap& b, const ie::Selection* s) {
                         ie::proc::negative(b, s);
                         ie::proc::disposeChannels(b, s, "XYZ");
                     }),
        std::exception);
    EXPECT_EQ(maxRgbaDiff(imageAt(*doc, 0).bitmap, before0), 0);
    EXPECT_EQ(doc->undoStack().undoCount(), 0);
}

TEST(LayerOperations, TheSelectionLimitsLayersThatCoverTheCanvas) {
    auto doc = twoLayerDocument();
    // The canvas is 24 pixels wide, as the merge test below checks, so this rectangle leaves the
    // right part of layer 0 outside the selection.
    doc->selection().selectRect(ie::Rect { 0, 0, 12, 16 });
    const ie::Bitmap before = imageAt(*doc, 0).bitmap;
    runOnLayers(*doc, { 0 }, "Negative", ie::proc::negative);
    const ie::Bitmap& after = imageAt(*doc, 0).bitmap;
    // At three bytes per pixel, byte 0 of row 3 is pixel 0, which is inside the rectangle and must
    // change. Byte 20*3 is pixel 20, which is outside it and must keep its value.
    EXPECT_NE(after.scanline(3)[0], before.scanline(3)[0]);
    EXPECT_EQ(after.scanline(3)[20 * 3], before.scanline(3)[20 * 3]);
}

// twoLayerDocument(true) adds a vector layer at index 2 that carries a flip. Rasterizing it must
// keep the current index and the layer's selected mark, and bring the flip into the pixels so the
// flag reads 0 afterwards. The whole rasterization is one undo step, and undoing it brings the
// vector layer back.
TEST(LayerOperations, RasterizingKeepsTheCurrentLayerAndTheLookOfAFlip) {
    auto doc = twoLayerDocument(true);
    doc->layers().setCurrentIndex(1);
    doc->layers().layer(2).selected = true;
    EXPECT_TRUE(hasNonImageLayers(*doc, true));
    rasterizeLayers(*doc, true);
    EXPECT_FALSE(hasNonImageLayers(*doc, false));
    EXPECT_EQ(doc->layers().currentIndex(), 1);
    EXPECT_TRUE(doc->layers().layer(2).selected);
    EXPECT_EQ(doc->layers().layer(2).flip, 0);
    EXPECT_EQ(doc->undoStack().undoCount(), 1);
    doc->undo();
    EXPECT_TRUE(doc->layers().layer(2).isVector());
}

TEST(LayerOperations, PixelFormatFollowsTheBackground) {
    auto doc = twoLayerDocument();
    // Layer 1 is forced to grey so that it no longer matches the Rgb24 background.
    imageAt(*doc, 1).bitmap = ie::convertTo(imageAt(*doc, 1).bitmap, ie::PixelFormat::Gray8);
    // A true result means the layer was converted. A second call on the now matching layer returns
    // false because nothing is left to change.
    EXPECT_TRUE(correctPixelFormatOfLayer(doc->layers(), 1));
    EXPECT_EQ(imageAt(*doc, 1).bitmap.pixelFormat(), ie::PixelFormat::Rgb24);
    EXPECT_FALSE(correctPixelFormatOfLayer(doc->layers(), 1));
}

TEST(LayerOperations, MergedLayersShowOnlyTheChosenOnes) {
    auto doc = twoLayerDocument();
    // Only layer 1 is merged, so the background must not show through. The result keeps the canvas
    // width, and its pixel (0,0) is expected to be fully transparent.
    const ie::Bitmap onlyTop = mergedLayers(*doc, { 1 });
    EXPECT_EQ(onlyTop.width(), 24);
    ASSERT_TRUE(onlyTop.hasAlpha());
    // The alpha is read from byte 3 of the pixel in Rgba32, and from the separate alpha line in
    // any other format with alpha.
    EXPECT_EQ(onlyTop.pixelFormat() == ie::PixelFormat::Rgba32 ? onlyTop.scanline(0)[3]
                                                               : onlyTop.alphaLine(0)[0],
        0);
}

TEST(AdjustActions, EveryCommandHasItsPagesAndSwapsTheirOrders) {
    EXPECT_EQ(adjustActions().size(), 31u);
    for (const AdjustAction& a : adjustActions())
        EXPECT_EQ(a.pages.empty(), a.flow == AdjustFlow::Direct) << a.name;
    ASSERT_TRUE(findAdjustAction("ActionAdjustLevels"));
    EXPECT_STREQ(findAdjustAction("ActionAdjustLevels")->undoWords.at(0), "Adjust Levels");
    EXPECT_EQ(channelSwaps().size(), 5u);
}
