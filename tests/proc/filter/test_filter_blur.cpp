/*
 * Checks the blur and sharpen filters. Gaussian blur is compared against a double-precision
 * separable reference, and the fixed-point kernel helpers against closed-form sums. Every blur
 * must also keep some shared rules: a flat input stays flat, zero radii change nothing, only the
 * selected area changes, and whole-image results leave other copies, the DPI and the alpha plane
 * alone. Hand-computed impulse responses pin down box and motion blur, a step edge pins down
 * unsharp mask, and palette and CMYK images must be refused.
 */
#include "FilterTestUtil.h"
#include "support/TestImages.h"

#include "imaging/Error.h"
#include "proc/filter/Blur.h"
#include "proc/filter/KernelRows8.h"
#include "proc/filter/Sharpen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace ie;
using namespace vst::test;

namespace {

// A true Gaussian in double precision with repeated edges, truncated at 4 sigma.
Bitmap referenceGaussian(const Bitmap& src, double sigma) {
    // The radius is ceil(4 sigma); for example, sigma 1.5 gives r = 6 and 13 taps. The taps are
    // normalised to sum to one, so a flat image stays flat.
    const int r = int(std::ceil(4 * sigma));
    std::vector<double> k(2 * r + 1);
    double sum = 0;
    for (int i = -r; i <= r; ++i)
        sum += k[i + r] = std::exp(-0.5 * i * i / (sigma * sigma));
    for (double& v : k)
        v /= sum;
    // The horizontal pass writes doubles, repeating edge samples by clamping, so nothing is
    // rounded before the vertical pass.
    const int W = src.width(), H = src.height(), C = samplesPerPixel(src.pixelFormat());
    std::vector<double> tmp(std::size_t(W) * H * C);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            for (int c = 0; c < C; ++c) {
                double s = 0;
                for (int i = -r; i <= r; ++i)
                    s += k[i + r] * sampleAt(src, std::clamp(x + i, 0, W - 1), y, c);
                tmp[(std::size_t(y) * W + x) * C + c] = s;
            }
    Bitmap out(W, H, src.pixelFormat());
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            for (int c = 0; c < C; ++c) {
                double s = 0;
                for (int i = -r; i <= r; ++i)
                    s += k[i + r] * tmp[(std::size_t(std::clamp(y + i, 0, H - 1)) * W + x) * C + c];
                // Rounded only once, at the end; lround takes halves away from zero.
                setSample(out, x, y, c, int(std::lround(s)));
            }
    return out;
}

} // namespace

TEST(GaussianBlur, MatchesATrueGaussianForSmallAndLargeSigmaAndOddSizes) {
    struct Case {
        int w, h;
        PixelFormat f;
        double sigma;
        int tolerance;
    };
    // Direct-kernel cases allow 2 levels and the larger sigmas, marked as a box cascade, allow 3;
    // the 1-wide and 1-high cases exercise a single column or row.
    const Case cases[] = {
        { 23, 19, PixelFormat::Rgb24, 1.5, 2 },
        { 40, 37, PixelFormat::Gray8, 2.0, 2 },
        { 1, 31, PixelFormat::Rgb24, 2.0, 2 },
        { 31, 1, PixelFormat::Rgba32, 2.0, 2 },
        { 45, 300, PixelFormat::Rgb24, 2.0, 2 }, // several bands sharing the rows between them
        { 9, 230, PixelFormat::Rgba32, 1.0, 2 },
        { 64, 61, PixelFormat::Rgb24, 7.0, 3 }, // box cascade
        { 50, 45, PixelFormat::Gray8, 12.0, 3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " sigma " << c.sigma);
        Bitmap img = photoLike(c.w, c.h, c.f);
        const Bitmap expected = referenceGaussian(img, c.sigma);
        proc::gaussianBlur(img, c.sigma);
        EXPECT_LE(maxSampleDiff(img, expected), c.tolerance);
    }
    // On the 16-bit scale, 300 is about 300 / 257, a little over one 8-bit level.
    Bitmap wide = noise(30, 20, PixelFormat::Rgb48, 3);
    const Bitmap expected = referenceGaussian(wide, 2.0);
    proc::gaussianBlur(wide, 2.0);
    EXPECT_LE(maxSampleDiff(wide, expected), 300); // 16-bit scale: about one 8-bit level
}

TEST(FixedKernel, RowsAndColumnsGiveTheExactFixedPointSumsAtEveryLength) {
    // Taps 1/2 and 1/4 are exact in fixed point, so every result has a closed form; buffers are
    // exactly as long as the contract says, so a vector loop reading past them is caught.
    const proc::detail::FixedKernel k({ 0.5f, 0.25f });
    for (int n : { 1, 7, 8, 9, 23, 64 }) {
        SCOPED_TRACE(n);
        // Two extra samples supply the left and right neighbours at row[0] and row[n+1], since
        // alongRow gets row.data() + 1.
        std::vector<std::uint8_t> row(std::size_t(n) + 2);
        for (std::size_t i = 0; i < row.size(); ++i)
            row[i] = std::uint8_t(i % 3 == 0 ? 255 : i * 37);
        std::vector<std::int16_t> along(static_cast<std::size_t>(n));
        k.alongRow(row.data() + 1, 1, n, along.data());
        std::vector<std::int16_t> rows[3];
        for (int j = 0; j < 3; ++j) {
            rows[j].resize(static_cast<std::size_t>(n));
            // The middle row is 16320 = 255 * 64, the largest input here, and the other rows stay
            // below 16321; acrossRowsTo8 later divides by 256 = 4 * 64.
            for (int i = 0; i < n; ++i)
                rows[j][i] = std::int16_t(j == 1 ? 16320 : (i * 997 + j * 131) % 16321);
        }
        const std::int16_t* window[3] = { rows[0].data(), rows[1].data(), rows[2].data() };
        std::vector<std::int16_t> across(static_cast<std::size_t>(n));
        k.acrossRows(window, n, across.data());
        std::vector<std::uint8_t> across8(static_cast<std::size_t>(n));
        k.acrossRowsTo8(window, n, across8.data());
        for (int i = 0; i < n; ++i) {
            // Taps 0.5 and 0.25 times 64 give 32 and 16, so along holds 64 times the blurred value
            // with no rounding.
            EXPECT_EQ(along[i], 32 * row[i + 1] + 16 * (row[i] + row[i + 2])) << i;
            const int sum = 2 * rows[1][i] + rows[0][i] + rows[2][i];
            // Weights 2, 1, 1 over 4 are the taps 0.5, 0.25, 0.25 with rounding to nearest; for
            // example, three rows of 16320 give (65280 + 2) / 4 = 16320 and (65280 + 128) / 256 =
            // 255.
            EXPECT_EQ(across[i], (sum + 2) / 4) << i;
            EXPECT_EQ(across8[i], (sum + 128) / 256) << i; // rounded once, straight to samples
        }
    }
}

TEST(Blurs, FlatImagesStayFlatAndZeroRadiiChangeNothing) {
    for (PixelFormat f : kFilterFormats) {
        SCOPED_TRACE(int(f));
        // The flat value depends on the sample depth, because 40000 fits only 16-bit samples.
        const int v = bitsPerSample(f) == 16 ? 40000 : 173;
        const Bitmap flat = flatImage(33, 21, f, v);
        for (double sigma : { 0.8, 3.0, 9.0, 30.0 }) {
            Bitmap b = flat;
            proc::gaussianBlur(b, sigma);
            EXPECT_EQ(maxSampleDiff(b, flat), 0) << sigma;
        }
        Bitmap box = flat, motion = flat, sharp = flat;
        proc::boxBlur(box, 4);
        proc::motionBlur(motion, 30, 9);
        proc::unsharpMask(sharp, 2, 3, 0);
        EXPECT_EQ(maxSampleDiff(box, flat), 0);
        EXPECT_EQ(maxSampleDiff(motion, flat), 0);
        EXPECT_EQ(maxSampleDiff(sharp, flat), 0);

        const Bitmap n = noise(9, 7, f);
        // Zero sigma, zero radius, a motion length of 1 and an unsharp amount of 0 must each be an
        // exact identity.
        Bitmap a = n, b = n, c = n, d = n;
        proc::gaussianBlur(a, 0);
        proc::boxBlur(b, 0);
        proc::motionBlur(c, 45, 1);
        proc::unsharpMask(d, 2, 0);
        EXPECT_TRUE(a.samePixels(n) && b.samePixels(n) && c.samePixels(n) && d.samePixels(n));
    }
}

TEST(Blurs, BoxAndMotionBlurOfAnImpulse) {
    Bitmap img = flatImage(7, 7, PixelFormat::Gray8, 0);
    setSample(img, 3, 3, 0, 180);
    Bitmap box = img, motion = img;
    // A 3x3 box spreads the 180 evenly: 180 / 9 = 20 in each of the nine pixels.
    proc::boxBlur(box, 1);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x)
            EXPECT_EQ(
                sampleAt(box, x, y, 0), std::abs(x - 3) <= 1 && std::abs(y - 3) <= 1 ? 20 : 0);
    // Length 3 at angle 0 puts 180 / 3 = 60 at x 2..4 of row 3.
    proc::motionBlur(motion, 0, 3); // horizontal: the impulse spreads along its row only
    for (int x = 0; x < 7; ++x)
        EXPECT_EQ(sampleAt(motion, x, 3, 0), std::abs(x - 3) <= 1 ? 60 : 0);
    EXPECT_EQ(sampleAt(motion, 3, 2, 0), 0);
    proc::motionBlur(img, 90, 3); // vertical
    EXPECT_EQ(sampleAt(img, 3, 2, 0), 60);
    EXPECT_EQ(sampleAt(img, 2, 3, 0), 0);
}

TEST(Blurs, OnlyTheSelectionChangesAndOutsidePixelsStillFeedTheEdge) {
    Bitmap img = noise(40, 30, PixelFormat::Rgb24);
    const Bitmap original = img;
    Selection sel(40, 30);
    // The rect is x, y, width, height: columns 10..21 and rows 8..16, matching the inside test
    // below.
    sel.selectRect({ 10, 8, 12, 9 });
    proc::gaussianBlur(img, 3, &sel);
    Bitmap whole = original;
    proc::gaussianBlur(whole, 3);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const bool inside = x >= 10 && x < 22 && y >= 8 && y < 17;
            // Inside pixels must equal the whole-image blur, which needs the neighbours outside
            // the selection to feed the edge; outside pixels keep their original values.
            EXPECT_EQ(img.pixel(x, y), (inside ? whole : original).pixel(x, y)) << x << "," << y;
        }
}

TEST(Blurs, WholeImageResultsLeaveSharedCopiesAndTheAlphaPlaneAlone) {
    // Whole-image filters write a new bitmap; the caller's other copies and the alpha plane,
    // resolution and untouched neighbours of that path must come through unchanged.
    const Bitmap original = withAlpha(noise(37, 29, PixelFormat::Rgb24));
    Bitmap img = original;
    img.setDpi(300, 150);
    const Bitmap shared = img;
    Bitmap viaSelection = img;
    // A selection covering every pixel must give the same result as no selection at all.
    Selection all(37, 29);
    all.selectRect({ 0, 0, 37, 29 });
    proc::gaussianBlur(img, 1.5);
    proc::gaussianBlur(viaSelection, 1.5, &all);
    EXPECT_TRUE(shared.samePixels(original));
    EXPECT_FALSE(img.samePixels(original));
    EXPECT_TRUE(img.samePixels(viaSelection));
    EXPECT_EQ(img.dpiX(), 300);
    EXPECT_EQ(img.dpiY(), 150);
    // Alpha is compared byte for byte, one byte per pixel over 37 columns.
    for (int y = 0; y < 29; ++y)
        ASSERT_EQ(std::memcmp(img.alphaLine(y), original.alphaLine(y), 37), 0) << y;
}

TEST(Blurs, UnfilterableFormatsAreRefused) {
    // Palette images must be refused by gaussianBlur and CMYK images by unsharpMask, both with
    // Error.
    Bitmap pal(4, 4, PixelFormat::Palette8);
    pal.setPalette({ { 0, 0, 0 } });
    EXPECT_THROW(proc::gaussianBlur(pal, 2), Error);
    Bitmap cmyk(4, 4, PixelFormat::Cmyk32);
    EXPECT_THROW(proc::unsharpMask(cmyk, 2, 1), Error);
}

TEST(UnsharpMask, SteepensAnEdgeAndTheThresholdSparesSmallDetail) {
    // A step from 100 to 150 at column 6 across all three rows.
    Bitmap step = flatImage(12, 3, PixelFormat::Gray8, 100);
    for (int y = 0; y < 3; ++y)
        for (int x = 6; x < 12; ++x)
            setSample(step, x, y, 0, 150);
    Bitmap sharp = step;
    proc::unsharpMask(sharp, 1.0, 1.0, 0);
    // Sharpening overshoots on both sides of the edge, while column 0, far from the edge, keeps
    // 100.
    EXPECT_LT(sampleAt(sharp, 5, 1, 0), 100);
    EXPECT_GT(sampleAt(sharp, 6, 1, 0), 150);
    EXPECT_EQ(sampleAt(sharp, 0, 1, 0), 100);
    Bitmap spared = step;
    proc::unsharpMask(spared, 1.0, 1.0, 60); // the edge differs from its blur by less than 60
    EXPECT_TRUE(spared.samePixels(step));
    Bitmap rgba = withAlpha(photoLike(8, 8, PixelFormat::Rgb24));
    // Copying pixel by pixel carries the alpha into Rgba32, so sharpen must keep each pixel's
    // packed alpha.
    Bitmap packed(8, 8, PixelFormat::Rgba32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            packed.setPixel(x, y, rgba.pixel(x, y));
    const Bitmap before = packed;
    proc::sharpen(packed, 50, 3);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(packed.pixel(x, y).a, before.pixel(x, y).a);
}
