// Span flood fill: marks the area connected to a seed pixel whose pixels pass a test. Used by
// the magic wand and the colour fill tool.
#pragma once

#include "imaging/Bitmap.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ie {

enum class Connectivity { Four, Eight };

/// What a span fill reached: the number of pixels and their bounding rectangle.
struct SpanFillResult {
    std::int64_t count = 0;
    Rect bounds;
};

/// Fills the area of a `width` x `height` grid connected to (sx, sy) whose pixels pass
/// `rowTest(y)(x)` and are still 0 in the mask (`maskRows[y]` is row y), writing `value` (not 0)
/// into the mask and calling `onSpan(y, left, right)` (inclusive) once per filled run.
/// Nothing is filled when the seed is outside the grid, already marked or fails the test.
///
/// Each stack entry is a filled run together with the run of its parent row: its rows are
/// scanned once, and the row back towards the parent only outside the parent's run, which is
/// already filled. Pixels are tested once each, so the cost follows the area reached.
template <class RowTest, class OnSpan>
SpanFillResult spanFill(int width, int height, int sx, int sy, Connectivity connectivity,
    std::uint8_t* const* maskRows, std::uint8_t value, RowTest&& rowTest, OnSpan&& onSpan) {
    SpanFillResult result;
    if (sx < 0 || sy < 0 || sx >= width || sy >= height || value == 0) return result;
    struct Span {
        int y, l, r; // the filled run
        int pl, pr; // its parent's run (empty for the seed)
        int back; // the step from y towards the parent row
    };
    const int reach = connectivity == Connectivity::Eight ? 1 : 0;
    int x0 = sx, x1 = sx, y0 = sy, y1 = sy;
    std::vector<Span> stack;
    // Widens the run through x (known to pass) as far as it goes. Everything it uses is a copy:
    // the mask is written through a byte pointer, which may alias anything held by reference,
    // and would force those to be read again after every pixel.
    const auto widen = [value, width](std::uint8_t* m, auto test, int x) {
        int l = x, r = x;
        m[x] = value;
        while (l > 0 && !m[l - 1] && test(l - 1))
            m[--l] = value;
        while (r + 1 < width && !m[r + 1] && test(r + 1))
            m[++r] = value;
        return std::pair { l, r };
    };
    const auto record = [&](int y, int l, int r) {
        result.count += r - l + 1;
        x0 = std::min(x0, l), x1 = std::max(x1, r);
        y0 = std::min(y0, y), y1 = std::max(y1, y);
        onSpan(y, l, r);
    };
    {
        std::uint8_t* m = maskRows[sy];
        const auto test = rowTest(sy);
        if (m[sx] || !test(sx)) return result;
        const auto [l, r] = widen(m, test, sx);
        record(sy, l, r);
        stack.push_back({ sy, l, r, r + 1, r, 1 });
    }
    // Scans [from, to] of row y for unmarked passing pixels and fills each run found.
    const auto scan = [&](const Span& parent, int y, int from, int to) {
        if (y < 0 || y >= height) return;
        from = std::max(from, 0), to = std::min(to, width - 1);
        std::uint8_t* m = maskRows[y];
        const auto test = rowTest(y);
        for (int x = from; x <= to; ++x) {
            if (m[x] || !test(x)) continue;
            const auto [l, r] = widen(m, test, x);
            record(y, l, r);
            stack.push_back({ y, l, r, parent.l, parent.r, parent.y - y });
            x = r + 1; // r + 1 failed or is the edge
        }
    };
    while (!stack.empty()) {
        const Span s = stack.back();
        stack.pop_back();
        scan(s, s.y - s.back, s.l - reach, s.r + reach);
        scan(s, s.y + s.back, s.l - reach, s.pl - 1);
        scan(s, s.y + s.back, s.pr + 1, s.r + reach);
    }
    result.bounds = { x0, y0, x1 - x0 + 1, y1 - y0 + 1 };
    return result;
}

} // namespace ie
