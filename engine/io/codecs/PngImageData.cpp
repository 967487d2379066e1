#include "io/codecs/PngImageData.h"

#include "imaging/Error.h"
#include "io/codecs/PngFilter.h"

#include <isa-l/igzip_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace ie::io {

namespace {

// Rows inflated per step: small enough to stay in the cache while they are unfiltered and taken.
constexpr std::size_t kBandBytes = 256u << 10;
constexpr std::size_t kInputBytes = 256u << 10;
// What the stream may hold beyond the image before its end: encoders add nothing, so anything
// more is damage (and not worth inflating only to be dropped).
constexpr std::size_t kTrailingAllowance = 64u << 10;

[[noreturn]] void damaged(const char* what) {
    throw Error(std::string("Corrupt or truncated PNG file (") + what + ")");
}

/// The IDAT data as one input for ISA-L: straight from the source when it is in memory, else
/// through a buffer.
class SpanInput {
public:
    SpanInput(const ByteSource& source, const std::vector<PngImageData::Span>& spans)
        : m_source(source)
        , m_spans(spans)
        , m_memory(source.memory()) {
        if (!m_memory) m_buffer.resize(kInputBytes);
    }

    /// Points `z` at the next piece; false when the data is used up.
    bool refill(inflate_state& z) {
        while (m_span < m_spans.size() && m_used == m_spans[m_span].length) {
            ++m_span;
            m_used = 0;
        }
        if (m_span == m_spans.size()) return false;
        const PngImageData::Span& s = m_spans[m_span];
        const std::uint64_t at = s.offset + m_used;
        std::uint32_t n = s.length - m_used;
        if (m_memory) {
            z.next_in = const_cast<std::uint8_t*>(m_memory + at);
        } else {
            n = std::uint32_t(std::min<std::size_t>(n, m_buffer.size()));
            m_source.readAt(std::int64_t(at), m_buffer.data(), n);
            z.next_in = m_buffer.data();
        }
        z.avail_in = n;
        m_used += n;
        return true;
    }

private:
    const ByteSource& m_source;
    const std::vector<PngImageData::Span>& m_spans;
    const std::uint8_t* m_memory;
    std::vector<std::uint8_t> m_buffer;
    std::size_t m_span = 0;
    std::uint32_t m_used = 0;
};

bool ended(const inflate_state& z) {
    return z.block_state == ISAL_BLOCK_FINISH;
}

/// Inflates up to `n` bytes into `out`; how many came (fewer only when the stream ended).
std::size_t inflateInto(inflate_state& z, SpanInput& input, std::uint8_t* out, std::size_t n) {
    z.next_out = out;
    z.avail_out = std::uint32_t(n);
    while (z.avail_out > 0 && !ended(z)) {
        if (z.avail_in == 0 && !input.refill(z)) {
            // The inflater may still hold output of its own; without input it gives that only.
            const std::uint32_t before = z.avail_out;
            if (isal_inflate(&z) < 0 || (z.avail_out == before && !ended(z)))
                damaged("the image data ends early");
            continue;
        }
        const std::uint32_t before = z.avail_in + z.avail_out;
        const int rc = isal_inflate(&z);
        if (rc == ISAL_INCORRECT_CHECKSUM) damaged("the image data's checksum is wrong");
        if (rc < 0 || rc == ISAL_NEED_DICT) damaged("the image data is corrupt");
        if (!ended(z) && z.avail_in + z.avail_out == before)
            damaged("the image data is corrupt"); // never loop without progress
    }
    return n - z.avail_out;
}

} // namespace

bool PngImageData::add(std::uint64_t end, std::uint32_t length) {
    if (end < length) return false;
    const std::uint64_t offset = end - length;
    // Consecutive chunks: the previous one's data, its checksum, then this one's length and type.
    if (!m_spans.empty() && m_spans.back().offset + m_spans.back().length + 12 != offset)
        return false;
    m_spans.push_back({ offset, length });
    return true;
}

void PngImageData::decode(const ByteSource& source, std::size_t rowBytes, int height,
    int bytesPerPixel, const RowSink& take) const {
    const std::size_t stride = rowBytes + 1; // the filter type byte, then the row
    const int bandRows = int(std::clamp<std::size_t>(
        kBandBytes / stride, 1, std::size_t(std::max(height, 1))));
    // Slot 0 keeps the previous band's last row, the row above the band's first.
    std::vector<std::uint8_t> buffer((std::size_t(bandRows) + 1) * stride);
    std::uint8_t* band = buffer.data() + stride;
    auto z = std::make_unique<inflate_state>(); // large: kept off the stack
    isal_inflate_init(z.get());
    z->crc_flag = ISAL_ZLIB; // checks the header, and the Adler-32 at the end
    SpanInput input(source, m_spans);
    for (int y0 = 0; y0 < height; y0 += bandRows) {
        const int rows = std::min(bandRows, height - y0);
        const std::size_t bytes = std::size_t(rows) * stride;
        if (inflateInto(*z, input, band, bytes) != bytes) damaged("the image data ends early");
        for (int i = 0; i < rows; ++i) {
            std::uint8_t* row = band + std::size_t(i) * stride;
            const std::uint8_t* above = y0 + i == 0 ? nullptr : row - stride + 1;
            if (!png_filter::unfilter(row[0], row + 1, above, rowBytes, bytesPerPixel))
                damaged("a row has an unknown filter");
            take(y0 + i, row + 1);
        }
        std::memcpy(buffer.data(), band + std::size_t(rows - 1) * stride, stride);
    }
    // The end of the stream carries its checksum: inflate to it.
    std::size_t trailing = 0;
    std::uint8_t scratch[4096];
    while (!ended(*z)) {
        trailing += inflateInto(*z, input, scratch, sizeof scratch);
        if (trailing > kTrailingAllowance) damaged("far more image data than the image");
    }
}

} // namespace ie::io
