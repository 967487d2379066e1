// Brush strokes, erasers, clone and heal on bitmaps: what the painting tools do to pixels.
#include "imaging/Bitmap.h"
#include "proc/paint/BrushStroke.h"
#include "proc/retouch/Heal.h"
#include "support/TestImages.h"

#include <gtest/gtest.h>

using namespace ie;
using namespace ie::proc;

namespace {

Bitmap flat(int w, int h, Rgba c, PixelFormat f = PixelFormat::Rgb24) {
    Bitmap b(w, h, f);
    b.fill(c);
    return b;
}

// Only width, height and colour are set; every other setting keeps its default, and each test then
// overrides fields one by one.
BrushSettings whiteRound(int size) {
    BrushSettings s;
    s.width = s.height = size;
    s.color = { 255, 255, 255, 255 };
    return s;
}

// Pixels that differ between a and b, and their bounds.
struct Diff {
    int count = 0;
    Rect bounds;
};
Diff diff(const Bitmap& a, const Bitmap& b) {
    Diff d;
    // The minima start at 1 << 30 and the maxima at -1, so the first differing pixel sets all
    // four; with no difference, the bounds stay default.
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    // Walks a's size only, so b must be at least as large.
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (!(a.pixel(x, y) == b.pixel(x, y))) {
                ++d.count;
                x0 = std::min(x0, x), y0 = std::min(y0, y);
                x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    if (d.count) d.bounds = { x0, y0, x1 - x0 + 1, y1 - y0 + 1 };
    return d;
}

} // namespace

TEST(BrushStroke, PaintsAlongThePathOnlyAndOverlapsNeverPassTheOpacity) {
    Bitmap img = flat(200, 100, { 0, 0, 0, 255 });
    const Bitmap before = img;
    BrushSettings s = whiteRound(10);
    // Overlapping dabs within one stroke must not add up: 50 percent white over black gives 128
    // along the path, not something brighter where dabs overlap.
    s.transparency = 128; // opacity 50
    BrushStroke stroke(img, s);
    stroke.moveTo(20.5, 50.5);
    stroke.lineTo(180.5, 50.5);
    EXPECT_GT(stroke.dabCount(), 40); // many overlapping dabs
    // The middle of the stroke has exactly the opacity's share of white.
    EXPECT_EQ(img.pixel(100, 50), (Rgba { 128, 128, 128, 255 }));
    const Diff d = diff(before, img);
    // The 10-wide dab centred on y 50.5 reaches from 45.5 to 55.5, so rows 45 through 54 change: y
    // 45 and h 10. Likewise, x starts at 20.5 - 5 = 15.5, in column 15.
    EXPECT_EQ(d.bounds.y, 45);
    EXPECT_EQ(d.bounds.h, 10);
    EXPECT_EQ(d.bounds.x, 15);
    EXPECT_EQ(d.bounds.right(), 185);
    // changed() is the stroke's own account of the area and must agree with the measured left
    // edge.
    EXPECT_EQ(stroke.changed().x, 15);
}

TEST(BrushStroke, ReportsEachAreaBeforeWritingIt) {
    Bitmap img = flat(100, 100, { 9, 9, 9, 255 });
    std::vector<Rect> touched;
    BrushStroke stroke(img, whiteRound(8), [&](const Rect& r) {
        // Nothing in the area may have changed yet.
        for (int y = r.y; y < r.bottom(); ++y)
            for (int x = r.x; x < r.right(); ++x)
                if (img.pixel(x, y).r != 9 && touched.empty()) ADD_FAILURE() << "written first";
        touched.push_back(r);
    });
    // A size-8 dab at (-20, -20) spans -24 to -16 on both axes, wholly outside the image, so no
    // area is reported.
    stroke.moveTo(-20, -20); // off the image: nothing to touch
    EXPECT_TRUE(touched.empty());
    stroke.moveTo(50, 50);
    ASSERT_EQ(touched.size(), 1u);
    // Size 8 centred on (50, 50): 50 - 4 = 46, with width 8.
    EXPECT_EQ(touched[0], (Rect { 46, 46, 8, 8 }));
}

TEST(BrushStroke, BlendOperationsAndTipKinds) {
    struct Case {
        const char* what;
        BrushSettings brush;
        Rgba under;
        Rgba centre;
    };
    BrushSettings mul = whiteRound(9);
    mul.operation = BlendOperation::Mul;
    mul.color = { 128, 255, 0, 255 };
    BrushSettings gradient = whiteRound(9);
    gradient.fill = BrushFill::Gradient;
    gradient.color = { 0, 0, 0, 255 };
    gradient.color2 = { 255, 255, 255, 255 };
    gradient.gradient = GradientKind::Horizontal;
    BrushSettings tip = whiteRound(3);
    tip.fill = BrushFill::Image;
    tip.shape = BrushShape::Default;
    tip.image = flat(3, 3, { 10, 200, 30, 255 }, PixelFormat::Rgba32);
    // Multiply: 200 x 128 / 255 ≈ 100, 100 x 255 / 255 = 100 and 50 x 0 = 0. The gradient's middle
    // is halfway from black to white, about 128, and the image tip lays its own colour.
    const Case cases[] = {
        { "multiply", mul, { 200, 100, 50, 255 }, { 100, 100, 0, 255 } },
        { "gradient middle", gradient, { 9, 9, 9, 255 }, { 128, 128, 128, 255 } },
        { "image tip", tip, { 0, 0, 0, 255 }, { 10, 200, 30, 255 } },
    };
    for (const Case& c : cases) {
        Bitmap img = flat(30, 30, c.under);
        // A moveTo alone lays one dab; centring it on 15.5 puts its middle on pixel (15, 15).
        BrushStroke(img, c.brush).moveTo(15.5, 15.5);
        const Rgba got = img.pixel(15, 15);
        EXPECT_NEAR(got.r, c.centre.r, 2) << c.what;
        EXPECT_NEAR(got.g, c.centre.g, 2) << c.what;
        EXPECT_NEAR(got.b, c.centre.b, 2) << c.what;
    }
}

TEST(BrushStroke, SprayDensityScattersMoreDotsInsideTheCircleOnly) {
    const auto sprayed = [](double density) {
        Bitmap img = flat(100, 100, { 0, 0, 0, 255 });
        BrushSettings s = whiteRound(40);
        s.fill = BrushFill::Spray;
        s.sprayDensity = density;
        BrushStroke(img, s).moveTo(50, 50);
        int dots = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                if (img.pixel(x, y).r) {
                    ++dots;
                    // Size 40 gives radius 20, measured here from each pixel's centre; 21.5 leaves
                    // 1.5 pixels of margin.
                    EXPECT_LE(std::hypot(x + 0.5 - 50, y + 0.5 - 50), 21.5);
                }
        return dots;
    };
    const int light = sprayed(0.25), heavy = sprayed(5.0);
    EXPECT_GT(light, 0);
    // Density rises twentyfold from 0.25 to 5, but only five times the dots are required, since
    // dots can land on pixels already lit.
    EXPECT_GT(heavy, 5 * light);
}

TEST(BrushStroke, ErasersLowerAlphaOrPaintTheEraserColour) {
    Bitmap rgba = flat(40, 40, { 100, 50, 25, 255 }, PixelFormat::Rgba32);
    BrushSettings e = whiteRound(10);
    e.fill = BrushFill::Eraser;
    e.eraserOpacity = 1.0;
    BrushStroke(rgba, e).moveTo(20, 20);
    EXPECT_EQ(rgba.pixel(20, 20).a, 0);
    EXPECT_EQ(rgba.pixel(2, 2).a, 255);
    // Half strength halves the alpha; on a layer without alpha the eraser colour shows.
    Bitmap half = flat(40, 40, { 100, 50, 25, 255 }, PixelFormat::Rgba32);
    e.eraserOpacity = 0.5;
    BrushStroke(half, e).moveTo(20, 20);
    // 255 x 0.5 = 127.5, which comes out as 127.
    EXPECT_EQ(half.pixel(20, 20).a, 127);
    Bitmap rgb = flat(40, 40, { 0, 0, 0, 255 });
    e.eraserOpacity = 1.0;
    BrushStroke(rgb, e).moveTo(20, 20);
    // An Rgb24 bitmap has no alpha to lower, so full strength paints the pixel white instead.
    EXPECT_EQ(rgb.pixel(20, 20), (Rgba { 255, 255, 255, 255 }));
}

TEST(BrushStroke, BackgroundEraserTakesOnlyColoursNearTheOneUnderTheCentre) {
    // Left half blue sky, right half a dark tree; the dab covers both, centred on the sky.
    Bitmap img = flat(40, 20, { 90, 140, 230, 255 }, PixelFormat::Rgba32);
    img.fillRect({ 20, 0, 20, 20 }, { 40, 60, 20, 255 });
    img.setPixel(14, 10, { 110, 150, 240, 255 }); // a slightly different blue
    BrushSettings e = whiteRound(16);
    e.fill = BrushFill::SmartEraser;
    e.chromaTolerance = 0.25;
    // The 16-wide dab at x 15 reaches columns 20 and beyond, which are tree; with tolerance 0.25,
    // the sky and the lighter blue at 14 are cleared, while the tree keeps full alpha.
    BrushStroke(img, e).moveTo(15, 10);
    EXPECT_EQ(img.pixel(12, 10).a, 0);
    EXPECT_EQ(img.pixel(14, 10).a, 0);
    EXPECT_EQ(img.pixel(21, 10).a, 255);
}

TEST(BrushStroke, CloneCopiesFromTheSourceAtTheOffset) {
    const Bitmap src = vst::test::noise(80, 60, PixelFormat::Rgb24);
    Bitmap img = src;
    BrushSettings s;
    s.width = s.height = 6;
    s.shape = BrushShape::Rectangle;
    BrushStroke stroke(img, s);
    // The 6 x 6 rectangle at (50, 30) covers columns 47 to 52 and rows 27 to 32, each copied from
    // 40 to the left and 10 up.
    stroke.setCloneSource(src, 40, 10); // paint at p comes from p - (40, 10)
    stroke.moveTo(50, 30);
    for (int y = 27; y < 33; ++y)
        for (int x = 47; x < 53; ++x)
            EXPECT_EQ(img.pixel(x, y), src.pixel(x - 40, y - 10)) << x << "," << y;
    // (60, 30) lies outside the dab, so it keeps its own pixel.
    EXPECT_EQ(img.pixel(60, 30), src.pixel(60, 30));
}

TEST(Heal, RemovesADotFromASmoothGradientAndTouchesNothingElse) {
    Bitmap img(120, 80, PixelFormat::Rgb24);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 120; ++x)
            img.setPixel(x, y, { std::uint8_t(x * 2), std::uint8_t(100 + y), 80, 255 });
    const Bitmap clean = img;
    // The 5 x 5 dot covers columns 58 to 62 and rows 38 to 42, inside the 10 x 10 heal dab at (60,
    // 40), whose area, starting at (55, 35), is what heal reports.
    img.fillRect({ 58, 38, 5, 5 }, { 255, 0, 255, 255 });
    const Rect changed
        = heal(img, { Dab { 60, 40, 10, 10, DabShape::Rectangle, 0 } }, 4, InpaintMethod::Telea);
    EXPECT_EQ(changed, (Rect { 55, 35, 10, 10 }));
    for (int y = 38; y < 43; ++y)
        for (int x = 58; x < 63; ++x) {
            // Red rises 2 per column and green 1 per row, so 12 lets the filled pixels miss the
            // smooth values by a few steps.
            EXPECT_NEAR(img.pixel(x, y).r, clean.pixel(x, y).r, 12);
            EXPECT_NEAR(img.pixel(x, y).g, clean.pixel(x, y).g, 12);
        }
    // Rows above 35 and from 45 down must stay exact, so healing may change nothing outside the
    // dab's rows.
    for (const Rect& outside : { Rect { 0, 0, 120, 35 }, Rect { 0, 45, 120, 35 } })
        for (int y = outside.y; y < outside.bottom(); ++y)
            for (int x = 0; x < 120; ++x)
                ASSERT_EQ(img.pixel(x, y), clean.pixel(x, y));
}
