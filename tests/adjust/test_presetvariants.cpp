// Presets on a variant and variants made by presets: one undo step per preset, the three ways a
// layered variant takes a preset, and the names the new variants get.
#include "AdjustFixtures.h"
#include "adjust/PresetVariants.h"
#include "effects/ImageEffect.h"

#include <gtest/gtest.h>

using namespace vst::adjust;
using namespace vst::test;
using adjust_test::imageAt;
using adjust_test::twoLayerDocument;

namespace {

// The one effect every test here applies, built from its text form.
const ie::ImageEffect kNegativeLike = ie::ImageEffect::fromString("1/1/1/0/60/0");

// Takes the bitmap by value, so it returns the expected result without touching the caller's copy.
ie::Bitmap applied(ie::Bitmap b) {
    kNegativeLike.Apply(b);
    return b;
}

} // namespace

TEST(PresetVariants, APresetIsOneUndoStepOverEveryImageLayer) {
    auto doc = twoLayerDocument(true);
    const ie::Bitmap before0 = imageAt(*doc, 0).bitmap, before1 = imageAt(*doc, 1).bitmap;
    // The caption passes through applyPresetCaption, which yields "Apply Preset: Punchy".
    applyPreset(*doc, kNegativeLike, applyPresetCaption("Punchy"));
    EXPECT_EQ(doc->undoStack().undoCount(), 1);
    EXPECT_EQ(doc->undoStack().undoCaption(0), "Apply Preset: Punchy");
    // Each image layer must equal the effect run on that layer alone.
    EXPECT_EQ(maxRgbaDiff(imageAt(*doc, 0).bitmap, applied(before0)), 0);
    EXPECT_EQ(maxRgbaDiff(imageAt(*doc, 1).bitmap, applied(before1)), 0);
    EXPECT_TRUE(doc->layers().layer(2).isVector()); // shapes are left alone
}

TEST(PresetVariants, EachMethodGivesItsLayers) {
    auto source = twoLayerDocument(true);
    const ie::Bitmap background = imageAt(*source, 0).bitmap;

    // MergeAll flattens the three layers into one. EachImageLayer keeps all three, filters the
    // images and leaves the vector layer as it is. EachLayerRasterized also keeps three but turns
    // layer 2 into pixels with its flip brought in.
    auto merged = presetVariant(*source, kNegativeLike, MultiLayerMethod::MergeAll);
    EXPECT_EQ(merged->layers().count(), 1);

    auto imagesOnly = presetVariant(*source, kNegativeLike, MultiLayerMethod::EachImageLayer);
    ASSERT_EQ(imagesOnly->layers().count(), 3);
    EXPECT_TRUE(imagesOnly->layers().layer(2).isVector());
    EXPECT_EQ(maxRgbaDiff(imageAt(*imagesOnly, 0).bitmap, applied(background)), 0);

    auto rasterized = presetVariant(*source, kNegativeLike, MultiLayerMethod::EachLayerRasterized);
    ASSERT_EQ(rasterized->layers().count(), 3);
    EXPECT_FALSE(rasterized->layers().layer(2).isVector());
    EXPECT_EQ(rasterized->layers().layer(2).flip, 0);

    // Each new variant starts with no undo history, with layer 0 current, and marked as modified.
    for (auto* v : { merged.get(), imagesOnly.get(), rasterized.get() }) {
        EXPECT_EQ(v->undoStack().undoCount(), 0);
        EXPECT_EQ(v->layers().currentIndex(), 0);
        EXPECT_TRUE(v->isModified());
    }
    EXPECT_EQ(maxRgbaDiff(imageAt(*source, 0).bitmap, background), 0); // the source is untouched
}

TEST(PresetVariants, AMaskOverTheBackgroundIsMergedOverTransparency) {
    auto source = twoLayerDocument();
    // Marking the top layer as a mask must still leave the merged result with an alpha channel.
    source->layers().layer(1).isMask = true;
    auto merged = presetVariant(*source, kNegativeLike, MultiLayerMethod::MergeAll);
    ASSERT_EQ(merged->layers().count(), 1);
    EXPECT_TRUE(imageAt(*merged, 0).bitmap.hasAlpha());
}

TEST(PresetVariants, NamesTakeTheFirstFreeNumberAndCaseCounts) {
    // "Sepia" and "Sepia 2" are taken, so 3 is the first free number. The comparison counts case,
    // so "sepia" is free as it stands, and so is "Warm".
    const QStringList taken { "Original", "Sepia", "Sepia 2" };
    EXPECT_EQ(presetVariantName("Sepia", taken), "Sepia 3");
    EXPECT_EQ(presetVariantName("sepia", taken), "sepia");
    EXPECT_EQ(presetVariantName("Warm", taken), "Warm");
}
