/*
 * Resamples images through 3 x 3 projective matrices. homography solves a matrix's eight unknowns
 * from four point pairs with solve8. warpPerspective and straightenQuad fill a whole new image
 * through one matrix; meshWarp gives each grid cell its own matrix and writes only pixels whose
 * centres fall inside the moved cell. Both routes first bring the source to grey, RGB or RGBA with
 * workingCopy. They then go through warpInto, which clips the target area, caches row pointers in
 * a Source and spreads rows over threads into warpRows, which samples each target pixel centre
 * through a fixed-point bilinear shortcut, sample, or the fill colour.
 */
#include "proc/geometry/ProjectiveWarp.h"

#include "imaging/Convert.h"
#include "imaging/Error.h"
#include "imaging/Parallel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace ie::proc {

namespace {

using u8 = std::uint8_t;

// Solves the 8 x 8 system a * h = b by Gaussian elimination with partial pivoting.
bool solve8(double a[8][9]) {
    // Each column is cleared in every other row, not only those below, so the matrix ends
    // diagonal. Rows are never scaled, so each solution is a[i][8] / a[i][i], which the caller
    // divides out; column 8 holds b.
    for (int c = 0; c < 8; ++c) {
        int pivot = c;
        for (int r = c + 1; r < 8; ++r)
            if (std::abs(a[r][c]) > std::abs(a[pivot][c])) pivot = r;
        // A pivot below 1e-12 means the points fix no unique matrix; the caller turns false into
        // an error.
        if (std::abs(a[pivot][c]) < 1e-12) return false;
        std::swap(a[c], a[pivot]);
        for (int r = 0; r < 8; ++r) {
            if (r == c) continue;
            const double f = a[r][c] / a[c][c];
            // k starts at c because the pivot row is already zero in the earlier columns.
            for (int k = c; k < 9; ++k)
                a[r][k] -= f * a[c][k];
        }
    }
    return true;
}

// The layout the sampler works in: 8-bit grey, RGB or RGBA, with an optional alpha plane.
Bitmap workingCopy(const Bitmap& src) {
    // Gray8, Rgb24 and Rgba32 pass unchanged; any other format becomes Rgba32 when it has alpha,
    // else Rgb24, so channelsOf meets only these three.
    switch (src.pixelFormat()) {
    case PixelFormat::Gray8:
    case PixelFormat::Rgb24:
    case PixelFormat::Rgba32:
        return src;
    default:
        return convertTo(src, src.hasAlpha() ? PixelFormat::Rgba32 : PixelFormat::Rgb24);
    }
}

int channelsOf(PixelFormat f) {
    return f == PixelFormat::Gray8 ? 1 : f == PixelFormat::Rgb24 ? 3 : 4;
}

double cubic(double t) {
    // Catmull-Rom: sharp and without ringing overshoot beyond what a photo shows.
    t = std::abs(t);
    // Example: tx = 0.5 gives tap distances 1.5, 0.5, 0.5, 1.5 and weights -0.0625, 0.5625,
    // 0.5625, -0.0625, which sum to 1; the negative outer lobes are why sample clamps its sums.
    if (t < 1) return 1.5 * t * t * t - 2.5 * t * t + 1;
    if (t < 2) return -0.5 * t * t * t + 2.5 * t * t - 4 * t + 2;
    return 0;
}

// The source's rows looked up once: a strip lookup per sample would cost a division each.
struct Source {
    // rows[y] and alpha[y] point at the bitmap's scanline and alpha line; alpha stays empty
    // without an alpha plane, which warpRows reads as a source without alpha.
    std::vector<const u8*> rows, alpha;
    int w = 0, h = 0;
    explicit Source(const Bitmap& b)
        : w(b.width())
        , h(b.height()) {
        rows.resize(std::size_t(h));
        for (int y = 0; y < h; ++y)
            rows[std::size_t(y)] = b.scanline(y);
        if (b.hasAlphaPlane()) {
            alpha.resize(std::size_t(h));
            for (int y = 0; y < h; ++y)
                alpha[std::size_t(y)] = b.alphaLine(y);
        }
    }
    const u8* row(int y) const { return rows[std::size_t(y)]; }
    // Valid only when alpha was filled; sample reads it only with outAlpha set, which warpRows
    // passes only when alpha is not empty.
    const u8* alphaRow(int y) const { return alpha[std::size_t(y)]; }
};

// Reads one pixel's C samples at source position (u, v) (pixel centres at .5) into out; false
// when the position lies outside the image.
template <int C>
bool sample(const Source& src, double u, double v, Interpolation how, u8* out, u8* outAlpha) {
    const int w = src.w, h = src.h;
    // Positions up to half a pixel beyond the outermost centres still count as inside and are
    // served by clamped taps; only past that does the caller use the fill colour.
    if (u < 0 || v < 0 || u > w || v > h) return false;
    const double fx = u - 0.5, fy = v - 0.5;
    if (how == Interpolation::Nearest) {
        // int(u) floors here because u >= 0, which picks the pixel whose square holds the point;
        // the clamp covers u == w or v == h exactly.
        const int x = std::clamp(int(u), 0, w - 1), y = std::clamp(int(v), 0, h - 1);
        std::copy_n(src.row(y) + std::size_t(x) * C, C, out);
        if (outAlpha) *outAlpha = src.alphaRow(y)[x];
        return true;
    }
    const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
    const double tx = fx - x0, ty = fy - y0;
    if (how == Interpolation::Bilinear) {
        const int ax = std::clamp(x0, 0, w - 1), bx = std::clamp(x0 + 1, 0, w - 1);
        const int ay = std::clamp(y0, 0, h - 1), by = std::clamp(y0 + 1, 0, h - 1);
        // Weights come in 1/256 steps: tx = 0.25 gives wx = 64, so the left tap weighs 192 and the
        // right 64. The two passes multiply to a 65536 scale, and adding 32768 rounds before the
        // shift.
        const int wx = int(tx * 256 + 0.5), wy = int(ty * 256 + 0.5);
        const u8* r0 = src.row(ay);
        const u8* r1 = src.row(by);
        for (int c = 0; c < C; ++c) {
            const int top = r0[ax * C + c] * (256 - wx) + r0[bx * C + c] * wx;
            const int bottom = r1[ax * C + c] * (256 - wx) + r1[bx * C + c] * wx;
            out[c] = u8((top * (256 - wy) + bottom * wy + 32768) >> 16);
        }
        if (outAlpha) {
            const u8* a0 = src.alphaRow(ay);
            const u8* a1 = src.alphaRow(by);
            const int top = a0[ax] * (256 - wx) + a0[bx] * wx;
            const int bottom = a1[ax] * (256 - wx) + a1[bx] * wx;
            *outAlpha = u8((top * (256 - wy) + bottom * wy + 32768) >> 16);
        }
        return true;
    }
    // Taps x0 - 1 to x0 + 2 weigh by distances tx + 1, tx, tx - 1 and tx - 2; clamping repeats the
    // border pixels.
    double kx[4], ky[4];
    int xs[4], ys[4];
    for (int i = 0; i < 4; ++i) {
        kx[i] = cubic(tx - (i - 1));
        ky[i] = cubic(ty - (i - 1));
        xs[i] = std::clamp(x0 + i - 1, 0, w - 1);
        ys[i] = std::clamp(y0 + i - 1, 0, h - 1);
    }
    // acc[C] collects alpha beside the colour channels.
    double acc[C + 1] = {};
    for (int j = 0; j < 4; ++j) {
        const u8* row = src.row(ys[j]);
        const u8* arow = outAlpha ? src.alphaRow(ys[j]) : nullptr;
        for (int i = 0; i < 4; ++i) {
            const double k = kx[i] * ky[j];
            for (int c = 0; c < C; ++c)
                acc[c] += k * row[xs[i] * C + c];
            if (arow) acc[C] += k * arow[xs[i]];
        }
    }
    for (int c = 0; c < C; ++c)
        out[c] = u8(std::clamp(acc[c] + 0.5, 0.0, 255.0));
    if (outAlpha) *outAlpha = u8(std::clamp(acc[C] + 0.5, 0.0, 255.0));
    return true;
}

// Bilinear sample well inside the image at 8.8 fixed-point (ix, iy): no clamping.
template <int C> inline void bilinearInside(const Source& src, int ix, int iy, u8* out) {
    // The integer part picks the top-left tap and the low 8 bits are the weights. The caller keeps
    // x0 + 1 and y0 + 1 inside the image, which is what skipping the clamps relies on.
    const int x0 = ix >> 8, y0 = iy >> 8, wx = ix & 255, wy = iy & 255;
    const u8* p0 = src.row(y0) + std::size_t(x0) * C;
    const u8* p1 = src.row(y0 + 1) + std::size_t(x0) * C;
    for (int c = 0; c < C; ++c) {
        const int top = p0[c] * (256 - wx) + p0[c + C] * wx;
        const int bottom = p1[c] * (256 - wx) + p1[c + C] * wx;
        out[c] = u8((top * (256 - wy) + bottom * wy + 32768) >> 16);
    }
}

// Fills the pixels of rows [y0, y1) of `dst` for which `inside` holds from `src` through `m`.
template <int C, class Inside>
void warpRows(const Source& src, Bitmap& dst, const Homography& m, Interpolation how,
    const Rgba& fill, int x0, int x1, int y0, int y1, const Inside& inside) {
    const bool withAlpha = !src.alpha.empty();
    const bool dstAlpha = dst.hasAlphaPlane();
    // For grey, the fill colour is reduced to luma with weights 77, 150 and 29 out of 256, so
    // white gives 255 * 256 >> 8 = 255. Only the first C bytes are ever copied.
    const u8 fillPixel[4] = { C == 1 ? u8((fill.r * 77 + fill.g * 150 + fill.b * 29) >> 8) : fill.r,
        fill.g, fill.b, fill.a };
    // The fast path needs its 2 x 2 taps inside the image.
    const double maxX = src.w - 1.001, maxY = src.h - 1.001;
    // The shortcut samples no alpha, so it is taken only for bilinear sampling of a source without
    // an alpha plane.
    const bool fast = how == Interpolation::Bilinear && !withAlpha;
    // Per row: the source positions of the fast path as 8.8 fixed point (-1: the slow path
    // decides), computed in a loop the compiler can vectorise; the rare others recomputed.
    std::vector<std::int32_t> ixs, iys;
    for (int y = y0; y < y1; ++y) {
        u8* d = dst.mutableScanline(y);
        u8* da = dstAlpha ? dst.mutableAlphaLine(y) : nullptr;
        const double py = y + 0.5;
        const int n = x1 - x0;
        ixs.resize(std::size_t(n));
        iys.resize(std::size_t(n));
        // These are the row-only terms of u = (m0 px + m1 py + m2) / (m6 px + m7 py + m8) and of
        // the matching v, hoisted out of both pixel loops.
        const double cu = m[1] * py + m[2], cv = m[4] * py + m[5], cw = m[7] * py + m[8];
        for (int i = 0; i < n; ++i) {
            const double px = x0 + i + 0.5;
            const double wz = 1.0 / (m[6] * px + cw);
            const double fx = (m[0] * px + cu) * wz - 0.5, fy = (m[3] * px + cv) * wz - 0.5;
            // fx < w - 1.001 keeps the right tap x0 + 1 at most w - 1, and fx >= 0 keeps the
            // fixed-point value non-negative so that -1 can mark the slow path.
            const bool in = fast && fx >= 0 && fy >= 0 && fx < maxX && fy < maxY;
            // Truncation to 8.8: fx = 10.3 becomes 2636, which means top-left tap 10 with weight
            // 76.
            ixs[std::size_t(i)] = in ? std::int32_t(fx * 256) : -1;
            iys[std::size_t(i)] = in ? std::int32_t(fy * 256) : -1;
        }
        for (int i = 0; i < n; ++i) {
            const int x = x0 + i;
            const double px = x + 0.5;
            // Pixels the predicate rejects keep what dst already holds; meshWarp relies on this to
            // leave other cells and the rest of the image alone.
            if (!inside(px, py)) continue;
            u8* out = d + std::size_t(x) * C;
            if (ixs[std::size_t(i)] >= 0) {
                bilinearInside<C>(src, ixs[std::size_t(i)], iys[std::size_t(i)], out);
                // The fast path runs only without source alpha, so the pixels it covers are
                // opaque.
                if (da) da[x] = 255;
                continue;
            }
            const double wz = 1.0 / (m[6] * px + cw);
            const double u = (m[0] * px + cu) * wz, v = (m[3] * px + cv) * wz;
            // a stays 255 when there is no source alpha to sample.
            u8 a = 255;
            if (sample<C>(src, u, v, how, out, withAlpha ? &a : nullptr)) {
                if (da) da[x] = a;
            } else {
                // Outside the source, the pixel gets the fill colour and its alpha.
                std::copy_n(fillPixel, C, out);
                if (da) da[x] = fill.a;
            }
        }
    }
}

template <class Inside>
void warpInto(const Bitmap& bitmap, Bitmap& dst, const Homography& m, Interpolation how,
    const Rgba& fill, const Rect& area, const Inside& inside) {
    // The area is clipped to dst, so callers may pass boxes that stick out; an empty result writes
    // nothing.
    const Rect r = area.intersected(dst.rect());
    if (r.isEmpty()) return;
    const Source src(bitmap);
    // channels comes from the bitmap being read, which shares dst's format in both callers.
    const int channels = channelsOf(bitmap.pixelFormat());
    // Each range of rows writes only its own rows of dst, while src, m and inside are only read.
    parallelFor(
        r.y, r.bottom(),
        [&](int y0, int y1) {
            switch (channels) {
            case 1:
                warpRows<1>(src, dst, m, how, fill, r.x, r.right(), y0, y1, inside);
                break;
            case 3:
                warpRows<3>(src, dst, m, how, fill, r.x, r.right(), y0, y1, inside);
                break;
            default:
                warpRows<4>(src, dst, m, how, fill, r.x, r.right(), y0, y1, inside);
            }
        },
        8);
}

double cross(PointD o, PointD a, PointD b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// True when p lies inside the polygon of four points (any orientation, convex or not).
bool insideQuad(const std::array<PointD, 4>& q, double x, double y) {
    // Even-odd ray casting: each edge that straddles the horizontal line through y and crosses it
    // right of x flips the result.
    bool in = false;
    for (int i = 0, j = 3; i < 4; j = i++) {
        // The straddle test excludes horizontal edges, so the division never has a zero divisor.
        if ((q[i].y > y) != (q[j].y > y)
            && x < (q[j].x - q[i].x) * (y - q[i].y) / (q[j].y - q[i].y) + q[i].x)
            in = !in;
    }
    return in;
}

double distance(PointD a, PointD b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

} // namespace

Homography homography(const std::array<PointD, 4>& from, const std::array<PointD, 4>& to) {
    // All four triples are checked in both point sets, because any three collinear corners make
    // the map degenerate.
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            for (int k = j + 1; k < 4; ++k)
                if (std::abs(cross(from[i], from[j], from[k])) < 1e-9
                    || std::abs(cross(to[i], to[j], to[k])) < 1e-9)
                    throw Error("Three corners of the area lie on one line.");
    // Each point pair gives two rows, from u (h6 x + h7 y + 1) = h0 x + h1 y + h2 and the same for
    // v, with h8 fixed at 1.
    double a[8][9];
    for (int i = 0; i < 4; ++i) {
        const double x = from[i].x, y = from[i].y, u = to[i].x, v = to[i].y;
        const double r0[9] = { x, y, 1, 0, 0, 0, -u * x, -u * y, u };
        const double r1[9] = { 0, 0, 0, x, y, 1, -v * x, -v * y, v };
        std::copy_n(r0, 9, a[2 * i]);
        std::copy_n(r1, 9, a[2 * i + 1]);
    }
    if (!solve8(a)) throw Error("The corners of the area do not make a quadrilateral.");
    Homography h;
    for (int i = 0; i < 8; ++i)
        h[std::size_t(i)] = a[i][8] / a[i][i];
    h[8] = 1;
    return h;
}

Bitmap warpPerspective(const Bitmap& source, const Homography& toSource, int width, int height,
    Interpolation interpolation, std::optional<Rgba> background) {
    if (source.isNull()) throw Error("There is no image to transform.");
    Plane::checkSize(width, height);
    const Bitmap src = workingCopy(source);
    Bitmap dst(width, height, src.pixelFormat());
    dst.setDpi(src.dpiX(), src.dpiY());
    // Rgba32 carries alpha in its pixels. Other formats get an alpha plane when the source has one
    // or when no background is given, so that uncovered pixels can be transparent.
    const bool interleaved = src.pixelFormat() == PixelFormat::Rgba32;
    if (!interleaved && (src.hasAlphaPlane() || !background)) dst.addAlphaPlane(255);
    // When dst has an alpha plane, the copy that warpInto reads gets an opaque one too, so
    // sampling has alpha to read.
    Bitmap withAlpha = src;
    if (dst.hasAlphaPlane() && !withAlpha.hasAlphaPlane()) withAlpha.addAlphaPlane(255);
    const Rgba fill = background.value_or(Rgba { 0, 0, 0, 0 });
    warpInto(withAlpha, dst, toSource, interpolation, fill, dst.rect(),
        [](double, double) { return true; });
    return dst;
}

Bitmap straightenQuad(
    const Bitmap& src, const std::array<PointD, 4>& c, Interpolation interpolation) {
    // The output size is the average of opposite sides, rounded and at least 1: a top of 100 and a
    // bottom of 80 give w = 90.
    const int w
        = std::max(1, int(std::nearbyint((distance(c[0], c[1]) + distance(c[3], c[2])) / 2)));
    const int h
        = std::max(1, int(std::nearbyint((distance(c[0], c[3]) + distance(c[1], c[2])) / 2)));
    // homography(rect, c) maps output positions to source positions, the direction warpPerspective
    // expects; white fills anything that falls outside the source.
    const std::array<PointD, 4> rect { PointD { 0, 0 }, PointD { double(w), 0 },
        PointD { double(w), double(h) }, PointD { 0, double(h) } };
    return warpPerspective(
        src, homography(rect, c), w, h, interpolation, Rgba { 255, 255, 255, 255 });
}

Bitmap meshWarp(const Bitmap& source, const Rect& area, int columns, int rows,
    const std::vector<PointD>& moved, Interpolation interpolation) {
    // The grid must be at least 2 x 2, and moved is read row by row as columns x rows points.
    if (columns < 2 || rows < 2 || moved.size() != std::size_t(columns) * rows)
        throw Error("The warp grid does not match its points.");
    const Bitmap src = workingCopy(source);
    // dst starts as the working copy, so pixels outside every moved cell keep the original image.
    Bitmap dst = src;
    dst.detach();
    // The grid spreads evenly over area: with area.w = 300 and columns = 4, column i sits at
    // area.x + 100 i, so both edges are included.
    const auto gridPoint = [&](int i, int j) {
        return PointD { area.x + area.w * double(i) / (columns - 1),
            area.y + area.h * double(j) / (rows - 1) };
    };
    for (int j = 0; j + 1 < rows; ++j)
        for (int i = 0; i + 1 < columns; ++i) {
            const auto at = [&](int di, int dj) {
                return moved[std::size_t(j + dj) * columns + std::size_t(i + di)];
            };
            // quad is where the cell lands in the output and cell is the unmoved grid cell, so
            // homography(quad, cell) maps output positions back into the source.
            const std::array<PointD, 4> quad { at(0, 0), at(1, 0), at(1, 1), at(0, 1) };
            const std::array<PointD, 4> cell { gridPoint(i, j), gridPoint(i + 1, j),
                gridPoint(i + 1, j + 1), gridPoint(i, j + 1) };
            // The bounding box of quad, widened to whole pixels plus one column and row, limits
            // the pixels warpInto visits; insideQuad then keeps only centres inside the moved
            // cell.
            double x0 = 1e18, y0 = 1e18, x1 = -1e18, y1 = -1e18;
            for (const PointD& p : quad) {
                x0 = std::min(x0, p.x);
                y0 = std::min(y0, p.y);
                x1 = std::max(x1, p.x);
                y1 = std::max(y1, p.y);
            }
            const Rect box { int(std::floor(x0)), int(std::floor(y0)),
                int(std::ceil(x1) - std::floor(x0)) + 1, int(std::ceil(y1) - std::floor(y0)) + 1 };
            warpInto(src, dst, homography(quad, cell), interpolation, Rgba {}, box,
                [&quad](double x, double y) { return insideQuad(quad, x, y); });
        }
    return dst;
}

} // namespace ie::proc
