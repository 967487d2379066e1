/*
 * Rotates bitmaps by any angle. Exact multiples of 90 degrees go to rotateRightAngle. Other angles
 * go through rotateOnto, which widens 1-bit and palette images, builds a Mapping from output pixel
 * centres back to source positions about both centres, and rotates the colour pixels and then,
 * where needed, a separate alpha plane. Each plane runs through a PlaneRotator, which walks every
 * output row in 32-bit fixed-point source coordinates: it samples without checks where all taps
 * lie inside, and elsewhere clamps taps and blends toward a background by coverage. rotate sizes
 * the output to hold the whole turned image, and rotateAndCrop sizes it to the largest upright
 * rectangle within and clamps taps instead of showing background.
 */
#include "proc/geometry/Rotate.h"

#include "imaging/BitmapOps.h"
#include "imaging/Convert.h"
#include "imaging/Error.h"
#include "imaging/Parallel.h"
#include "proc/geometry/RotateTaps.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace ie::proc {

namespace {

// The top 6 bits of a coordinate's fraction select one of 64 precomputed weight sets.
constexpr int kSubBits = 6; // sub-pixel positions of the weight tables
constexpr int kSub = 1 << kSubBits;
// Coordinates are int64 with 32 fraction bits; each pixel adds a rounded step, so a row of 10000
// pixels drifts by at most about 10000 * 2^-33 of a pixel.
constexpr int kFracBits = 32; // fixed-point source coordinates: no drift across wide rows

using WeightTable = std::array<std::array<int, 4>, kSub>;

// Keys' cubic with a = -0.5 weighs 1 at distance 0, 0 at distances 1 and 2, and 0.5625 at 0.5.
double keysCubic(double t) {
    constexpr double a = -0.5;
    t = std::abs(t);
    if (t < 1) return ((a + 2) * t - (a + 3)) * t * t + 1;
    if (t < 2) return ((a * t - 5 * a) * t + 8 * a) * t - 4 * a;
    return 0;
}

// Weights quantised so that each set sums exactly to one: flat areas stay flat.
WeightTable makeTable(int taps) {
    WeightTable table {};
    const int one = 1 << detail::kTapWeightBits;
    for (int s = 0; s < kSub; ++s) {
        const double f = double(s) / kSub;
        auto& w = table[s];
        if (taps == 4) {
            // These are the distances from the sample to taps floor - 1 through floor + 2; f = 0
            // gives 1, 0, 1, 2 and so weights 0, one, 0, 0.
            const double d[4] = { 1 + f, f, 1 - f, 2 - f };
            int sum = 0;
            for (int i = 0; i < 4; ++i) {
                w[i] = int(std::lround(keysCubic(d[i]) * one));
                sum += w[i];
            }
            // The rounding remainder goes to the tap nearest the sample: index 1 below f = 0.5,
            // else index 2.
            w[f < 0.5 ? 1 : 2] += one - sum;
        } else {
            // With two taps, the right one's weight is f rounded to the table scale and the left
            // takes the rest.
            w[1] = int(std::lround(f * one));
            w[0] = one - w[1];
        }
    }
    return table;
}

const WeightTable& weightTable(int taps) {
    // Both tables are built once on first use; C++11 and later make function-local static
    // initialisation thread-safe.
    static const WeightTable cubic = makeTable(4);
    static const WeightTable linear = makeTable(2);
    return taps == 4 ? cubic : linear;
}

// Where output pixels come from: the inverse turn, centre onto centre.
struct Mapping {
    // Output pixel (x, y) reads source position srcC + (dx cos - dy sin, dx sin + dy cos), where
    // (dx, dy) = (x, y) - dstC; pixel centres sit on whole numbers here.
    double cosA = 1, sinA = 0;
    double srcCx = 0, srcCy = 0, dstCx = 0, dstCy = 0;
    // antialias picks fractional edge coverage over an all-or-nothing cut half a pixel past the
    // outermost centres.
    bool antialias = true;
    bool extend = false; // taps clamped at the border, nothing of the background shows
};

// What the uncovered area receives, per channel: blended towards `value` by coverage, or (for
// the colour under a transparent background) kept as sampled and set to `value` only where the
// image does not reach at all.
template <class T, int C> struct Background {
    // Raw channel values in the plane's own sample type and channel order.
    T value[C] {};
    bool blend[C] {};
};

// This is the fraction of a pixel centred at s that lies on the image span [-0.5, size - 0.5]: s =
// -0.5 gives 0.5 and s = -1 gives 0.
inline double edgeCoverage(double s, int size) {
    return std::clamp(std::min(s + 1.0, double(size) - s), 0.0, 1.0);
}

template <class T, int C, int N> struct PlaneRotator {
    // One pointer per source row, cast to the sample type; w and h are the source size.
    std::vector<const T*> rows;
    int w = 0, h = 0;
    Mapping m;
    Background<T, C> bg;
    const WeightTable* table = &weightTable(N == 4 ? 4 : 2);
    // Set when every source pixel is this one: pixels inside take it without sums.
    const T* flat = nullptr;

    static constexpr int off = N == 4 ? 1 : 0; // taps start this many pixels before the floor
    static constexpr std::int64_t kOne = std::int64_t(1) << kFracBits;

    // A pixel whose taps all lie inside the image when sxF and syF are in
    // [low(), high(size)) (floors of the coordinates from `off` to `size - reach + off`).
    static constexpr std::int64_t low() { return off * kOne; }
    // For N = 4, floors in [1, size - 2) keep taps floor - 1 to floor + 2 inside; for N = 2,
    // floors in [0, size - 1) keep floor and floor + 1 inside. Nearest neighbour shares the N = 2
    // bound, so its rounded tap is at most size - 1.
    static std::int64_t high(int size) {
        constexpr int reach = N == 4 ? 3 : 2; // taps from fx0 - off spanning `reach + 1` columns
        return (size + (N == 4 ? 0 : 1) - reach + off) * kOne;
    }

    const int* weights(std::int64_t vF) const {
        // The index is bits 26 to 31 of the fraction: a position of 2.75 gives index 48.
        return (*table)[std::size_t((vF >> (kFracBits - kSubBits)) & (kSub - 1))].data();
    }
    // The first tap's column or row (nearest neighbour rounds instead).
    static std::int64_t firstTap(std::int64_t vF) {
        constexpr std::int64_t half = std::int64_t(1) << (kFracBits - 1);
        // Nearest neighbour adds one half before flooring, so its single tap is the closest pixel.
        return (N == 1 ? (vF + half) >> kFracBits : vF >> kFracBits) - off;
    }

    void interiorPixel(std::int64_t sxF, std::int64_t syF, T* out) const {
        const std::int64_t x0 = firstTap(sxF), y0 = firstTap(syF);
        const T* r[N];
        for (int j = 0; j < N; ++j)
            r[j] = rows[std::size_t(y0 + j)] + x0 * C;
        detail::sampleTapsFast<T, C, N>(r, weights(sxF), weights(syF), out);
    }

    void pixel(std::int64_t sxF, std::int64_t syF, T* out) const {
        if (sxF >= low() && sxF < high(w) && syF >= low() && syF < high(h)) {
            interiorPixel(sxF, syF, out);
            return;
        }
        edgePixel(sxF, syF, firstTap(sxF), firstTap(syF), weights(sxF), weights(syF), out);
    }

    // Narrows [a, b) to the x where lo <= v0 + x d < hi (exact integers).
    static void narrow(
        std::int64_t v0, std::int64_t d, std::int64_t lo, std::int64_t hi, int& a, int& b) {
        // C++ division truncates towards zero, so this corrects it to floor division for any
        // signs: floorDiv(-5, 2) = -3.
        const auto floorDiv = [](std::int64_t p, std::int64_t q) {
            return p / q - (p % q != 0 && (p < 0) != (q < 0));
        };
        // Example with v0 = -5, d = 2, lo = 0 and hi = 10: first = 3 (value 1) and end = 8 (last
        // value 9), giving [3, 8).
        std::int64_t first = a, end = b;
        if (d == 0) {
            // A zero step keeps v0 for the whole row, so the row is all in or all out.
            if (v0 < lo || v0 >= hi) end = first;
        } else if (d > 0) {
            first = std::max(first, -floorDiv(v0 - lo, d)); // x d >= lo - v0
            end = std::min(end, -floorDiv(v0 - hi, d)); // x d < hi - v0
        } else {
            first = std::max(first, floorDiv(v0 - hi, -d) + 1); // x |d| > v0 - hi
            end = std::min(end, floorDiv(v0 - lo, -d) + 1); // x |d| <= v0 - lo
        }
        // Clamping a first and then b to [new a, old b] keeps a <= b even when the range is empty.
        a = int(std::clamp<std::int64_t>(first, a, b));
        b = int(std::clamp<std::int64_t>(end, a, b));
    }

    // One output row starting at source position (sxF, syF): the pixels whose taps all lie
    // inside the image go through a loop without edge checks (or take the flat value).
    void row(std::int64_t sxF, std::int64_t syF, std::int64_t dxF, std::int64_t dyF, int outW,
        T* out) const {
        int a = 0, b = outW;
        // Each call narrows what the one before it left, so [a, b) is where both axes are
        // interior; positions change linearly along the row, so that set is a single stretch.
        narrow(sxF, dxF, low(), high(w), a, b);
        narrow(syF, dyF, low(), high(h), a, b);
        // Pixels before and after the stretch go through pixel(), which sends them down the edge
        // path.
        for (int x = 0; x < a; ++x)
            pixel(sxF + x * dxF, syF + x * dyF, out + std::size_t(x) * C);
        if (flat) {
            for (int x = a; x < b; ++x)
                std::copy(flat, flat + C, out + std::size_t(x) * C);
        } else {
            // Positions advance by adding the step, which stays exact in integers.
            std::int64_t px = sxF + a * dxF, py = syF + a * dyF;
            for (int x = a; x < b; ++x, px += dxF, py += dyF)
                interiorPixel(px, py, out + std::size_t(x) * C);
        }
        for (int x = b; x < outW; ++x)
            pixel(sxF + x * dxF, syF + x * dyF, out + std::size_t(x) * C);
    }

    void edgePixel(std::int64_t sxF, std::int64_t syF, std::int64_t x0, std::int64_t y0,
        const int* wx, const int* wy, T* out) const {
        double coverage = 1;
        // With extend set, coverage stays 1 and clamped taps repeat the border, so no background
        // shows.
        if (!m.extend) {
            // A pixel or more beyond an edge covers nothing: the background, without the sums.
            if (sxF <= -kOne || syF <= -kOne || sxF >= w * kOne || syF >= h * kOne) {
                std::copy(bg.value, bg.value + C, out);
                return;
            }
            // ldexp scales by 2^-32 exactly, giving pixel units.
            const double sx = std::ldexp(double(sxF), -kFracBits);
            const double sy = std::ldexp(double(syF), -kFracBits);
            // Without antialias, a pixel is either in or out at half a pixel beyond the outermost
            // centres.
            if (m.antialias)
                coverage = edgeCoverage(sx, w) * edgeCoverage(sy, h);
            else
                coverage = sx >= -0.5 && sx < w - 0.5 && sy >= -0.5 && sy < h - 0.5 ? 1 : 0;
            if (coverage <= 0) {
                std::copy(bg.value, bg.value + C, out);
                return;
            }
        }
        // Taps are clamped into a local N x N patch, which the sampler then reads like interior
        // rows.
        T patch[N][N * C];
        const T* r[N];
        for (int j = 0; j < N; ++j) {
            const T* row = rows[std::size_t(std::clamp<std::int64_t>(y0 + j, 0, h - 1))];
            for (int i = 0; i < N; ++i) {
                const T* p = row + std::clamp<std::int64_t>(x0 + i, 0, w - 1) * C;
                std::copy(p, p + C, patch[j] + i * C);
            }
            r[j] = patch[j];
        }
        detail::sampleTaps<T, C, N>(r, wx, wy, out);
        // Fully covered pixels keep the sample. In blended channels the others move toward the
        // background by coverage: sample 200, background 0 and coverage 0.5 give 100.
        if (coverage >= 1) return;
        for (int c = 0; c < C; ++c)
            if (bg.blend[c])
                out[c] = T(std::lround(bg.value[c] + (double(out[c]) - bg.value[c]) * coverage));
    }

    template <class RowOf> void run(int outW, int outH, RowOf&& dstRow) const {
        constexpr double scale = 4294967296.0; // 2^kFracBits
        // One output pixel to the right moves the source position by (cos, sin), rounded once to
        // fixed point.
        const std::int64_t dxF = std::llround(m.cosA * scale), dyF = std::llround(m.sinA * scale);
        parallelFor(
            0, outH,
            [&](int y0, int y1) {
                for (int y = y0; y < y1; ++y) {
                    // Each row's start is computed afresh in double, so no error from the integer
                    // steps carries over from row to row.
                    const double dx = -m.dstCx, dy = y - m.dstCy;
                    row(std::llround((m.srcCx + dx * m.cosA - dy * m.sinA) * scale),
                        std::llround((m.srcCy + dx * m.sinA + dy * m.cosA) * scale), dxF, dyF, outW,
                        reinterpret_cast<T*>(dstRow(y)));
                }
            },
            4);
    }
};

template <class T, int C, int N, class SrcRow, class DstRow>
void rotatePlane(int srcW, int srcH, SrcRow&& srcRow, int outW, int outH, DstRow&& dstRow,
    const Mapping& m, const Background<T, C>& bg, const T* flat) {
    PlaneRotator<T, C, N> r;
    r.flat = flat;
    r.w = srcW;
    r.h = srcH;
    r.m = m;
    r.bg = bg;
    r.rows.resize(std::size_t(srcH));
    for (int y = 0; y < srcH; ++y)
        r.rows[std::size_t(y)] = reinterpret_cast<const T*>(srcRow(y));
    r.run(outW, outH, dstRow);
}

template <class T, int C, class SrcRow, class DstRow>
void rotatePlaneBy(Interpolation interpolation, int srcW, int srcH, SrcRow&& srcRow, int outW,
    int outH, DstRow&& dstRow, const Mapping& m, const Background<T, C>& bg,
    const T* flat = nullptr) {
    // Nearest, Bilinear and Bicubic become 1, 2 and 4 taps per axis.
    switch (interpolation) {
    case Interpolation::Nearest:
        return rotatePlane<T, C, 1>(srcW, srcH, srcRow, outW, outH, dstRow, m, bg, flat);
    case Interpolation::Bilinear:
        return rotatePlane<T, C, 2>(srcW, srcH, srcRow, outW, outH, dstRow, m, bg, flat);
    case Interpolation::Bicubic:
        return rotatePlane<T, C, 4>(srcW, srcH, srcRow, outW, outH, dstRow, m, bg, flat);
    }
}

// The bytes `color` takes in `format`.
std::array<std::uint8_t, 8> colorBytes(PixelFormat format, Rgba color) {
    // The colour is drawn into a one-pixel bitmap and its bytes copied, so the background takes
    // that format's exact encoding; 8 bytes cover the pixel sizes rotated here, and unused bytes
    // stay zero.
    Bitmap one(1, 1, format);
    one.setPixel(0, 0, color);
    std::array<std::uint8_t, 8> bytes {};
    std::memcpy(bytes.data(), one.scanline(0), std::size_t(bitsPerPixel(format) / 8));
    return bytes;
}

template <class T, int C>
void rotateColor(const Bitmap& src, Bitmap& dst, const Mapping& m, Interpolation interpolation,
    const std::optional<Rgba>& background) {
    Background<T, C> bg;
    const auto bytes = colorBytes(src.pixelFormat(), background.value_or(Rgba { 0, 0, 0, 0 }));
    // Without a background, blend stays off for the colour channels, so edge colour is kept as
    // sampled and the alpha plane carries the fade.
    std::memcpy(bg.value, bytes.data(), sizeof(T) * C);
    for (int c = 0; c < C; ++c)
        bg.blend[c] = background.has_value();
    if constexpr (C == 4) // alpha fades at the edge
        if (src.pixelFormat() == PixelFormat::Rgba32) bg.blend[3] = true;
    rotatePlaneBy<T, C>(
        interpolation, src.width(), src.height(), [&](int y) { return src.scanline(y); },
        dst.width(), dst.height(), [&](int y) { return dst.mutableScanline(y); }, m, bg);
}

void rotateAlphaPlane(const Bitmap& src, Bitmap& dst, const Mapping& m, Interpolation interpolation,
    const std::optional<Rgba>& background) {
    Background<std::uint8_t, 1> bg;
    // Uncovered pixels fade to the background's alpha, or to 0 when there is none; blending stays
    // on so that edges get partial alpha.
    bg.value[0] = background ? background->a : 0;
    bg.blend[0] = true;
    const auto dstRow = [&](int y) { return dst.mutableAlphaLine(y); };
    if (src.hasAlphaPlane())
        rotatePlaneBy<std::uint8_t, 1>(
            interpolation, src.width(), src.height(), [&](int y) { return src.alphaLine(y); },
            dst.width(), dst.height(), dstRow, m, bg);
    else { // an opaque source: one row of 255 stands for every row, and inside is all 255
        // Every row pointer and flat point at this one buffer, so interior pixels are written as
        // 255 without sampling.
        const std::vector<std::uint8_t> opaque(std::size_t(src.width()), 255);
        rotatePlaneBy<std::uint8_t, 1>(
            interpolation, src.width(), src.height(), [&](int) { return opaque.data(); },
            dst.width(), dst.height(), dstRow, m, bg, opaque.data());
    }
}

Bitmap rotateOnto(const Bitmap& source, double degrees, int outW, int outH,
    Interpolation interpolation, const std::optional<Rgba>& background, bool antialias,
    bool extend) {
    Plane::checkSize(outW, outH);
    Bitmap src = source;
    // 1-bit and palette images are widened first so interpolated values have grey or RGB to land
    // in.
    if (src.pixelFormat() == PixelFormat::Bw1) src = convertTo(src, PixelFormat::Gray8);
    if (src.pixelFormat() == PixelFormat::Palette8) src = convertTo(src, PixelFormat::Rgb24);
    const PixelFormat f = src.pixelFormat();

    Mapping m;
    const double rad = degrees * std::numbers::pi / 180.0;
    m.cosA = std::cos(rad);
    m.sinA = std::sin(rad);
    // Centres are at (w - 1) / 2 because pixel centres sit on whole numbers in this mapping: a
    // 4-pixel row turns about 1.5.
    m.srcCx = (src.width() - 1) / 2.0;
    m.srcCy = (src.height() - 1) / 2.0;
    m.dstCx = (outW - 1) / 2.0;
    m.dstCy = (outH - 1) / 2.0;
    m.antialias = antialias;
    m.extend = extend;

    Bitmap dst(outW, outH, f);
    dst.setDpi(src.dpiX(), src.dpiY());
    // Rgba32 carries its own alpha. Other formats need a plane when the source has one, or when
    // there is no background and edges are not extended, so uncovered corners can be transparent.
    const bool alphaPlane
        = f != PixelFormat::Rgba32 && (src.hasAlphaPlane() || (!background && !extend));
    if (alphaPlane) dst.addAlphaPlane();

    switch (f) {
    case PixelFormat::Gray8:
        rotateColor<std::uint8_t, 1>(src, dst, m, interpolation, background);
        break;
    case PixelFormat::Rgb24:
        rotateColor<std::uint8_t, 3>(src, dst, m, interpolation, background);
        break;
    case PixelFormat::Rgba32:
    case PixelFormat::Cmyk32:
        // Cmyk32 rotates as four 8-bit channels, like Rgba32.
        rotateColor<std::uint8_t, 4>(src, dst, m, interpolation, background);
        break;
    case PixelFormat::Gray16:
        rotateColor<std::uint16_t, 1>(src, dst, m, interpolation, background);
        break;
    case PixelFormat::Rgb48:
        rotateColor<std::uint16_t, 3>(src, dst, m, interpolation, background);
        break;
    default:
        throw Error("This pixel format cannot be rotated.");
    }
    // The alpha plane goes through the same mapping after the colours, read from the source plane
    // or treated as all opaque when the source has none.
    if (alphaPlane) rotateAlphaPlane(src, dst, m, interpolation, background);
    return dst;
}

// A quarter-turn count when `degrees` is a multiple of 90, else -1.
int quarterTurns(double degrees) {
    // Example: -90 gives q = -1 and (-1 % 4 + 4) % 4 = 3, 450 gives 1, and 45 gives -1; the 1e-9
    // tolerance accepts multiples of 90 that are off only by rounding.
    const double q = degrees / 90.0;
    const double r = std::round(q);
    if (std::abs(q - r) > 1e-9) return -1;
    return int(((std::int64_t(r) % 4) + 4) % 4);
}

Bitmap turnQuarters(const Bitmap& src, int quarters) {
    // quarters count anticlockwise; rotateRightAngle counts clockwise
    return quarters == 0 ? src : rotateRightAngle(src, 360 - 90 * quarters);
}

} // namespace

Bitmap rotate(const Bitmap& src, double degrees, const RotateOptions& options) {
    if (!std::isfinite(degrees)) throw Error("The rotation angle is not a number.");
    // A null image comes back unchanged, but only after the angle check.
    if (src.isNull()) return src;
    // Multiples of 90 degrees take the exact right-angle route, with no resampling.
    if (const int q = quarterTurns(degrees); q >= 0) return turnQuarters(src, q);
    const double rad = degrees * std::numbers::pi / 180.0;
    const double c = std::abs(std::cos(rad)), s = std::abs(std::sin(rad));
    const double w = src.width(), h = src.height();
    // This is the bounding box of the turned image: 100 x 50 at 30 degrees gives ceil(86.6 + 25) =
    // 112 by ceil(50 + 43.3) = 94. The 1e-6 stops values a hair above a whole number from growing
    // by one.
    const int outW = std::max(1, int(std::ceil(w * c + h * s - 1e-6)));
    const int outH = std::max(1, int(std::ceil(w * s + h * c - 1e-6)));
    // extend is false, so the corners show the background.
    return rotateOnto(src, degrees, outW, outH, options.interpolation, options.background,
        options.antialias, false);
}

Rect largestInnerRect(int width, int height, double degrees) {
    const double rad = degrees * std::numbers::pi / 180.0;
    const double s = std::abs(std::sin(rad)), c = std::abs(std::cos(rad));
    const double w = width, h = height;
    const bool wide = w >= h;
    const double longSide = wide ? w : h, shortSide = wide ? h : w;
    double wr, hr;
    // When the short side is small against the long one, or at 45 degrees where cos2 below would
    // be zero, the fit is bounded by the two long sides.
    if (shortSide <= 2.0 * s * c * longSide || std::abs(s - c) < 1e-10) {
        // the rectangle touches both long sides: a corner-to-corner fit
        const double x = 0.5 * shortSide;
        // Example: 100 x 10 at 30 degrees gives 10 <= 86.6 and x = 5, so 10 by 5.77, floored to 10
        // x 5.
        wr = wide ? x / s : x / c;
        hr = wide ? x / c : x / s;
    } else {
        // cos2 is cos 2θ, and the rectangle touches all four sides. Example: 100 x 50 at 10
        // degrees gives 89.80 / 0.9397 = 95.56 by 31.88 / 0.9397 = 33.92, so 95 x 33.
        const double cos2 = c * c - s * s;
        wr = (w * c - h * s) / cos2;
        hr = (h * c - w * s) / cos2;
    }
    // The 1e-6 absorbs values just under a whole number, and the clamp keeps each side between 1
    // and width + height.
    const int iw = std::clamp(int(std::floor(wr + 1e-6)), 1, std::max(1, width + height));
    const int ih = std::clamp(int(std::floor(hr + 1e-6)), 1, std::max(1, width + height));
    return { 0, 0, iw, ih };
}

Bitmap rotateAndCrop(const Bitmap& src, double degrees, Interpolation interpolation) {
    if (!std::isfinite(degrees)) throw Error("The rotation angle is not a number.");
    if (src.isNull()) return src;
    if (const int q = quarterTurns(degrees); q >= 0) return turnQuarters(src, q);
    const Rect r = largestInnerRect(src.width(), src.height(), degrees);
    // Only the rectangle's size is used: the output is centred on the source centre, extend clamps
    // taps so no background shows, and none is passed.
    return rotateOnto(src, degrees, r.w, r.h, interpolation, std::nullopt, true, true);
}

} // namespace ie::proc
