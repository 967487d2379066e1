/*
 * Flood fills from a seed. reachedRuns collects the four-connected horizontal runs of the work
 * area whose channels each lie within the tolerance of the seed's. floodFill counts their pixels
 * and paints them through editSelected, setting either the fill colour or only alpha. The seed
 * must lie in the work area and, when a non-empty selection is given, inside the selection.
 */
#include "proc/paint/FloodFill.h"

#include "imaging/SpanFill.h"
#include "proc/MaskBlend.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace ie::proc {

namespace {

bool near(Rgba a, Rgba b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance
        && std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

struct Run {
    int y, l, r; // inclusive
};

// The runs of `area` connected to (sx, sy) whose colours are near the seed's.
std::vector<Run> reachedRuns(const Bitmap& image, const Rect& area, int sx, int sy, int tolerance) {
    const Rgba seed = image.pixel(sx, sy);
    // One byte per pixel of the area, passed to spanFill as row pointers with the value 1. Runs
    // come back in area coordinates and are shifted to bitmap ones.
    std::vector<std::uint8_t> reached(std::size_t(area.w) * std::size_t(area.h), 0);
    std::vector<std::uint8_t*> maskRows(static_cast<std::size_t>(area.h));
    for (int y = 0; y < area.h; ++y)
        maskRows[std::size_t(y)] = reached.data() + std::size_t(y) * std::size_t(area.w);
    std::vector<Run> runs;
    const auto fill = [&](const auto& rowTest) {
        spanFill(area.w, area.h, sx - area.x, sy - area.y, Connectivity::Four, maskRows.data(), 1,
            rowTest, [&](int y, int l, int r) {
                runs.push_back({ y + area.y, l + area.x, r + area.x });
            });
    };
    if (image.pixelFormat() == PixelFormat::Rgb24 && !image.hasAlphaPlane()) {
        // RGB rows are read directly: the generic pixel accessor dominates a large fill.
        fill([&](int y) {
            return [p = image.scanline(y + area.y) + std::size_t(area.x) * 3, seed, tolerance](
                       int x) {
                const std::uint8_t* q = p + std::size_t(x) * 3;
                // The fast test compares only R, G and B, since such a bitmap has no alpha to
                // compare.
                return std::abs(q[0] - seed.r) <= tolerance && std::abs(q[1] - seed.g) <= tolerance
                    && std::abs(q[2] - seed.b) <= tolerance;
            };
        });
    } else {
        fill([&](int y) {
            return [&, y](int x) {
                return near(image.pixel(x + area.x, y + area.y), seed, tolerance);
            };
        });
    }
    return runs;
}

// Gives a run its fill: the colour, or only the opacity for an alpha fill.
void paintRun(Bitmap& b, const Run& run, const FloodFill& fill) {
    if (b.pixelFormat() == PixelFormat::Rgb24 && !b.hasAlphaPlane() && !fill.alphaOnly) {
        std::uint8_t* p = b.mutableScanline(run.y) + std::size_t(run.l) * 3;
        for (int x = run.l; x <= run.r; ++x, p += 3)
            p[0] = fill.color.r, p[1] = fill.color.g, p[2] = fill.color.b;
        return;
    }
    for (int x = run.l; x <= run.r; ++x) {
        Rgba c = fill.color;
        if (fill.alphaOnly) {
            // An alpha-only fill keeps each pixel's colour and sets only its alpha.
            c = b.pixel(x, run.y);
            c.a = fill.alpha;
        }
        b.setPixel(x, run.y, c);
        if (b.hasAlphaPlane()) b.mutableAlphaLine(run.y)[x] = c.a;
    }
}

} // namespace

std::int64_t floodFill(
    Bitmap& image, int x, int y, const FloodFill& fill, const Selection* selection) {
    const Rect area = workRect(image, selection);
    if (x < area.x || y < area.y || x >= area.right() || y >= area.bottom()) return 0;
    if (selection && !selection->isEmpty() && selection->at(x, y) == 0) return 0;
    // An alpha-only fill on a bitmap with no alpha first gets an opaque alpha plane to write into.
    if (fill.alphaOnly && image.pixelFormat() != PixelFormat::Rgba32 && !image.hasAlphaPlane())
        image.addAlphaPlane(255);
    const std::vector<Run> runs
        = reachedRuns(image, area, x, y, std::clamp(fill.tolerance, 0, 255));
    std::int64_t count = 0;
    for (const Run& run : runs)
        count += run.r - run.l + 1;
    editSelected(image, selection, [&](Bitmap& b, Rect) {
        for (const Run& run : runs)
            paintRun(b, run, fill);
    });
    return count;
}

} // namespace ie::proc
