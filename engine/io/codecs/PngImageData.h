// The pixel data of a non-interlaced PNG decoded without libpng's inflater: libpng still reads
// and checks every chunk (IDAT included, as a chunk it hands over), this inflates the IDAT data
// with ISA-L a band of rows at a time and unfilters the rows in place. Several times faster
// than zlib's inflate for large images.
#pragma once

#include "io/ByteSource.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace ie::io {

class PngImageData {
public:
    /// Notes the next IDAT chunk: `length` data bytes ending at file offset `end`. False when
    /// another chunk came between it and the previous IDAT (the data must be one run).
    bool add(std::uint64_t end, std::uint32_t length);

    /// Receives row `y` as the file holds it, unfiltered (valid until the call returns).
    using RowSink = std::function<void(int y, const std::uint8_t* row)>;

    /// Inflates the IDAT data of `source` into `height` rows of `rowBytes` bytes each, undoes
    /// their filters (`bytesPerPixel` apart) and hands the rows to `take` in order. Throws
    /// ie::Error saying what is wrong when the data is corrupt, ends before the last row or
    /// its checksum, or holds far more than the image.
    void decode(const ByteSource& source, std::size_t rowBytes, int height, int bytesPerPixel,
        const RowSink& take) const;

    /// Where one IDAT chunk's data lies in the file.
    struct Span {
        std::uint64_t offset;
        std::uint32_t length;
    };

private:
    std::vector<Span> m_spans;
};

} // namespace ie::io
