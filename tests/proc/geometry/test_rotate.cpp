// Tests of free rotation and rotate-and-crop: identities, exact quarter turns, direction,
// backgrounds, transparency, odd sizes and formats.
#include "imaging/BitmapOps.h"
#include "imaging/Error.h"
#include "proc/geometry/Rotate.h"
#include "proc/geometry/RotateTaps.h"
#include "support/TestImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <type_traits>
#include <vector>

using namespace ie;
using ie::proc::Interpolation;
using ie::proc::RotateOptions;

namespace {

Bitmap flat(int w, int h, PixelFormat f, Rgba c) {
    Bitmap b(w, h, f);
    b.fill(c);
    return b;
}

} // namespace

// Every pair of the three weight sets is run through both samplers, with four and then three
// channels, and the bytes must be equal.
TEST(RotateTaps, FastSumsEqualThePlainOnesAndClampAtBothEnds) {
    // Weight sets of the kind the bicubic table holds: summing to 2048, lobes below zero.
    const int weights[][4]
        = { { 0, 2048, 0, 0 }, { -150, 1200, 1100, -102 }, { -40, 600, 1600, -112 } };
    // The channel count arrives as an integral_constant, so C is a compile-time value usable as a
    // template argument and an array size.
    auto check = [&](auto channels, const std::uint8_t* const* rows) {
        constexpr int C = decltype(channels)::value;
        for (const auto& wx : weights)
            for (const auto& wy : weights) {
                std::uint8_t fast[C], plain[C];
                proc::detail::sampleTapsFast<std::uint8_t, C, 4>(rows, wx, wy, fast);
                proc::detail::sampleTaps<std::uint8_t, C, 4>(rows, wx, wy, plain);
                for (int c = 0; c < C; ++c)
                    EXPECT_EQ(fast[c], plain[c]) << C << " channels, channel " << c;
            }
    };
    // Rows hold exactly four pixels, so a load past them is caught; the patterns include
    // bright centres on dark rims and the reverse, which overshoot above 255 and below 0.
    for (int pattern = 0; pattern < 3; ++pattern) {
        std::vector<std::uint8_t> data[4];
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 16; ++i) {
                // With four bytes per pixel, i/4 is the pixel index, so centre marks the inner 2x2
                // of the 4x4 tap grid. Pattern 0 makes it bright on dark, pattern 1 dark on
                // bright, and pattern 2 uses plain noise.
                const bool centre = (i / 4 == 1 || i / 4 == 2) && (j == 1 || j == 2);
                const int noisy = (i * 53 + j * 101 + pattern * 7) % 256;
                data[j].push_back(
                    std::uint8_t(pattern == 2 ? noisy : ((centre != (pattern == 1)) ? 255 : 0)));
            }
        const std::uint8_t* rows[4]
            = { data[0].data(), data[1].data(), data[2].data(), data[3].data() };
        check(std::integral_constant<int, 4> {}, rows);
        for (auto& d : data) // three channels: four pixels are twelve bytes, nothing more
            d = std::vector<std::uint8_t>(d.begin(), d.begin() + 12);
        const std::uint8_t* rows3[4]
            = { data[0].data(), data[1].data(), data[2].data(), data[3].data() };
        check(std::integral_constant<int, 3> {}, rows3);
    }
}

TEST(Rotate, WholeTurnsAreIdentitiesAndQuarterTurnsAreExact) {
    const Bitmap src = vst::test::noise(7, 4, PixelFormat::Rgb24);
    for (double a : { 0.0, 360.0, -360.0, 720.0 })
        EXPECT_TRUE(proc::rotate(src, a).samePixels(src)) << a;
    // These equalities show that rotate's positive angles turn opposite to rotateRightAngle's:
    // rotate by 90 equals rotateRightAngle by 270. 450 degrees reduces to the same quarter turn.
    EXPECT_TRUE(proc::rotate(src, 90).samePixels(rotateRightAngle(src, 270)));
    EXPECT_TRUE(proc::rotate(src, -90).samePixels(rotateRightAngle(src, 90)));
    EXPECT_TRUE(proc::rotate(src, 180).samePixels(rotateRightAngle(src, 180)));
    EXPECT_TRUE(proc::rotate(src, 450).samePixels(rotateRightAngle(src, 270)));
}

TEST(Rotate, PositiveAnglesTurnAnticlockwise) {
    // a bright dot right of the centre ends up above-right after +45 degrees
    Bitmap src = flat(21, 21, PixelFormat::Gray8, { 0, 0, 0, 255 });
    src.setPixel(18, 10, { 255, 255, 255, 255 });
    RotateOptions o;
    o.interpolation = Interpolation::Bilinear;
    o.background = Rgba { 0, 0, 0, 255 };
    const Bitmap r = proc::rotate(src, 45, o);
    // 21 * (cos 45 + sin 45) is about 29.7, and the result must be 30 wide, so the side is rounded
    // up to hold the whole turned square.
    ASSERT_EQ(r.width(), 30); // 21 * (cos 45 + sin 45) = 29.7
    int bx = 0, by = 0, best = -1;
    for (int y = 0; y < r.height(); ++y)
        for (int x = 0; x < r.width(); ++x)
            if (r.pixel(x, y).r > best) best = r.pixel(x, y).r, bx = x, by = y;
    // c is the centre, 14.5. d, about 5.66, is the x and y offset of a point 8 from the centre at
    // 45 degrees. Image y grows downward, so "above" is c - d.
    const double c = (r.width() - 1) / 2.0, d = 8 / std::sqrt(2.0);
    EXPECT_NEAR(bx, c + d, 1);
    EXPECT_NEAR(by, c - d, 1);
}

TEST(Rotate, FlatImagesStayFlatInsideAndCornersTakeTheBackground) {
    for (Interpolation in :
        { Interpolation::Nearest, Interpolation::Bilinear, Interpolation::Bicubic }) {
        for (PixelFormat f : { PixelFormat::Rgb24, PixelFormat::Gray8, PixelFormat::Rgb48,
                 PixelFormat::Rgba32, PixelFormat::Cmyk32, PixelFormat::Gray16 }) {
            // The trace value packs the format and the interpolation into one number, so a failure
            // names both.
            SCOPED_TRACE(int(f) * 10 + int(in));
            RotateOptions o;
            o.interpolation = in;
            o.background = Rgba { 0, 0, 255, 255 };
            const Bitmap r = proc::rotate(flat(40, 30, f, { 200, 200, 200, 255 }), 30, o);
            const Rgba mid = r.pixel(r.width() / 2, r.height() / 2);
            EXPECT_NEAR(mid.r, 200, 1);
            EXPECT_NEAR(mid.b, 200, 1);
            const Rgba corner = r.pixel(0, 0);
            // Grey formats keep the blue background as its luma, so its exact value is checked.
            // The colour formats allow 2 of error on blue.
            if (f == PixelFormat::Gray8 || f == PixelFormat::Gray16)
                EXPECT_EQ(corner.r, lumaOf(0, 0, 255));
            else
                EXPECT_NEAR(corner.b, 255, 2);
        }
    }
}

TEST(Rotate, TransparentBackgroundAddsAlphaWithSoftEdges) {
    const Bitmap src = flat(50, 50, PixelFormat::Rgb24, { 10, 200, 30, 255 });
    RotateOptions o;
    // With no background, the result gains an alpha plane, and the uncovered corners are
    // transparent.
    o.background.reset();
    const Bitmap r = proc::rotate(src, 10, o);
    ASSERT_TRUE(r.hasAlphaPlane());
    EXPECT_EQ(r.pixel(0, 0).a, 0);
    EXPECT_EQ(r.pixel(r.width() / 2, r.height() / 2).a, 255);
    EXPECT_EQ(r.pixel(r.width() / 2, r.height() / 2).g, 200);
    // along the top edge some pixel is partly covered, and its colour is not darkened
    bool soft = false;
    for (int y = 0; y < r.height() / 2; ++y) {
        const Rgba p = r.pixel(r.width() / 2, y);
        // A partly covered pixel keeps green near 200, so edge colour is not scaled down with its
        // coverage.
        if (p.a > 0 && p.a < 255) {
            soft = true;
            EXPECT_NEAR(p.g, 200, 2);
        }
    }
    EXPECT_TRUE(soft);
    // Without antialiasing and with nearest sampling, coverage is all or nothing, so each alpha is
    // 0 or 255.
    o.antialias = false;
    o.interpolation = Interpolation::Nearest;
    const Bitmap hard = proc::rotate(src, 10, o);
    for (int y = 0; y < hard.height(); ++y)
        for (int x = 0; x < hard.width(); ++x)
            ASSERT_TRUE(hard.pixel(x, y).a == 0 || hard.pixel(x, y).a == 255);
}

TEST(Rotate, ThinImagesAndPalettesRotate) {
    for (auto [w, h] : { std::pair { 1, 9 }, std::pair { 9, 1 }, std::pair { 1, 1 } }) {
        const Bitmap r = proc::rotate(vst::test::noise(w, h, PixelFormat::Rgb24), 30);
        EXPECT_GE(r.width(), 1);
        EXPECT_GE(r.height(), 1);
    }
    Bitmap pal(8, 8, PixelFormat::Palette8);
    pal.setPalette({ { 0, 0, 0 }, { 255, 0, 0 } });
    pal.fill({ 255, 0, 0, 255 });
    // A palette source comes out as Rgb24 with its red kept, and a NaN angle is refused.
    const Bitmap r = proc::rotate(pal, 15);
    EXPECT_EQ(r.pixelFormat(), PixelFormat::Rgb24);
    EXPECT_EQ(r.pixel(r.width() / 2, r.height() / 2), (Rgba { 255, 0, 0, 255 }));
    EXPECT_THROW(proc::rotate(pal, std::nan("")), Error);
}

TEST(RotateAndCrop, KeepsOnlyImagePixels) {
    // A 100x100 square at 45 degrees keeps a 70x70 square, since 100 / sqrt 2 is about 70.7.
    EXPECT_EQ(proc::largestInnerRect(100, 100, 45), (Rect { 0, 0, 70, 70 })); // 100 / sqrt 2
    const Rect wide = proc::largestInnerRect(400, 100, 10);
    EXPECT_LT(wide.w, 400);
    EXPECT_LT(wide.h, 100);
    // the inner rectangle fits inside the turned one: its corners land inside the source
    const double a = 10 * std::numbers::pi / 180;
    // Each corner of the inner rectangle, centred on the origin and turned by 10 degrees, must
    // stay within the 400x100 source's half-sizes, with 0.01 of slack for rounding.
    for (double sx : { -1.0, 1.0 })
        for (double sy : { -1.0, 1.0 }) {
            const double x = sx * wide.w / 2.0, y = sy * wide.h / 2.0;
            EXPECT_LE(std::abs(x * std::cos(a) - y * std::sin(a)), 200.01);
            EXPECT_LE(std::abs(x * std::sin(a) + y * std::cos(a)), 50.01);
        }
    const Bitmap src = flat(400, 100, PixelFormat::Rgb24, { 90, 90, 90, 255 });
    const Bitmap r = proc::rotateAndCrop(src, 10);
    // The output is exactly the inner rectangle, has no alpha, and has no background anywhere in
    // it: every pixel keeps the flat 90.
    EXPECT_EQ(r.width(), wide.w);
    EXPECT_FALSE(r.hasAlpha());
    for (int y = 0; y < r.height(); ++y)
        for (int x = 0; x < r.width(); ++x)
            ASSERT_EQ(r.pixel(x, y).r, 90) << x << "," << y;
    EXPECT_TRUE(proc::rotateAndCrop(src, 0).samePixels(src));
}

namespace {

// This is the cubic convolution kernel with a = -0.5: 1 at t = 0, 0 at t = 1 and t = 2, and
// negative between 1 and 2.
double keys(double t) {
    t = std::abs(t);
    if (t < 1) return (1.5 * t - 2.5) * t * t + 1;
    if (t < 2) return ((-0.5 * t + 2.5) * t - 4) * t + 2;
    return 0;
}

// Bicubic or bilinear at source position (sxF, syF) in 32.32 fixed point, the fraction on the
// 1/64 grid the weights use, summed in double precision; nullopt when a tap falls outside.
std::optional<int> referenceSample(
    const Bitmap& src, std::int64_t sxF, std::int64_t syF, int c, int taps) {
    // Bits 26 to 31 of the 32-bit fraction give the 1/64 step. For example, a fraction of 0.5
    // (0x80000000) yields 32, which gives 0.5.
    const double ux = double((sxF >> 26) & 63) / 64, uy = double((syF >> 26) & 63) / 64;
    // Bicubic taps start one pixel left of and above the integer position, and bilinear taps start
    // at it.
    const int off = taps == 4 ? 1 : 0;
    const std::int64_t x0 = (sxF >> 32) - off, y0 = (syF >> 32) - off;
    // Only positions whose whole tap neighbourhood lies inside the source are compared. Edge
    // pixels mix in the background and are skipped.
    if (x0 < 0 || y0 < 0 || x0 + taps > src.width() || y0 + taps > src.height())
        return std::nullopt;
    const auto weight
        = [&](int i, double u) { return taps == 4 ? keys(i - 1 - u) : (i == 0 ? 1 - u : u); };
    double sum = 0;
    for (int j = 0; j < taps; ++j)
        for (int i = 0; i < taps; ++i)
            sum += weight(i, ux) * weight(j, uy) * src.scanline(int(y0) + j)[(x0 + i) * 3 + c];
    return int(std::lround(std::clamp(sum, 0.0, 255.0)));
}

} // namespace

TEST(Rotate, InsidePixelsMatchAPlainResamplingAtAnyAngle) {
    const Bitmap src = vst::test::noise(37, 29, PixelFormat::Rgb24);
    for (auto [interp, taps] :
        { std::pair { Interpolation::Bicubic, 4 }, std::pair { Interpolation::Bilinear, 2 } })
        for (double angle : { 7.5, -33.0, 100.0, 190.0, 265.0 }) {
            SCOPED_TRACE(testing::Message() << taps << " taps, " << angle << " degrees");
            RotateOptions o;
            o.interpolation = interp;
            const Bitmap r = proc::rotate(src, angle, o);
            const double a = angle * std::numbers::pi / 180;
            int checked = 0;
            // Source positions step by (cos, sin) in 32.32 fixed point along each output row.
            const double one = 4294967296.0;
            // Each output column moves the source position by (cos a, sin a) in 32.32 fixed point.
            const std::int64_t stepX = std::llround(std::cos(a) * one),
                               stepY = std::llround(std::sin(a) * one);
            for (int y = 0; y < r.height(); ++y)
                for (int x = 0; x < r.width(); ++x) {
                    // Only the row start is computed in double, from the leftmost column's offset.
                    // Stepping x * step from it mirrors an incremental walk, so the reference
                    // rounds as a walker along the row would.
                    const double dx = -(r.width() - 1) / 2.0, dy = y - (r.height() - 1) / 2.0;
                    const std::int64_t sxF = std::llround(
                        ((src.width() - 1) / 2.0 + dx * std::cos(a) - dy * std::sin(a)) * one);
                    const std::int64_t syF = std::llround(
                        ((src.height() - 1) / 2.0 + dx * std::sin(a) + dy * std::cos(a)) * one);
                    for (int c = 0; c < 3; ++c)
                        if (const auto ref
                            = referenceSample(src, sxF + x * stepX, syF + x * stepY, c, taps)) {
                            ASSERT_NEAR(r.scanline(y)[x * 3 + c], *ref, 2) << x << "," << y;
                            ++checked;
                        }
                }
            // More than 37 * 29 channel checks must pass, so most of the turned image is compared,
            // not just a few pixels.
            EXPECT_GT(checked, 37 * 29);
        }
}

TEST(Rotate, AnOpaqueSourceGetsTheSameAlphaAsAnExplicitlyOpaqueOne) {
    const Bitmap src = vst::test::noise(31, 23, PixelFormat::Rgb24);
    Bitmap withAlpha = src;
    withAlpha.addAlphaPlane(255);
    for (auto interp : { Interpolation::Nearest, Interpolation::Bilinear, Interpolation::Bicubic })
        for (double angle : { 12.0, -71.0, 143.0 }) {
            RotateOptions o;
            o.interpolation = interp;
            o.background.reset();
            // A source with no alpha and one with an alpha plane filled with 255 must get
            // identical alpha rows in all three interpolations, so opaque inputs are treated
            // alike.
            const Bitmap a = proc::rotate(src, angle, o), b = proc::rotate(withAlpha, angle, o);
            ASSERT_TRUE(a.hasAlphaPlane());
            for (int y = 0; y < a.height(); ++y)
                ASSERT_TRUE(std::equal(a.alphaLine(y), a.alphaLine(y) + a.width(), b.alphaLine(y)))
                    << int(interp) << " " << angle << " row " << y;
        }
}
