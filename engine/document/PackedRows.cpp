/*
 * Packs a bitmap rectangle's pixels row by row into one byte vector, with each row cut to a run of
 * columns, and writes them back later. Formats narrower than a byte a pixel are kept as a cropped
 * bitmap instead. runOf gives each row's columns to both packing and restoring, so both walk the
 * bytes in the same order.
 */
#include "document/PackedRows.h"

#include "imaging/BitmapOps.h"
#include "imaging/Error.h"

#include <cstring>

namespace ie {

namespace {
int bytesPerPixel(PixelFormat f) {
    return bitsPerPixel(f) / 8;
}
} // namespace

// Runs are used only when the rectangle lay wholly inside the bitmap and there is one run per row;
// otherwise every row is kept whole. The first pass sizes the buffer and the second copies each
// row's colour bytes, then its alpha bytes. Example: RGB24 with an alpha plane and run (2, 7)
// takes 5 * (3 + 1) = 20 bytes.
PackedRows::PackedRows(const Bitmap& from, const Rect& rect, std::vector<Run> runs)
    : m_region(rect.intersected(from.rect()))
    , m_format(from.pixelFormat())
    , m_alpha(from.hasAlphaPlane()) {
    if (m_region.isEmpty()) return;
    if (bitsPerPixel(m_format) % 8 != 0) { // runs would split bytes: keep the rectangle
        m_whole = crop(from, m_region);
        return;
    }
    if (m_region == rect && int(runs.size()) == rect.h) m_runs = std::move(runs);
    const int bpp = bytesPerPixel(m_format);
    std::size_t total = 0;
    for (int i = 0; i < m_region.h; ++i) {
        const auto r = runOf(i);
        total += std::size_t(r.second - r.first) * (bpp + (m_alpha ? 1 : 0));
    }
    m_bytes.resize(total);
    std::uint8_t* out = m_bytes.data();
    for (int i = 0; i < m_region.h; ++i) {
        const auto r = runOf(i);
        const int y = m_region.y + i, x = m_region.x + r.first, n = r.second - r.first;
        std::memcpy(out, from.scanline(y) + std::size_t(x) * bpp, std::size_t(n) * bpp);
        out += std::size_t(n) * bpp;
        if (!m_alpha) continue;
        std::memcpy(out, from.alphaLine(y) + x, std::size_t(n));
        out += n;
    }
}

// An empty m_runs means every row is whole.
std::pair<int, int> PackedRows::runOf(int row) const {
    if (m_runs.empty()) return { 0, m_region.w };
    return { m_runs[std::size_t(row)].first, m_runs[std::size_t(row)].second };
}

void PackedRows::moveTo(int x, int y) {
    m_region.x = x;
    m_region.y = y;
}

// Reuses the same runs, so a redo keeps exactly the columns its undo kept.
PackedRows PackedRows::sameColumnsOf(const Bitmap& bitmap) const {
    if (!m_whole.isNull()) return PackedRows(bitmap, m_region);
    return PackedRows(bitmap, m_region, m_runs);
}

// Throws when the target's format or alpha plane differs, or when its size no longer covers the
// region, instead of writing outside it. An empty run consumes no bytes, as in packing.
void PackedRows::restoreInto(Bitmap& bitmap) const {
    if (isNull()) return;
    if (bitmap.pixelFormat() != m_format || bitmap.hasAlphaPlane() != m_alpha
        || !(bitmap.rect().intersected(m_region) == m_region))
        throw Error("The layer changed its pixel format or size since this step was recorded");
    if (!m_whole.isNull()) {
        copyRect(m_whole, m_whole.rect(), bitmap, m_region.x, m_region.y);
        return;
    }
    const int bpp = bytesPerPixel(m_format);
    const std::uint8_t* in = m_bytes.data();
    for (int i = 0; i < m_region.h; ++i) {
        const auto [first, last] = runOf(i);
        const int y = m_region.y + i, x = m_region.x + first, n = last - first;
        if (n <= 0) continue;
        std::memcpy(bitmap.mutableScanline(y) + std::size_t(x) * bpp, in, std::size_t(n) * bpp);
        in += std::size_t(n) * bpp;
        if (!m_alpha) continue;
        std::memcpy(bitmap.mutableAlphaLine(y) + x, in, std::size_t(n));
        in += n;
    }
}

// Counts capacities rather than sizes, so the figure reflects what is allocated.
std::size_t PackedRows::memoryBytes() const {
    return m_bytes.capacity() + m_runs.capacity() * sizeof(Run) + m_whole.memoryBytes();
}

} // namespace ie
