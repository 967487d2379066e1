#include "io/codecs/PngImageData.h"

#include "imaging/Error.h"
#include "imaging/Parallel.h"
#include "io/codecs/PngFilter.h"

#include <isa-l/igzip_lib.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace ie::io {

namespace {

// Rows inflated per step: small enough to stay in the cache while they are unfiltered and taken.
constexpr std::size_t kBandBytes = 256u << 10;
constexpr std::size_t kInputBytes = 256u << 10;
// Images from this size on are inflated on one thread and unfiltered on another.
constexpr std::uint64_t kPipelineBytes = 4u << 20;
constexpr int kRingSlots = 4;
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

/// The sequential inflating: the stream into bands of rows, then to its end.
class BandInflater {
public:
    BandInflater(const ByteSource& source, const std::vector<PngImageData::Span>& spans)
        : m_z(std::make_unique<inflate_state>())
        , m_input(source, spans) {
        isal_inflate_init(m_z.get());
        m_z->crc_flag = ISAL_ZLIB; // checks the header, and the Adler-32 at the end
    }

    void inflate(std::uint8_t* out, std::size_t bytes) {
        if (inflateInto(*m_z, m_input, out, bytes) != bytes) damaged("the image data ends early");
    }

    /// Inflates to the end of the stream, which carries its checksum.
    void finish() {
        std::size_t trailing = 0;
        std::uint8_t scratch[4096];
        while (!ended(*m_z)) {
            trailing += inflateInto(*m_z, m_input, scratch, sizeof scratch);
            if (trailing > kTrailingAllowance) damaged("far more image data than the image");
        }
    }

private:
    std::unique_ptr<inflate_state> m_z; // large: kept off the stack
    SpanInput m_input;
};

/// Undoes the filters of a band of rows in place and hands the rows over; keeps the band's
/// last row for the next one, as its inflated band may be reused meanwhile (zeros above the
/// first row).
class BandUnfilter {
public:
    BandUnfilter(std::size_t rowBytes, int bytesPerPixel, const PngImageData::RowSink& take)
        : m_rowBytes(rowBytes)
        , m_bpp(bytesPerPixel)
        , m_take(take)
        , m_above(rowBytes) { }

    void take(int y0, int rows, std::uint8_t* band) {
        const std::size_t stride = m_rowBytes + 1;
        for (int i = 0; i < rows; ++i) {
            std::uint8_t* row = band + std::size_t(i) * stride;
            const std::uint8_t* above = i > 0 ? row - stride + 1 : m_above.data();
            if (!png_filter::unfilter(row[0], row + 1, above, m_rowBytes, m_bpp))
                damaged("a row has an unknown filter");
            m_take(y0 + i, row + 1);
        }
        if (rows > 0)
            std::memcpy(m_above.data(), band + std::size_t(rows - 1) * stride + 1, m_rowBytes);
    }

private:
    std::size_t m_rowBytes;
    int m_bpp;
    const PngImageData::RowSink& m_take;
    std::vector<std::uint8_t> m_above;
};

/// Bands of rows handed from the inflating thread to the unfiltering one through a ring of
/// buffers. Either side's failure stops the other.
class BandRing {
public:
    BandRing(int slots, std::size_t bandBytes)
        : m_slots(std::size_t(slots), std::vector<std::uint8_t>(bandBytes)) { }

    std::uint8_t* slot(int band) { return m_slots[std::size_t(band) % m_slots.size()].data(); }

    /// The inflater waits for a free slot for `band`; false when it is to stop.
    bool waitFree(int band) {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_stop || band - m_taken < int(m_slots.size()); });
        return !m_stop;
    }
    void filled(int band) {
        update([&] { m_filled = band + 1; });
    }
    /// The unfilterer waits for `band`; false when the inflater failed.
    bool waitFilled(int band) {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_failure || m_filled > band; });
        return m_filled > band;
    }
    void taken(int band) {
        update([&] { m_taken = band + 1; });
    }
    void fail(std::exception_ptr e) {
        update([&] {
            if (!m_failure) m_failure = std::move(e);
        });
    }
    void stop() {
        update([&] { m_stop = true; });
    }
    std::exception_ptr failure() {
        std::lock_guard lock(m_mutex);
        return m_failure;
    }

private:
    template <class F> void update(F&& f) {
        {
            std::lock_guard lock(m_mutex);
            f();
        }
        m_changed.notify_all();
    }

    std::vector<std::vector<std::uint8_t>> m_slots;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_filled = 0, m_taken = 0;
    bool m_stop = false;
    std::exception_ptr m_failure;
};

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
    const int bandRows
        = int(std::clamp<std::size_t>(kBandBytes / stride, 1, std::size_t(std::max(height, 1))));
    const int bands = (height + bandRows - 1) / bandRows;
    const auto rowsOf = [&](int b) { return std::min(bandRows, height - b * bandRows); };
    BandInflater inflater(source, m_spans);
    BandUnfilter unfilter(rowBytes, bytesPerPixel, take);
    if (std::uint64_t(height) * stride < kPipelineBytes || threadCount() < 2) {
        std::vector<std::uint8_t> band(std::size_t(bandRows) * stride);
        for (int b = 0; b < bands; ++b) {
            inflater.inflate(band.data(), std::size_t(rowsOf(b)) * stride);
            unfilter.take(b * bandRows, rowsOf(b), band.data());
        }
        inflater.finish();
        return;
    }
    // Inflating is the larger half: a thread of its own does it while this one unfilters.
    BandRing ring(kRingSlots, std::size_t(bandRows) * stride);
    std::thread inflating([&] {
        try {
            for (int b = 0; b < bands; ++b) {
                if (!ring.waitFree(b)) return; // the unfiltering failed
                inflater.inflate(ring.slot(b), std::size_t(rowsOf(b)) * stride);
                ring.filled(b);
            }
            inflater.finish();
        } catch (...) {
            ring.fail(std::current_exception());
        }
    });
    try {
        for (int b = 0; b < bands && ring.waitFilled(b); ++b) {
            unfilter.take(b * bandRows, rowsOf(b), ring.slot(b));
            ring.taken(b);
        }
    } catch (...) {
        ring.stop();
        inflating.join();
        throw;
    }
    inflating.join();
    if (std::exception_ptr failure = ring.failure()) std::rethrow_exception(failure);
}

} // namespace ie::io
