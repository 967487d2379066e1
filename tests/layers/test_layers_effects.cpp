// Layer effects as the effects dialog edits them: reading a layer, writing the selected layers,
// the pattern tile and fill, and the undo point taken at open.
#include "LayersTestSupport.h"

#include "layers/PolylineLayer.h"
#include "layers/TextLayer.h"
#include "tools/layers/EffectsSession.h"
#include "tools/layers/LayerEffectSettings.h"
#include "tools/layers/PatternOverlay.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace vst::tools;
using vst::test::layeredDocument;

namespace {

// Builds an enabled Shadow from the five values the tests vary; every other field keeps the Shadow
// defaults, so a whole expected shadow can be compared with one EXPECT_EQ.
ie::Shadow shadow(double radius, double dx, double dy, int intensity, ie::Rgb color) {
    ie::Shadow s;
    s.enabled = true;
    s.radius = radius;
    s.offsetX = dx;
    s.offsetY = dy;
    s.intensity = intensity;
    s.color = color;
    return s;
}

} // namespace

// Both reads go into the same settings object, so the second read also shows which fields a read
// overwrites and which it leaves alone.
TEST(LayerEffects, ReadingALayerTellsShadowFromOuterGlowByTheOffsets) {
    ie::Document doc = layeredDocument(1);
    ie::Layer& red = doc.layers().layer(1);
    EffectsSettings s;
    // Zero offsets on an enabled soft shadow make the read report an outer glow, with the radius
    // and colour going to the glow fields.
    red.softShadow = shadow(7, 0, 0, 100, { 1, 2, 3 });
    readEffectSettings(red, s);
    EXPECT_TRUE(s.outerGlow);
    EXPECT_FALSE(s.softShadow);
    EXPECT_EQ(s[EffectField::OuterGlowRadius], 7);
    EXPECT_EQ(s.outerGlowColor, (ie::Rgb { 1, 2, 3 }));
    EXPECT_EQ(s[EffectField::ShadowRadius], 10); // the shadow's edits keep what they held

    // A nonzero offset makes it a shadow again. The field holds whole numbers: the radius 4.6
    // reads back as 5.
    red.softShadow = shadow(4.6, 10, 0, 60, { 9, 9, 9 });
    readEffectSettings(red, s);
    EXPECT_FALSE(s.outerGlow);
    EXPECT_TRUE(s.softShadow);
    for (auto [field, value] :
        { std::pair { EffectField::ShadowRadius, 5 }, { EffectField::ShadowIntensity, 60 },
            { EffectField::ShadowOffsetX, 10 }, { EffectField::ShadowOffsetY, 0 } })
        EXPECT_EQ(s[field], value);
    EXPECT_EQ(s.shadowColor, (ie::Rgb { 9, 9, 9 }));
}

// The stack is background 0, red 1, a second layer 2 and a path 3. Everything except 2 is
// selected, so only layer 1 qualifies: 0 is the background, 2 is unselected and 3 is a path.
TEST(LayerEffects, ApplyingWritesOnlySelectedLayersAboveTheBackgroundAndNoPaths) {
    ie::Document doc = layeredDocument(2);
    auto path = std::make_unique<ie::PolylineLayer>();
    path->isPath = true;
    doc.layers().add(std::move(path));
    for (int i = 0; i < 4; ++i)
        doc.layers().layer(i).selected = i != 2;
    EffectsSettings s;
    s.outerGlow = true;
    s[EffectField::ShadowIntensity] = 20; // an outer glow ignores it
    s[EffectField::OuterGlowRadius] = 12;
    s.innerGlow = true;
    s[EffectField::InnerGlowRadius] = std::nullopt; // "60" typed: out of range, not applied
    s[EffectField::Feather] = 3;
    applyLayerEffects(doc, s);
    const ie::Layer& red = doc.layers().layer(1);
    // An outer glow is stored as a soft shadow with zero offsets and intensity 100. Its colour is
    // the outerGlowColor that a fresh EffectsSettings holds, since the test never sets it.
    EXPECT_EQ(red.softShadow, shadow(12, 0, 0, 100, { 241, 188, 116 }));
    EXPECT_TRUE(red.innerGlow.enabled);
    // The field left empty leaves the inner glow radius at the Shadow default while still enabling
    // the glow.
    EXPECT_EQ(red.innerGlow.radius, ie::Shadow {}.radius);
    EXPECT_EQ(red.alphaEdgeFeathering, 3);
    // Each layer that did not qualify keeps its disabled shadow and zero feathering.
    for (int untouched : { 0, 2, 3 }) {
        EXPECT_FALSE(doc.layers().layer(untouched).softShadow.enabled) << untouched;
        EXPECT_EQ(doc.layers().layer(untouched).alphaEdgeFeathering, 0) << untouched;
    }

    // Switching to a soft shadow replaces the shadow's values; unchecking both keeps them.
    s.outerGlow = false;
    s.softShadow = true;
    applyLayerEffects(doc, s);
    // Radius 10 and offsets 10, 10 are the fresh settings' shadow values. The intensity 20 is the
    // value the glow ignored above, and the colour is black.
    EXPECT_EQ(red.softShadow, shadow(10, 10, 10, 20, { 0, 0, 0 }));
    s.softShadow = false;
    // With both boxes clear, the write only disables the shadow, so the radius, offsets, intensity
    // and colour survive for a later re-check.
    applyLayerEffects(doc, s);
    EXPECT_EQ(red.softShadow, [] {
        ie::Shadow off = shadow(10, 10, 10, 20, { 0, 0, 0 });
        off.enabled = false;
        return off;
    }());
}

// The scale is a percentage of the pattern size. At 50 % the 200 x 50 pattern gives a 100 x 25
// tile.
TEST(PatternOverlay, TheTileIsTheScaledPatternAndTooSmallATileIsRefused) {
    const ie::Bitmap pattern = vst::test::photoLike(200, 50);
    const std::optional<ie::Bitmap> half = patternTile(pattern, 50);
    ASSERT_TRUE(half);
    EXPECT_EQ(half->width(), 100);
    EXPECT_EQ(half->height(), 25);
    // 1 % of 200 x 50 truncates the height to 0: no tile, nothing divided by it.
    EXPECT_FALSE(patternTile(pattern, 1));
    // At 2 % the tile is 4 x 1, the smallest size the test accepts.
    EXPECT_TRUE(patternTile(pattern, 2));
    // An empty pattern yields no tile at any scale.
    EXPECT_FALSE(patternTile({}, 100));
}

// Three layers are filled: the background, the image layer and a text layer, all selected.
TEST(PatternOverlay, FillingRepeatsTheTileOverEverySelectedLayerAndKeepsAlpha) {
    ie::Document doc = layeredDocument(1);
    auto text = std::make_unique<ie::TextLayer>();
    text->text = "T";
    text->width = text->height = 10;
    doc.layers().add(std::move(text));
    auto& red = dynamic_cast<ie::ImageLayer&>(doc.layers().layer(1));
    // An opaque alpha plane with one pixel at 40 checks that the fill replaces colour only.
    red.bitmap.addAlphaPlane(255);
    red.bitmap.mutableAlphaLine(1)[1] = 40;
    for (int i = 0; i < 3; ++i)
        doc.layers().layer(i).selected = true;
    const ie::Bitmap tile = vst::test::noise(4, 3, ie::PixelFormat::Rgb24);
    // The return value counts the layers that were filled.
    EXPECT_EQ(fillWithPattern(doc, tile), 3);
    // Filling the text layer turns it into an image layer.
    EXPECT_EQ(doc.layers().layer(2).kind(), ie::LayerKind::Image);
    for (int i : { 0, 1 }) {
        const ie::Bitmap& px = dynamic_cast<const ie::ImageLayer&>(doc.layers().layer(i)).bitmap;
        for (auto [x, y] : { std::pair { 0, 0 }, { 5, 4 }, { 3, 2 } }) {
            // The tile repeats from the layer origin: pixel (5, 4) takes tile pixel (1, 1). Only
            // RGB is compared, because alpha belongs to the layer.
            const ie::Rgba want = tile.pixel(x % 4, y % 3), got = px.pixel(x, y);
            EXPECT_EQ(
                (std::array { got.r, got.g, got.b }), (std::array { want.r, want.g, want.b }));
        }
    }
    EXPECT_EQ(red.bitmap.pixel(1, 1).a, 40);
}

TEST(PatternOverlay, TheListHoldsTheJpegFilesOnly) {
    const QString dir = QString::fromStdString(vst::test::scratchDir("patterns"));
    // A directory whose name ends in .jpg must not appear as a pattern.
    QDir(dir).mkdir("sub.jpg");
    for (const char* name : { "wood.jpg", "notes.txt", "stone.jpg" }) {
        QFile f(dir + "/" + name);
        // Opening for writing creates each file empty; only the extension matters to the list.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QStringList names = patternNames(dir);
    // Sorted before comparing, because the listing order is not part of the result.
    names.sort();
    EXPECT_EQ(names, (QStringList { "stone", "wood" }));
    EXPECT_EQ(patternFile(dir, "wood"), dir + "/wood.jpg");
    // A folder that does not exist gives an empty list, not an error.
    EXPECT_TRUE(patternNames(dir + "/missing").isEmpty());
}

TEST(EffectsSession, OkIsOneStepBackToTheOpeningStateAndCancelLeavesNoTrace) {
    ie::Document doc = layeredDocument(2);
    doc.layers().layer(1).selected = true;
    EffectsSettings s;
    s.softShadow = true;
    {
        // The session snapshots the document before any change; the commit inside the scope turns
        // all changes since then into one named step.
        EffectsSession session(doc);
        applyLayerEffects(doc, s);
        session.commit("Edit Layer Effects");
    }
    EXPECT_TRUE(doc.layers().layer(1).softShadow.enabled);
    EXPECT_TRUE(doc.isModified());
    ASSERT_EQ(doc.undoStack().undoCount(), 1);
    EXPECT_EQ(doc.undoStack().undoCaption(0), "Edit Layer Effects");
    // Undo returns to the state captured when the session opened, and redo reapplies the edits.
    doc.undo();
    EXPECT_FALSE(doc.layers().layer(1).softShadow.enabled);
    doc.redo();
    EXPECT_TRUE(doc.layers().layer(1).softShadow.enabled);

    // Cancel: effects and a pattern fill undone, the selection made meanwhile kept, no step.
    ie::Document fresh = layeredDocument(2);
    fresh.layers().layer(1).selected = true;
    const ie::Bitmap before = dynamic_cast<ie::ImageLayer&>(fresh.layers().layer(1)).bitmap;
    // This session is never committed. Restore rolls back everything the session covers.
    EffectsSession session(fresh);
    applyLayerEffects(fresh, s);
    // The pattern fill changes pixels, which restore must also bring back.
    fillWithPattern(fresh, vst::test::noise(3, 3, ie::PixelFormat::Rgb24));
    // This selection is made after the session opened; restore keeps it.
    fresh.layers().layer(2).selected = true;
    session.restore();
    EXPECT_FALSE(fresh.layers().layer(1).softShadow.enabled);
    EXPECT_TRUE(dynamic_cast<ie::ImageLayer&>(fresh.layers().layer(1)).bitmap.samePixels(before));
    EXPECT_TRUE(fresh.layers().layer(2).selected);
    EXPECT_FALSE(fresh.isModified());
    // A cancelled session leaves no undo step and no modified flag.
    EXPECT_EQ(fresh.undoStack().undoCount(), 0);
}
