/*
 * Builds a chain of reduced copies of a bitmap. Level 1 is quarter size, and each later level is
 * half of the one before. Each halving averages 2x2 pixels, weighting colours by alpha from a
 * separate plane or from Rgba32's fourth channel, with rows split across parallelFor. Formats
 * other than Gray8, Rgb24 and Rgba32 are converted before building. rebuildArea recomputes only
 * the part of each level lying under a changed source area, level by level from the largest.
 */
#include "view/ReducedLevels.h"

#include "imaging/BitmapOps.h"
#include "imaging/Convert.h"
#include "imaging/Parallel.h"

#include <algorithm>
#include <cmath>

namespace ie {

namespace {

// Only these formats are halved directly; the others go through workingCopy, or a full build in
// rebuildArea.
bool reducible(PixelFormat f) {
    return f == PixelFormat::Gray8 || f == PixelFormat::Rgb24 || f == PixelFormat::Rgba32;
}

// Averages rows `a` and `b` (b may equal a at an odd bottom edge) pairwise into output pixels
// [x0, x1) of `out`, `n` channels per pixel; `alphaA` / `alphaB` weight the colours when given
// (alpha planes), or the interleaved fourth channel does (Rgba32 with n == 4 and interleaved).
void halveRow(const std::uint8_t* a, const std::uint8_t* b, const std::uint8_t* alphaA,
    const std::uint8_t* alphaB, int srcW, int n, bool interleaved, std::uint8_t* out,
    std::uint8_t* outAlpha, int x0, int x1) {
    for (int x = x0; x < x1; ++x) {
        // At an odd width the last column pairs with itself: with srcW = 5, output x = 2 reads
        // columns 4 and 4.
        const int x0 = 2 * x, x1 = std::min(2 * x + 1, srcW - 1);
        const std::uint8_t* p[4] = { a + x0 * n, a + x1 * n, b + x0 * n, b + x1 * n };
        int w[4] = { 1, 1, 1, 1 };
        if (alphaA)
            w[0] = alphaA[x0], w[1] = alphaA[x1], w[2] = alphaB[x0], w[3] = alphaB[x1];
        else if (interleaved)
            w[0] = p[0][3], w[1] = p[1][3], w[2] = p[2][3], w[3] = p[3][3];
        const int sum = w[0] + w[1] + w[2] + w[3];
        const int colours = interleaved ? 3 : n;
        std::uint8_t* o = out + x * n;
        // Every weight is zero, so the plain average avoids dividing by zero and keeps the colour.
        if (sum == 0) { // fully transparent: plain average keeps some colour
            for (int c = 0; c < colours; ++c)
                o[c] = std::uint8_t((p[0][c] + p[1][c] + p[2][c] + p[3][c] + 2) / 4);
        } else {
            // Example: two opaque pixels of 255 and two fully transparent pixels of 0 give sum 510
            // and colour (130050 + 255) / 510 = 255. The output alpha is (510 + 2) / 4 = 128, so
            // transparent pixels don't darken the colour.
            for (int c = 0; c < colours; ++c)
                o[c] = std::uint8_t(
                    (p[0][c] * w[0] + p[1][c] * w[1] + p[2][c] * w[2] + p[3][c] * w[3] + sum / 2)
                    / sum);
        }
        // The output alpha is the rounded mean of the four alphas.
        if (interleaved) o[3] = std::uint8_t((sum + 2) / 4);
        if (outAlpha) outAlpha[x] = std::uint8_t((sum + 2) / 4);
    }
}

int channels(PixelFormat f) {
    return f == PixelFormat::Gray8 ? 1 : f == PixelFormat::Rgb24 ? 3 : 4;
}

// Writes columns [x0, x1) of rows [y0, y1) of `dst`, the halved `src`.
void halveRows(const Bitmap& src, Bitmap& dst, int y0, int y1, int x0, int x1) {
    const int n = channels(src.pixelFormat());
    // Only Rgba32 carries its alpha as the interleaved fourth channel, which is then excluded from
    // the colour loop.
    const bool interleaved = src.pixelFormat() == PixelFormat::Rgba32;
    const bool plane = src.hasAlphaPlane();
    for (int y = y0; y < y1; ++y) {
        // At an odd height the last row pairs with itself.
        const int sy0 = 2 * y, sy1 = std::min(2 * y + 1, src.height() - 1);
        halveRow(src.scanline(sy0), src.scanline(sy1), plane ? src.alphaLine(sy0) : nullptr,
            plane ? src.alphaLine(sy1) : nullptr, src.width(), n, interleaved,
            dst.mutableScanline(y), plane ? dst.mutableAlphaLine(y) : nullptr, x0, x1);
    }
}

Bitmap workingCopy(const Bitmap& source) {
    // Other formats become Rgba32 when they have alpha, otherwise Rgb24.
    if (reducible(source.pixelFormat())) return source;
    return convertTo(source, source.hasAlpha() ? PixelFormat::Rgba32 : PixelFormat::Rgb24);
}

} // namespace

Bitmap halve(const Bitmap& src) {
    // Sizes round up: 5x3 halves to 3x2.
    Bitmap dst((src.width() + 1) / 2, (src.height() + 1) / 2, src.pixelFormat());
    // The plane's initial 255 is overwritten by halveRows for every column written.
    if (src.hasAlphaPlane()) dst.addAlphaPlane(255);
    dst.detach();
    parallelFor(
        0, dst.height(), [&](int y0, int y1) { halveRows(src, dst, y0, y1, 0, dst.width()); });
    return dst;
}

double ReducedLevels::scaleOf(int k) {
    // Level 0 is full size; level k is 2^-(k+1), so k = 1 gives 0.25 and k = 2 gives 0.125.
    return k <= 0 ? 1.0 : std::ldexp(1.0, -(k + 1));
}

void ReducedLevels::build(const Bitmap& source) {
    m_levels.clear();
    m_sourceWidth = source.width();
    m_sourceHeight = source.height();
    // Below 4*kSmallestSide on the larger side no levels are built, though the source size is
    // still recorded.
    if (source.isNull() || std::max(source.width(), source.height()) < 4 * kSmallestSide) return;
    // Two halvings give level 1 at quarter size, stored as m_levels[0].
    Bitmap current = halve(halve(workingCopy(source)));
    m_levels.push_back(current);
    // Halving a side of at least 2*kSmallestSide leaves at least kSmallestSide, so no level falls
    // below that size on its larger side.
    while (std::max(current.width(), current.height()) >= 2 * kSmallestSide) {
        current = halve(current);
        m_levels.push_back(current);
    }
}

void ReducedLevels::rebuildArea(const Bitmap& source, const Rect& area) {
    // Nothing to update before a build has made levels.
    if (m_levels.empty()) return;
    // Levels of a non-reducible format come from a converted copy, so the whole chain is rebuilt.
    if (!reducible(source.pixelFormat())) return build(source);
    const Rect r = area.intersected(source.rect());
    if (r.isEmpty()) return;
    // Level 1 from a block of source pixels aligned to 4, so the block halves as the whole did.
    const int ax = r.x / 4 * 4, ay = r.y / 4 * 4;
    const int bx = std::min(source.width(), (r.right() + 3) / 4 * 4);
    const int by = std::min(source.height(), (r.bottom() + 3) / 4 * 4);
    const Bitmap block = halve(halve(crop(source, { ax, ay, bx - ax, by - ay })));
    Bitmap& first = m_levels.front();
    // The block is clipped to level 1's size.
    const int cols = std::min(block.width(), first.width() - ax / 4);
    const int rows = std::min(block.height(), first.height() - ay / 4);
    if (rows <= 0 || cols <= 0) return;
    copyRect(block, { 0, 0, cols, rows }, first, ax / 4, ay / 4);
    // The changed range in level 1 coordinates. Each later level floors its start and rounds its
    // end up: columns 3 to 7 become 1 to 4.
    int x0 = ax / 4, x1 = x0 + cols, y0 = ay / 4, y1 = y0 + rows;
    for (std::size_t k = 1; k < m_levels.size(); ++k) {
        Bitmap& level = m_levels[k];
        x0 /= 2;
        y0 /= 2;
        x1 = std::min(level.width(), (x1 + 1) / 2);
        y1 = std::min(level.height(), (y1 + 1) / 2);
        // Stops once the range is empty at some level.
        if (y1 <= y0 || x1 <= x0) break;
        // Only the rows being rewritten are detached.
        level.detachRows(y0, y1);
        const Bitmap& prev = m_levels[k - 1];
        // Each level is halved from the level before it, which was updated in the previous pass,
        // so levels must be done in rising order.
        parallelFor(y0, y1, [&](int r0, int r1) { halveRows(prev, level, r0, r1, x0, x1); });
    }
}

std::size_t ReducedLevels::memoryBytes() const {
    std::size_t bytes = 0;
    for (const Bitmap& b : m_levels)
        bytes += b.memoryBytes();
    return bytes;
}

} // namespace ie
