// Pixels of a rectangle of a bitmap, each row cut to a run of columns and packed without row
// padding or page rounding: what a region undo step keeps. A stroke's changed part of a tile is
// rarely a rectangle (its edges are slanted and round), so keeping runs instead of the bounding
// rectangle keeps only what changed.
#pragma once

#include "imaging/Bitmap.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace ie {

class PackedRows {
public:
    /// Columns [first, second) of one row, relative to the region's left edge.
    using Run = std::pair<std::uint16_t, std::uint16_t>;

    PackedRows() = default;
    /// Keeps `rect` of `from`; row i keeps only runs[i] when `runs` is given (one per row, and
    /// the rectangle at most 65,535 wide), else the whole row. The pixels are said to lie at
    /// `rect`'s position unless moved with moveTo.
    PackedRows(const Bitmap& from, const Rect& rect, std::vector<Run> runs = {});

    /// Says the pixels belong at (x, y) of the layer (they were read from a copy of a part).
    void moveTo(int x, int y);
    /// The same columns read from `bitmap` now (what a redo keeps).
    PackedRows sameColumnsOf(const Bitmap& bitmap) const;
    /// Writes the kept pixels back into `bitmap`; throws ie::Error when its pixel format or alpha
    /// plane is not the one the pixels were read from.
    void restoreInto(Bitmap& bitmap) const;

    /// Where the pixels belong (the bounds of the runs).
    const Rect& region() const { return m_region; }
    bool isNull() const { return m_region.isEmpty(); }
    /// Bytes held: the packed pixels and the runs.
    std::size_t memoryBytes() const;

private:
    /// Columns [first, second) that row `row` keeps.
    std::pair<int, int> runOf(int row) const;

    Rect m_region;
    PixelFormat m_format = PixelFormat::Rgb24;
    bool m_alpha = false;
    std::vector<Run> m_runs; ///< empty: every row whole
    std::vector<std::uint8_t> m_bytes; ///< per row: its colour bytes, then its alpha bytes
    Bitmap m_whole; ///< formats of less than a byte a pixel: the rectangle itself
};

} // namespace ie
