// Reduced levels, the frame reused on pans, the chessboard, and what the view paints.
#include "ViewFixture.h"

#include "layers/ImageLayer.h"
#include "support/TestImages.h"
#include "view/FrameRenderer.h"
#include "view/ReducedLevels.h"

#include <QTest>

namespace vst::test {

// halve reduces each 2x2 block to one pixel, so 3x2 becomes 2x1. For the first block, red is
// weighted by alpha: (100*255 + 200*255) / (2*255) = 150. The transparent pixels carry weight 0,
// so blue stays 0, and alpha is the plain mean (255+255+0+0)/4 = 127.5, rounded to 128.
TEST(ViewLevels, HalvingAveragesBlocksWeightedByAlpha) {
    ie::Bitmap b(3, 2, ie::PixelFormat::Rgb24);
    b.addAlphaPlane(255);
    b.setPixel(0, 0, { 100, 0, 0, 255 });
    b.setPixel(1, 0, { 200, 0, 0, 255 });
    b.setPixel(0, 1, { 0, 0, 250, 0 }); // transparent: its colour must not leak
    b.setPixel(1, 1, { 0, 0, 250, 0 });
    b.setPixel(2, 0, { 10, 20, 30, 255 });
    b.setPixel(2, 1, { 10, 20, 30, 255 });
    const ie::Bitmap h = ie::halve(b);
    ASSERT_EQ(h.width(), 2);
    ASSERT_EQ(h.height(), 1);
    const ie::Rgba p = h.pixel(0, 0);
    EXPECT_EQ(p.r, 150);
    EXPECT_EQ(p.b, 0);
    EXPECT_EQ(p.a, 128);
    EXPECT_EQ(h.pixel(1, 0).g, 20) << "the odd column pairs with itself";
}

// Level 1 is a quarter of the width (3000 to 750) and level 2 an eighth (375), and all levels
// together take at most a third of the photo's bytes.
TEST(ViewLevels, LevelsCostAtMostAThirdAndFollowEdits) {
    const ie::Bitmap photo = photoLike(3000, 2000);
    ie::ReducedLevels levels;
    levels.build(photo);
    ASSERT_GE(levels.count(), 2);
    EXPECT_LE(levels.memoryBytes() * 3, photo.memoryBytes());
    EXPECT_EQ(levels.level(1).width(), 750);
    EXPECT_EQ(levels.level(2).width(), 375);

    ie::Document doc(photo);
    ie::FrameRenderer r;
    // The last argument is a version number; each later call raises it so the renderer notices the
    // edits made in between.
    r.render(doc.layers(), 0.2, QRect(0, 0, 600, 400), 1);
    EXPECT_EQ(r.lastLevel(), 1) << "a quarter-size level serves 20 %";
    // Paint a white block into the layer: the levels follow it without a full rebuild.
    auto& bmp = static_cast<ie::ImageLayer&>(doc.layers().layer(0)).bitmap;
    // At zoom 0.2 with the view rect at the origin, view pixel (10, 10) falls inside this block,
    // so the level in use must already show the white.
    bmp.fillRect({ 0, 0, 400, 203 }, { 255, 255, 255, 255 });
    r.render(doc.layers(), 0.2, QRect(0, 0, 600, 400), 2);
    EXPECT_EQ(QColor(r.frame().pixel(10, 10)), QColor(Qt::white));
    // A block off the 4-pixel grid in the middle: only its columns are redone, at every level.
    bmp.fillRect({ 1001, 517, 333, 97 }, { 10, 200, 30, 255 });
    r.render(doc.layers(), 0.2, QRect(0, 0, 600, 400), 3);
    ie::ReducedLevels fresh;
    fresh.build(bmp);
    ie::LevelCache& cache = r.levels();
    for (int k = 1; k <= fresh.count(); ++k) {
        ie::LayerStack shown = cache.standIn(doc.layers(), k);
        const auto& level = static_cast<const ie::ImageLayer&>(shown.layer(0)).bitmap;
        EXPECT_TRUE(level.samePixels(fresh.level(k))) << k;
    }
}

TEST(ViewLevels, ALayerWithAnAlphaPlaneKeepsItsLevelsUntilItsPixelsChange) {
    ie::Document doc(withAlpha(photoLike(1200, 900)));
    ie::LevelCache cache;
    cache.sync(doc.layers());
    // Returns level 1 of the single image layer as the cache currently presents it.
    const auto level = [&] {
        const ie::LayerStack shown = cache.standIn(doc.layers(), 1);
        return static_cast<const ie::ImageLayer&>(shown.layer(0)).bitmap;
    };
    const ie::Bitmap before = level();
    cache.sync(doc.layers());
    // A sync without edits keeps the alpha plane's first strip shared with the earlier result
    // instead of rebuilding it.
    EXPECT_TRUE(level().alphaPlane().sharesStripWith(before.alphaPlane(), 0)) << "not rebuilt";
    auto& bmp = static_cast<ie::ImageLayer&>(doc.layers().layer(0)).bitmap;
    // Rows 896 to 899 are the image's last four rows, one quarter-size block, so they become row
    // 224 (896 / 4) of level 1.
    for (int y = 896; y < 900; ++y)
        std::fill_n(bmp.mutableAlphaLine(y), 1200, std::uint8_t(0));
    cache.sync(doc.layers());
    EXPECT_EQ(level().alphaLine(224)[0], 0) << "the edited rows are reduced again";
}

TEST(ViewFrame, APanRendersOnlyTheUncoveredPartAndMatchesAFreshRender) {
    ie::Document doc(withAlpha(photoLike(900, 700)));
    for (double zoom : { 0.3, 1.0, 2.5 }) {
        ie::FrameRenderer panned, fresh;
        // The second call pans by (100, 40) and reuses the first frame; at three zooms the result
        // must equal a renderer that never saw the first rect.
        panned.render(doc.layers(), zoom, QRect(10, 20, 300, 200), 1);
        panned.render(doc.layers(), zoom, QRect(110, 60, 300, 200), 1);
        fresh.render(doc.layers(), zoom, QRect(110, 60, 300, 200), 1);
        EXPECT_EQ(panned.frame(), fresh.frame()) << zoom;
    }
}

// The moved layer has a soft shadow and an inner glow, so each step also redraws its effects.
TEST(ViewFrame, ALayerWithEffectsDraggedAndFadedDrawsAsAFreshFrame) {
    ie::Document doc(photoLike(1200, 900));
    auto layer = std::make_unique<ie::ImageLayer>(withAlpha(photoLike(800, 600)));
    layer->x = 100, layer->y = 80;
    layer->softShadow = { true, 10, 10, 10, 100, { 0, 0, 0 } };
    layer->innerGlow = { true, 10, 0, 0, 100, { 255, 255, 0 } };
    ie::Layer& moved = *layer;
    doc.layers().add(std::move(layer));
    for (double zoom : { 0.2, 1.0 }) {
        ie::FrameRenderer kept;
        const QRect rect(0, 0, 400, 300);
        std::uint64_t version = 1;
        for (int step = 0; step < 6; ++step) {
            // Steps 0 to 2 move the layer by one view pixel; steps 3 to 5 set opacity to 0.7, 0.6
            // and 0.5.
            if (step < 3)
                moved.x += 1 / zoom; // one view pixel, as a drag moves it
            else
                moved.opacity = 1 - step * 0.1;
            kept.render(doc.layers(), zoom, rect, ++version);
            ie::FrameRenderer fresh;
            fresh.render(doc.layers(), zoom, rect, version);
            EXPECT_EQ(kept.frame(), fresh.frame()) << zoom << " step " << step;
        }
        // After the six steps, the composites must report at least three effect reuses.
        EXPECT_GE(kept.composites().effectReuses(), 3u) << zoom;
    }
}

TEST(ViewFrame, TransparencyShowsTheChessboard) {
    ie::Bitmap clear(64, 64, ie::PixelFormat::Rgba32);
    clear.fill({ 0, 0, 0, 0 });
    ie::Document doc(clear);
    ie::FrameRenderer r;
    r.render(doc.layers(), 1, QRect(0, 0, 64, 64), 1);
    // Pixel (1, 1) and the one diagonally across a cell are light (red 255), while the cell beside
    // it is darker (red 204).
    const int cell = ie::FrameRenderer::kChessCell;
    EXPECT_EQ(qRed(r.frame().pixel(1, 1)), 255);
    EXPECT_EQ(qRed(r.frame().pixel(cell + 1, 1)), 204);
    EXPECT_EQ(qRed(r.frame().pixel(cell + 1, cell + 1)), 255);
}

TEST(ViewFrame, TheZoomFilterRedrawsCloseToThePlainFrame) {
    ie::Document doc(photoLike(1200, 900));
    ie::FrameRenderer r;
    r.render(doc.layers(), 0.37, QRect(0, 0, 400, 300), 1);
    const QImage plain = r.frame();
    // Filter 0 returns false and leaves the frame plain; Lanczos3 must change the frame while
    // keeping the mean absolute green difference over the sampled grid below 12.
    EXPECT_FALSE(r.refine(doc.layers(), 0)) << "filter None draws plain";
    ASSERT_TRUE(r.refine(doc.layers(), int(ie::ResampleFilter::Lanczos3)));
    EXPECT_TRUE(r.isRefined());
    EXPECT_NE(plain, r.frame());
    double err = 0;
    for (int y = 10; y < 290; y += 7)
        for (int x = 10; x < 390; x += 7)
            err += std::abs(qGreen(plain.pixel(x, y)) - qGreen(r.frame().pixel(x, y)));
    EXPECT_LT(err / (40.0 * 54), 12);
}

using ViewPaint = ViewFixture;

TEST_F(ViewPaint, PaintsTheCompositeCentredOnTheBackgroundColour) {
    view->setBackgroundColor(QColor(10, 20, 30));
    // Pixel (2, 2) lies outside the centred composite, so it shows the background colour.
    const QImage shot = view->viewport()->grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(2, 2)), QColor(10, 20, 30));
    // at maps a canvas point to the viewport position where the red content is painted.
    const QPoint red = at(100, 80);
    EXPECT_EQ(QColor(shot.pixel(red)), QColor(200, 30, 30));
    int changed = 0;
    QObject::connect(view.get(), &ie::ImageView::imageChanged, [&] { ++changed; });
    layer(1).visible = false;
    view->update();
    // Hiding the layer and calling update emits imageChanged once.
    EXPECT_EQ(changed, 1);
    const QImage after = view->viewport()->grab().toImage();
    EXPECT_NE(QColor(after.pixel(red)), QColor(200, 30, 30));
}

} // namespace vst::test

namespace vst::test {

TEST(ViewFirstFrame, ShowsTheDocumentBeforeItsLevelsAndBuildsThemWhenIdle) {
    ie::Document doc(photoLike(1600, 1200));
    ie::ImageView view;
    view.resize(420, 340);
    view.setDocument(&doc);
    view.setZoom(20);
    view.show();
    view.viewport()->grab();
    // The first grab renders at full size (level 0) instead of waiting for the reduced levels to
    // be built.
    EXPECT_EQ(view.renderer().lastLevel(), 0) << "the first frame doesn't wait for the levels";
    QTest::qWait(20);
    // After 20 ms idle the level building has finished, so the next zoom change is served from
    // level 1.
    EXPECT_FALSE(view.renderer().levels().hasPending());
    view.setZoom(21);
    view.viewport()->grab();
    EXPECT_EQ(view.renderer().lastLevel(), 1);
}

} // namespace vst::test
