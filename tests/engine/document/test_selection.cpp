/*
 * Tests Selection, which keeps a level per pixel (255 selected, 0 not): rectangles combined
 * through New, Add, Subtract and Intersect with clipping to the canvas, ellipse and polygon
 * shapes, inverting, magic-wand fills by tolerance with or without contiguity, and feathering and
 * bordering. Each test works on its own Selection and checks it through bounds(), at() and
 * selectedCount, which counts pixels at 128 or above, so soft edges count once they are at least
 * half selected.
 */
#include "document/Selection.h"

#include <gtest/gtest.h>

using namespace ie;

namespace {

int selectedCount(const Selection& s) {
    int n = 0;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            n += s.at(x, y) >= 128;
    return n;
}

} // namespace

TEST(Selection, ModesCombineRectangles) {
    Selection s(20, 10);
    EXPECT_TRUE(s.isEmpty());
    // x from 2 to 7; adding x 6 to 11 gives 2 to 11 (width 10); subtracting 2 to 5 leaves 6 to 11;
    // intersecting with 10 to 19 leaves 10 to 11; the last intersection shares no pixel, so the
    // selection is empty.
    s.selectRect({ 2, 2, 6, 4 });
    EXPECT_EQ(s.bounds(), (Rect { 2, 2, 6, 4 }));
    s.selectRect({ 6, 2, 6, 4 }, SelectionMode::Add);
    EXPECT_EQ(s.bounds(), (Rect { 2, 2, 10, 4 }));
    s.selectRect({ 2, 2, 4, 4 }, SelectionMode::Subtract);
    EXPECT_EQ(s.bounds(), (Rect { 6, 2, 6, 4 }));
    s.selectRect({ 10, 0, 10, 10 }, SelectionMode::Intersect);
    EXPECT_EQ(s.bounds(), (Rect { 10, 2, 2, 4 }));
    s.selectRect({ 0, 0, 1, 1 }, SelectionMode::Intersect);
    EXPECT_TRUE(s.isEmpty());
    // Clipped to the canvas; new replaces.
    s.selectRect({ -5, -5, 8, 8 });
    EXPECT_EQ(s.bounds(), (Rect { 0, 0, 3, 3 }));
    s.selectRect({ 50, 50, 3, 3 });
    EXPECT_TRUE(s.isEmpty());
}

TEST(Selection, ShapesInvertAllAndClear) {
    Selection s(100, 100);
    s.selectEllipse({ 10, 10, 80, 80 });
    const int area = selectedCount(s);
    // A circle of radius 40 covers about 5027 pixels; (11, 11) lies in the corner of its bounding
    // box, outside the circle.
    EXPECT_NEAR(area, 3.14159 * 40 * 40, 80);
    EXPECT_EQ(s.at(50, 50), 255);
    EXPECT_EQ(s.at(11, 11), 0);
    s.invert();
    EXPECT_EQ(s.at(11, 11), 255);
    EXPECT_EQ(s.at(50, 50), 0);
    s.selectPolygon({ { 0, 0 }, { 100, 0 }, { 0, 100 } });
    // The right triangle covers half of the 100×100 canvas, and it replaces the inverted ellipse.
    EXPECT_NEAR(selectedCount(s), 5000, 120);
    s.selectAll();
    EXPECT_EQ(s.bounds(), (Rect { 0, 0, 100, 100 }));
    s.clear();
    EXPECT_TRUE(s.isEmpty());
}

TEST(Selection, MagicWandFollowsToleranceAndContiguity) {
    Bitmap img(30, 10, PixelFormat::Rgb24);
    img.fill({ 100, 100, 100, 255 });
    img.fillRect({ 10, 0, 2, 10 }, { 0, 0, 0, 255 }); // a wall
    img.fillRect({ 20, 0, 10, 10 }, { 120, 100, 100, 255 }); // 20 levels away behind the wall
    Selection s(30, 10);
    // At tolerance 0 the contiguous fill stops at the black wall, covering x 0 to 9.
    s.selectMagicWand(img, 0, 0, 0);
    EXPECT_EQ(s.bounds(), (Rect { 0, 0, 10, 10 }));
    // Without contiguity, tolerance 10 also takes the right part, whose red differs by 20 levels,
    // but not the wall; at tolerance 5 the right part is left out, so the bounds end at x 19.
    s.selectMagicWand(img, 0, 0, 10, SelectionMode::New, false);
    EXPECT_EQ(s.bounds(), (Rect { 0, 0, 30, 10 }));
    EXPECT_EQ(s.at(10, 5), 0);
    s.selectMagicWand(img, 0, 0, 5, SelectionMode::New, false);
    EXPECT_EQ(s.bounds(), (Rect { 0, 0, 20, 10 }));
}

TEST(Selection, MagicWandOnNoiseMatchesItsMaskAndBoundsInEveryFormat) {
    // A noisy picture gives ragged areas; the bounds the fill reports must be the mask's.
    Bitmap rgb(61, 37, PixelFormat::Rgb24);
    std::uint32_t state = 7;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x) {
            // A linear congruential generator whose top byte gives a repeatable noise value per
            // pixel.
            state = state * 1664525u + 1013904223u;
            const auto v = std::uint8_t(state >> 24);
            rgb.setPixel(x, y, { v, std::uint8_t(v / 2), 90, 255 });
        }
    Bitmap rgba = rgb;
    rgba.addAlphaPlane(255);
    for (const Bitmap* img : { &rgb, &rgba })
        for (int seed : { 0, 500, 1200, 2256 }) {
            // Seeds give pixels in row-major order: 0 is (0, 0) and 2256 is (60, 36), the
            // bottom-right corner.
            const int x = seed % 61, y = seed / 61;
            Selection wand(61, 37);
            wand.selectMagicWand(*img, x, y, 30);
            Selection rescanned(61, 37);
            // Rebuilding from the wand's own mask must give an equal selection, so the bounds the
            // fill reports agree with its mask; the seed pixel is always fully selected.
            rescanned.selectMask(wand.mask());
            EXPECT_TRUE(wand == rescanned) << x << "," << y;
            EXPECT_EQ(wand.at(x, y), 255);
        }
}

TEST(Selection, FeatherSoftensAndBorderKeepsABand) {
    Selection s(60, 60);
    s.selectRect({ 20, 20, 20, 20 });
    // After feathering by 6 the centre stays above 240, (18, 30) just outside gains some
    // selection, and (21, 30) just inside drops below 255.
    s.feather(6);
    EXPECT_GT(s.at(30, 30), 240);
    EXPECT_GT(s.at(18, 30), 0);
    EXPECT_LT(s.at(21, 30), 255);
    s.selectRect({ 20, 20, 20, 20 });
    // The border of 4 clears the interior and keeps a band that covers x 18 to 20 at the left edge
    // but not x 16.
    s.border(4);
    EXPECT_EQ(s.at(30, 30), 0);
    EXPECT_EQ(s.at(20, 30), 255);
    EXPECT_EQ(s.at(18, 30), 255);
    EXPECT_EQ(s.at(16, 30), 0);
}
