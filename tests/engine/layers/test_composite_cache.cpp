// What the compositor keeps between composites of a view gives exactly the fresh composite:
// after moves (whole and part pixels), opacity and blending changes, pixel edits, effect edits,
// mask moves, pans and undo, at several scales.
#include "LayerTestSupport.h"
#include "document/Document.h"
#include "layers/CompositeCache.h"
#include "layers/Compositor.h"
#include "layers/ShapeLayer.h"
#include "support/TestImages.h"

#include <functional>
#include <gtest/gtest.h>

using namespace ie;

namespace {

// A background, a graded layer with shadow, inner glow and feathering, a masked layer, a shape
// with an outer glow and a rotated layer with a shadow.
std::unique_ptr<Document> effectsDocument() {
    lt::ensureGuiApp();
    auto doc = std::make_unique<Document>(vst::test::photoLike(400, 300));
    LayerStack& st = doc->layers();
    auto a = std::make_unique<ImageLayer>(vst::test::photoLike(70, 50));
    a->bitmap.addAlphaPlane(255);
    // The left 20 columns get alpha 90, so this layer's alpha is not uniform.
    a->bitmap.fillRect({ 0, 0, 20, 50 }, { 0, 0, 0, 90 });
    // The quarter-pixel x puts this layer's edges off the pixel grid even at scale 1.
    a->x = 20.25, a->y = 15;
    a->softShadow = { true, 5, 6, 4, 120, { 10, 0, 40 } };
    a->innerGlow = { true, 4, 0, 0, 100, { 255, 240, 0 } };
    a->alphaEdgeFeathering = 3;
    st.add(std::move(a));
    st.add(lt::solid(60, 40, { 0, 120, 250 }, 255, 90, 60));
    auto mask = lt::solid(30, 30, { 200, 200, 200 }, 255, 100, 65);
    mask->isMask = true;
    st.add(std::move(mask));
    auto shape = std::make_unique<ShapeLayer>();
    shape->x = 60, shape->y = 50, shape->width = 50, shape->height = 40;
    shape->shape = ShapeKind::Ellipse;
    shape->fillColor = colorRef(20, 200, 90);
    shape->softShadow = { true, 6, 0, 0, 100, { 241, 188, 116 } };
    st.add(std::move(shape));
    auto turned = lt::solid(30, 20, { 250, 30, 30 }, 200, 110, 10);
    turned->rotation = 30;
    turned->softShadow = { true, 2, 3, 3, 100, { 0, 0, 0 } };
    st.add(std::move(turned));
    return doc;
}

ImageLayer& imageAt(Document& doc, int i) {
    // The cast is unchecked, so the layer at i must be an ImageLayer; the callers here pass only 0
    // and 1.
    return static_cast<ImageLayer&>(doc.layers().layer(i));
}

} // namespace

TEST(CompositeCache, KeptLayersGiveTheFreshCompositeThroughEditsAndUndo) {
    // The scales are 1, a fractional reduction and a magnification, and each starts from a fresh
    // document and cache.
    for (const double scale : { 1.0, 0.37, 2.0 }) {
        auto doc = effectsDocument();
        // One cache serves every step of this scale, so each composite can reuse what the steps
        // before it stored.
        CompositeCache cache;
        // The steps capture this by reference, so the pan step changes the rectangle for every
        // later step.
        Rect part { 0, 0, 400, 300 };
        // The edits pile up on the same document in this order; layer 1 is the graded image, 2 the
        // solid below the mask, 3 the mask, 4 the shape and 5 the rotated solid.
        const std::vector<std::pair<const char*, std::function<void(Document&)>>> steps = {
            { "again", [](Document&) {} },
            { "move by whole output pixels",
                [&](Document& d) { d.layers().layer(1).x += 3 / scale; } },
            { "move again", [&](Document& d) { d.layers().layer(1).x += 2 / scale; } },
            { "move by part of a pixel", [](Document& d) { d.layers().layer(1).y += 0.4; } },
            { "opacity", [](Document& d) { d.layers().layer(4).opacity = 0.5; } },
            { "opacity again", [](Document& d) { d.layers().layer(4).opacity = 0.6; } },
            { "blending",
                [](Document& d) { d.layers().layer(4).blendOperation = BlendOperation::Mul; } },
            { "opacity below", [](Document& d) { d.layers().layer(2).opacity = 0.7; } },
            { "pixels",
                [](Document& d) {
                    imageAt(d, 1).bitmap.fillRect({ 30, 10, 10, 10 }, { 255, 0, 0, 255 });
                } },
            { "undo point and shadow radius",
                [](Document& d) {
                    // The undo point is saved before the radius changes, so the undo step brings
                    // back radius 4, and the cache must give that earlier result again.
                    d.saveUndo("Effects");
                    d.layers().layer(1).softShadow.radius = 9;
                } },
            { "undo", [](Document& d) { d.undo(); } },
            { "mask moves", [](Document& d) { d.layers().layer(3).x -= 7; } },
            { "shape moves", [&](Document& d) { d.layers().layer(4).x += 1 / scale; } },
            { "turned layer moves", [&](Document& d) { d.layers().layer(5).y += 2 / scale; } },
            { "pan",
                [&](Document&) {
                    // From here on only the 100 x 80 area at (40, 20) is composited.
                    part = { 40, 20, 100, 80 };
                } },
            { "background pixels",
                [](Document& d) {
                    imageAt(d, 0).bitmap.fillRect({ 0, 0, 50, 50 }, { 0, 0, 0, 255 });
                } },
        };
        for (const auto& [what, edit] : steps) {
            // Because the cached composite runs first, it sees each edit before any fresh result
            // of the new state exists.
            edit(*doc);
            CompositeOptions kept;
            kept.cache = &cache;
            const Bitmap got = composite(doc->layers(), part, scale, kept);
            // Without options the composite uses no cache, so it is the reference for this step.
            const Bitmap fresh = composite(doc->layers(), part, scale);
            EXPECT_TRUE(got.samePixels(fresh)) << what << " at " << scale;
        }
        // These counts show the matches came at least partly from kept work, not only from
        // compositing everything again.
        EXPECT_GT(cache.effectReuses(), 5u) << scale;
        EXPECT_GT(cache.belowReuses(), 0u) << scale;
        EXPECT_GT(cache.memoryBytes(), 0u);
    }
}

TEST(CompositeCache, StaysWithinItsBudget) {
    auto doc = effectsDocument();
    // The budget is compared below with memoryBytes after each composite, so it is in bytes.
    CompositeCache cache(20'000);
    CompositeOptions kept;
    kept.cache = &cache;
    for (int i = 0; i < 4; ++i) {
        // Each pass moves one layer and sets a new opacity on another, so kept entries go stale
        // and new ones compete for the small budget.
        doc->layers().layer(1).x += 1;
        doc->layers().layer(4).opacity = 0.5 + i * 0.1;
        const Bitmap got = composite(doc->layers(), Rect { 0, 0, 400, 300 }, 1.0, kept);
        EXPECT_TRUE(got.samePixels(composite(doc->layers(), Rect { 0, 0, 400, 300 }, 1.0)));
        EXPECT_LE(cache.memoryBytes(), 20'000u);
    }
}
