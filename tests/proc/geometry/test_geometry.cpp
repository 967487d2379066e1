// Tests of flips, resize, canvas size, crops, rounded corners and colour modes.
#include "imaging/Error.h"
#include "proc/geometry/Canvas.h"
#include "proc/geometry/ColorMode.h"
#include "proc/geometry/Crop.h"
#include "proc/geometry/Flip.h"
#include "proc/geometry/Resize.h"
#include "proc/geometry/RoundCorners.h"
#include "support/TestImages.h"

#include <gtest/gtest.h>

using namespace ie;

// Each size, including a one-pixel-wide and a one-pixel-high strip, is flipped both ways. One flip
// must move the far corner to (0,0), and a second flip must restore every pixel.
TEST(Flip, TwiceIsIdentityAndMovesPixels) {
    for (auto [w, h] : { std::pair { 5, 3 }, std::pair { 1, 6 }, std::pair { 6, 1 } }) {
        const Bitmap src = vst::test::withAlpha(vst::test::noise(w, h, PixelFormat::Rgb24));
        for (auto d : { proc::FlipDirection::Horizontal, proc::FlipDirection::Vertical }) {
            Bitmap b = src;
            proc::flip(b, d);
            const bool hor = d == proc::FlipDirection::Horizontal;
            // A horizontal flip takes (0,0) from column w-1 of row 0, and a vertical one takes it
            // from row h-1 of column 0. For example, the 5x3 image under a horizontal flip takes
            // it from (4,0).
            EXPECT_EQ(b.pixel(0, 0), src.pixel(hor ? w - 1 : 0, hor ? 0 : h - 1));
            proc::flip(b, d);
            EXPECT_TRUE(b.samePixels(src));
        }
    }
}

TEST(Resize, ScalesAndRefusesBadSizes) {
    Bitmap src = vst::test::photoLike(40, 30);
    src.setDpi(300, 300);
    // Halving 40x30 to 20x15 must carry the source's 300 DPI into the result unchanged.
    const Bitmap r = proc::resize(src, 20, 15, ResampleFilter::Lanczos3);
    EXPECT_EQ(r.width(), 20);
    EXPECT_EQ(r.height(), 15);
    EXPECT_EQ(r.dpiX(), 300);
    // A zero width is refused with Error, and so is a filter made from a raw integer, so resize
    // checks both its size and its filter arguments.
    EXPECT_THROW(proc::resize(src, 0, 10, ResampleFilter::Lanczos3), Error);
    EXPECT_THROW(proc::resize(src, 10, 10, ResampleFilter(19)), Error);
    // scaledSide takes a side and a percentage. 4000 at 25 gives 1000, and 5 at 50 gives 2.5,
    // which becomes 2. 3 at 1 gives 0.03 yet yields 1, so the side does not drop to zero here.
    EXPECT_EQ(proc::scaledSide(4000, 25), 1000);
    EXPECT_EQ(proc::scaledSide(5, 50), 2); // 2.5 rounds to even
    EXPECT_EQ(proc::scaledSide(3, 1), 1);
}

TEST(Canvas, AddsFilledOrClearMarginsAndCuts) {
    const Bitmap src = vst::test::noise(4, 3, PixelFormat::Rgb24);
    // The margins are left, top, right and bottom: the width 4+2+0 gives 6, and the height 3+1+3
    // gives 7. So source (0,0) lands at (2,1), and source (3,2) lands at (5,3).
    const Bitmap grown = proc::resizeCanvas(src, { 2, 1, 0, 3 }, Rgba { 9, 8, 7, 255 });
    EXPECT_EQ(grown.width(), 6);
    EXPECT_EQ(grown.height(), 7);
    // With a fill colour the result stays without alpha, and the margin pixels take that exact
    // colour.
    EXPECT_FALSE(grown.hasAlpha());
    EXPECT_EQ(grown.pixel(0, 0), (Rgba { 9, 8, 7, 255 }));
    EXPECT_EQ(grown.pixel(2, 1), src.pixel(0, 0));
    EXPECT_EQ(grown.pixel(5, 3), src.pixel(3, 2));
    // With no fill colour the added column is transparent (alpha 0), and the source is shifted one
    // column right.
    const Bitmap clear = proc::resizeCanvas(src, { 1, 0, 0, 0 }, std::nullopt);
    EXPECT_EQ(clear.pixel(0, 0).a, 0);
    EXPECT_EQ(clear.pixel(1, 0), src.pixel(0, 0));
    // Negative margins cut instead of adding: one column off each side and one row off the top.
    // That leaves a width of 4-1-1 = 2, with source (1,1) as the new origin.
    const Bitmap cut = proc::resizeCanvas(src, { -1, -1, -1, 0 }, Rgba {});
    EXPECT_EQ(cut.width(), 2);
    EXPECT_EQ(cut.pixel(0, 0), src.pixel(1, 1));
    // Cutting two columns from each side of a 4-wide image leaves no width, which throws.
    EXPECT_THROW(proc::resizeCanvas(src, { -2, 0, -2, 0 }, Rgba {}), Error);
}

TEST(Crop, ToRectSelectionAndOpaquePart) {
    const Bitmap src = vst::test::noise(8, 6, PixelFormat::Rgb24);
    // The rectangle is x, y, w, h, so the crop's origin is source (2,1). A rectangle wholly
    // outside the 8x6 image throws.
    EXPECT_EQ(proc::cropTo(src, { 2, 1, 3, 2 }).pixel(0, 0), src.pixel(2, 1));
    EXPECT_THROW(proc::cropTo(src, { 20, 20, 3, 3 }), Error);

    Selection sel(8, 6);
    sel.selectEllipse({ 2, 1, 5, 4 });
    // The crop covers the selection's bounds, and the selection's values become the alpha channel.
    // At the corner of the bounds, outside the ellipse, the alpha equals the selection's own value
    // there.
    const Bitmap c = proc::cropToSelection(src, sel);
    EXPECT_EQ(c.width(), sel.bounds().w);
    ASSERT_TRUE(c.hasAlpha());
    EXPECT_EQ(c.pixel(0, 0).a, sel.at(sel.bounds().x, sel.bounds().y)); // corner outside
    const int cx = sel.bounds().w / 2, cy = sel.bounds().h / 2;
    EXPECT_EQ(c.pixel(cx, cy).a, 255);
    EXPECT_EQ(c.pixel(cx, cy).r, src.pixel(sel.bounds().x + cx, sel.bounds().y + cy).r);
    // An empty selection has nothing to crop to and throws.
    EXPECT_THROW(proc::cropToSelection(src, Selection(8, 6)), Error);

    Bitmap clear(7, 5, PixelFormat::Rgba32);
    clear.fill({ 0, 0, 0, 0 });
    EXPECT_TRUE(proc::cropTransparentBorder(clear).samePixels(clear)); // nothing to keep
    clear.setPixel(2, 1, { 1, 2, 3, 255 });
    clear.setPixel(4, 3, { 1, 2, 3, 10 });
    // Any alpha above 0 counts, so the faint pixel at (4,3) widens the bounds. From (2,1) to (4,3)
    // inclusive gives 3 x 3.
    EXPECT_EQ(proc::opaqueBounds(clear), (Rect { 2, 1, 3, 3 }));
    EXPECT_EQ(proc::cropTransparentBorder(clear).pixel(0, 0), (Rgba { 1, 2, 3, 255 }));
    EXPECT_EQ(proc::opaqueBounds(src), src.rect()); // no alpha: nothing is transparent
}

// With the arguments 8 and 4, an Rgb24 bitmap gains an alpha plane whose four corner pixels are
// cleared.
TEST(RoundCorners, ClearsCornersOnly) {
    Bitmap b(40, 20, PixelFormat::Rgb24);
    b.fill({ 50, 60, 70, 255 });
    proc::roundCorners(b, 8, 4);
    ASSERT_TRUE(b.hasAlphaPlane());
    for (auto [x, y] :
        { std::pair { 0, 0 }, std::pair { 39, 0 }, std::pair { 0, 19 }, std::pair { 39, 19 } })
        EXPECT_EQ(b.pixel(x, y).a, 0) << x << "," << y;
    // The middles of the top edge and the left edge, and the centre, stay fully opaque, so only
    // the corners change.
    EXPECT_EQ(b.pixel(20, 0).a, 255);
    EXPECT_EQ(b.pixel(0, 10).a, 255);
    EXPECT_EQ(b.pixel(20, 10).a, 255);
    // In row 1 of the first eight columns at least one pixel is partly transparent, so the curve
    // is antialiased rather than hard.
    int soft = 0;
    for (int x = 0; x < 8; ++x)
        soft += b.pixel(x, 1).a > 0 && b.pixel(x, 1).a < 255;
    EXPECT_GT(soft, 0);
    Bitmap same = vst::test::noise(5, 5, PixelFormat::Gray8);
    const Bitmap before = same;
    // A first argument of 0 leaves the Gray8 bitmap pixel for pixel as it was.
    proc::roundCorners(same, 0, 3);
    EXPECT_TRUE(same.samePixels(before));
}

TEST(ColorMode, GreyOfEveryRowWidthIsTheLumaOfEachPixel) {
    // Wide rows go sixteen pixels at a time and the rest one by one: both must agree with lumaOf.
    for (int w : { 1, 17, 18, 19, 34, 53 }) {
        // The widths cover one lone pixel, 16+1, 16+2 and 16+3, two full runs plus 2, and three
        // runs plus 5. The seed differs per width.
        Bitmap src = vst::test::noise(w, 3, PixelFormat::Rgb24, unsigned(w));
        // Row 2 alternates white and pure green, giving extreme channel values on every width next
        // to the two noise rows.
        for (int x = 0; x < w; ++x)
            src.setPixel(x, 2, x % 2 ? Rgba { 255, 255, 255, 255 } : Rgba { 0, 255, 0, 255 });
        const Bitmap g = proc::toGray(src);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < w; ++x) {
                const Rgba c = src.pixel(x, y);
                // The Gray8 result is read straight from its scanline bytes, one byte per pixel.
                ASSERT_EQ(g.scanline(y)[x], lumaOf(c.r, c.g, c.b)) << w << ": " << x << "," << y;
            }
    }
}

TEST(ColorMode, ConvertsBetweenModes) {
    Bitmap src(2, 1, PixelFormat::Rgb24);
    src.setPixel(0, 0, { 255, 0, 0, 255 });
    src.setPixel(1, 0, { 0, 0, 255, 255 });
    const Bitmap g = proc::toGray(src);
    EXPECT_EQ(g.pixelFormat(), PixelFormat::Gray8);
    EXPECT_EQ(g.scanline(0)[0], lumaOf(255, 0, 0));
    // Two palette entries are enough to hold pure red and pure blue exactly. One entry is refused.
    const Bitmap p = proc::toPalette8(src, 2);
    EXPECT_EQ(p.pixelFormat(), PixelFormat::Palette8);
    EXPECT_EQ(p.pixel(1, 0), (Rgba { 0, 0, 255, 255 }));
    const Bitmap k = proc::toCmyk(src);
    EXPECT_EQ(k.pixelFormat(), PixelFormat::Cmyk32);
    // Pure red and pure blue survive the CMYK round trip without any change.
    EXPECT_TRUE(proc::fromCmyk(k).samePixels(src));
    EXPECT_THROW(proc::fromCmyk(src), Error);
    EXPECT_THROW(proc::toPalette8(src, 1), Error);
    // Grey converted back to RGB carries the luma in each channel, checked here on green.
    EXPECT_EQ(proc::toRgb24(g).pixel(0, 0).g, lumaOf(255, 0, 0));
    EXPECT_EQ(proc::changeMode(src, PixelFormat::Gray8).pixelFormat(), PixelFormat::Gray8);
}
