// Projective warps: the homography's corners, identity warps, a tilted rectangle straightened
// back, and a mesh warp that moves only what its grid moves.
#include "imaging/Error.h"
#include "proc/geometry/ProjectiveWarp.h"
#include "support/TestImages.h"

#include <gtest/gtest.h>

using namespace ie::proc;
using vst::test::maxRgbaDiff;
using vst::test::noise;

namespace {

// Applies a row-major 3x3 homography with projective division by w = h[6]x + h[7]y + h[8]. The
// identity gives w = 1 and returns the point unchanged.
PointD apply(const Homography& h, PointD p) {
    const double w = h[6] * p.x + h[7] * p.y + h[8];
    return { (h[0] * p.x + h[1] * p.y + h[2]) / w, (h[3] * p.x + h[4] * p.y + h[5]) / w };
}

} // namespace

TEST(Perspective, HomographyTakesEachCornerToItsPlace) {
    const std::array<PointD, 4> from { PointD { 0, 0 }, { 100, 0 }, { 100, 50 }, { 0, 50 } };
    const std::array<PointD, 4> to { PointD { 10, 5 }, { 120, 20 }, { 90, 80 }, { 5, 60 } };
    // The matrix is solved from four point pairs, and each source corner must land on its target
    // within 1e-9.
    const Homography h = homography(from, to);
    for (int i = 0; i < 4; ++i) {
        const PointD p = apply(h, from[std::size_t(i)]);
        EXPECT_NEAR(p.x, to[std::size_t(i)].x, 1e-9);
        EXPECT_NEAR(p.y, to[std::size_t(i)].y, 1e-9);
    }
    // Three of these targets, (0,0), (1,1) and (2,2), lie on one line, so no homography exists and
    // Error is thrown.
    const std::array<PointD, 4> line { PointD { 0, 0 }, { 1, 1 }, { 2, 2 }, { 0, 5 } };
    EXPECT_THROW(homography(from, line), ie::Error);
}

TEST(Perspective, IdentityWarpsKeepEveryPixel) {
    for (ie::PixelFormat f :
        { ie::PixelFormat::Rgb24, ie::PixelFormat::Rgba32, ie::PixelFormat::Gray8 }) {
        const ie::Bitmap src = noise(37, 23, f);
        const Homography id { 1, 0, 0, 0, 1, 0, 0, 0, 1 };
        // With the identity and the same output size, both interpolations must reproduce every
        // pixel exactly in all three formats.
        EXPECT_EQ(maxRgbaDiff(
                      warpPerspective(src, id, 37, 23, Interpolation::Bilinear, ie::Rgba {}), src),
            0);
        EXPECT_EQ(
            maxRgbaDiff(warpPerspective(src, id, 37, 23, Interpolation::Bicubic, ie::Rgba {}), src),
            0);
        // The grid points run x = 5, 15, 25 and y = 3, 11, 19. That evenly spans the rectangle
        // {5,3,20,16}, so the mesh is the rectangle's own undistorted grid, and at most 1 of error
        // is allowed.
        std::vector<PointD> grid;
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
                grid.push_back({ 5 + 10.0 * i, 3 + 8.0 * j });
        EXPECT_LE(maxRgbaDiff(meshWarp(src, { 5, 3, 20, 16 }, 3, 3, grid), src), 1);
    }
}

TEST(Perspective, ATiltedRectangleComesBackUpright) {
    // Left half red, right half blue, drawn tilted onto a white canvas.
    ie::Bitmap upright(200, 100, ie::PixelFormat::Rgb24);
    upright.fill({ 220, 20, 20, 255 });
    upright.fillRect({ 100, 0, 100, 100 }, { 20, 20, 220, 255 });
    const std::array<PointD, 4> rect { PointD { 0, 0 }, { 200, 0 }, { 200, 100 }, { 0, 100 } };
    const std::array<PointD, 4> tilted { PointD { 60, 40 }, { 330, 70 }, { 300, 250 },
        { 40, 200 } };
    // The matrix maps tilted canvas corners to upright corners, so warpPerspective takes a map
    // from output to source positions. Canvas pixels whose source falls outside the image get the
    // white background, as at (5,5).
    const ie::Bitmap canvas = warpPerspective(upright, homography(tilted, rect), 400, 300,
        Interpolation::Bilinear, ie::Rgba { 255, 255, 255, 255 });
    EXPECT_EQ(canvas.pixel(5, 5), (ie::Rgba { 255, 255, 255, 255 }));

    // The expected 268 x 172 matches the mean lengths of the quad's opposite sides: top 271.7 and
    // bottom 264.8, left 161.2 and right 182.5.
    const ie::Bitmap straight = straightenQuad(canvas, tilted);
    EXPECT_NEAR(straight.width(), 268, 3);
    EXPECT_NEAR(straight.height(), 172, 3);
    const ie::Rgba left = straight.pixel(straight.width() / 4, straight.height() / 2);
    const ie::Rgba right = straight.pixel(3 * straight.width() / 4, straight.height() / 2);
    EXPECT_GT(left.r, 200);
    EXPECT_LT(left.b, 40);
    EXPECT_GT(right.b, 200);
    EXPECT_LT(right.r, 40);
    // The seam runs straight down the middle: upright, not tilted.
    for (int y = 10; y < straight.height() - 10; y += 10) {
        EXPECT_GT(straight.pixel(straight.width() / 2 - 4, y).r, 150) << y;
        EXPECT_GT(straight.pixel(straight.width() / 2 + 4, y).b, 150) << y;
    }
}
