/*
 * Shared plumbing for filters: the format check, running a filter callback over a rectangle with
 * an unmodified source snapshot, splitting rows into parallel bands, and restoring Rgba32 alpha.
 * filterWithSource checks the format, then passes each rectangle that editSelected gives it to
 * filterRect. filterRect clips the rectangle, keeps the old image as `src`, prepares the
 * destination rows, calls the filter, and puts the old image back if the filter throws.
 */
#include "proc/filter/FilterCore.h"

#include "imaging/Error.h"
#include "imaging/Parallel.h"
#include "proc/FreshBitmap.h"
#include "proc/MaskBlend.h"

#include <cstring>
#include <string>

namespace ie::proc::detail {

bool isFilterable(PixelFormat f) {
    return f == PixelFormat::Gray8 || f == PixelFormat::Rgb24 || f == PixelFormat::Rgba32
        || f == PixelFormat::Rgb48;
}

void requireFilterable(const Bitmap& image, const char* what) {
    if (image.isNull()) throw Error(std::string(what) + ": the image is empty.");
    if (!isFilterable(image.pixelFormat()))
        throw Error(
            std::string(what) + " works on grey and RGB images; convert the image to RGB first.");
}

void filterRect(Bitmap& image, Rect rect,
    const std::function<void(const Bitmap& src, Bitmap& dst, Rect rect)>& fn, Writes writes) {
    // The rectangle is clipped to the image; an empty result returns without copying or detaching
    // anything.
    rect = rect.intersected(image.rect());
    if (rect.isEmpty()) return;
    // `src` keeps the pre-filter pixels for both reading and roll-back. It shares the image's data
    // until rows of `image` are detached or replaced.
    const Bitmap src = image;
    try {
        // When every sample is rewritten a new bitmap takes the result: nothing is copied first.
        if (writes == Writes::Every && rect == image.rect())
            image = freshColorLike(src);
        else
            image.detachRows(rect.y, rect.bottom());
        fn(src, image, rect);
    } catch (...) {
        image = src; // rows written before the failure must not stay half-filtered
        throw;
    }
}

void filterWithSource(Bitmap& image, const Selection* selection, const char* what,
    const std::function<void(const Bitmap& src, Bitmap& dst, Rect rect)>& fn, Writes writes) {
    requireFilterable(image, what);
    editSelected(
        image, selection, [&](Bitmap& img, Rect rect) { filterRect(img, rect, fn, writes); });
}

// The band count is rows / minRows, clamped between 1 and four per thread. For example, 1000 rows,
// minRows 16 and 8 threads give 62, clamped to 32 bands. The edges are y0 + 1000·b/32, so band
// sizes differ by at most one row, and the 64-bit product avoids overflow of rows · b.
std::vector<int> bandEdges(int y0, int y1, int minRows) {
    const int rows = y1 - y0;
    if (rows <= 0) return {};
    const int wanted = threadCount() * 4;
    const int bands = std::clamp(rows / std::max(1, minRows), 1, wanted);
    std::vector<int> edges(std::size_t(bands) + 1);
    for (int b = 0; b <= bands; ++b)
        edges[std::size_t(b)] = y0 + int(std::int64_t(rows) * b / bands);
    return edges;
}

void forBands(int y0, int y1, int minRows, const std::function<void(int, int)>& body) {
    const std::vector<int> edges = bandEdges(y0, y1, minRows);
    // An empty row range gives no edges, and the body is never called.
    if (edges.empty()) return;
    parallelFor(
        0, int(edges.size()) - 1,
        [&](int b0, int b1) {
            for (int b = b0; b < b1; ++b)
                body(edges[std::size_t(b)], edges[std::size_t(b) + 1]);
        },
        1);
}

void keepInterleavedAlpha(const Bitmap& src, Bitmap& dst, Rect rect) {
    // Only Rgba32 has interleaved alpha to restore; every other format returns at once.
    if (dst.pixelFormat() != PixelFormat::Rgba32) return;
    parallelFor(rect.y, rect.bottom(), [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            // Each pixel is 4 bytes with alpha at offset 3; only that byte is copied back.
            const std::uint8_t* s = src.scanline(y) + std::size_t(rect.x) * 4;
            std::uint8_t* d = dst.mutableScanline(y) + std::size_t(rect.x) * 4;
            for (int x = 0; x < rect.w; ++x)
                d[x * 4 + 3] = s[x * 4 + 3];
        }
    });
}

} // namespace ie::proc::detail
