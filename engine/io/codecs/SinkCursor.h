// Positioned writing into a byte sink for the C libraries that seek while they write (libtiff,
// OpenJPEG go back to fill in offsets and lengths, and libtiff reads earlier directories).
#pragma once

#include "io/ByteSink.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

namespace ie::io {

/// A write position in a sink: writing at the end appends, writing over earlier bytes patches
/// them, and a position past the end is reached by zeros. Never throws: C callbacks must not let
/// exceptions through, so a failed write is a short one and failure() keeps the sink's reason.
class SinkCursor {
public:
    explicit SinkCursor(ByteSink& sink)
        : m_sink(sink)
        , m_start(std::uint64_t(sink.position())) { }

    /// The offset from where the cursor began.
    std::uint64_t pos() const { return m_pos; }
    std::uint64_t size() const { return std::uint64_t(m_sink.position()) - m_start; }
    void seek(std::uint64_t pos) { m_pos = pos; }
    const std::string& failure() const { return m_failure; }

    /// Writes `n` bytes at the position and moves past them; the count written.
    std::size_t write(const void* data, std::size_t n) noexcept {
        try {
            const auto* p = static_cast<const std::uint8_t*>(data);
            const std::uint64_t end = size();
            if (m_pos > end) {
                const std::vector<std::uint8_t> zeros(std::size_t(m_pos - end), 0);
                m_sink.write(zeros.data(), zeros.size());
            }
            const std::size_t over
                = std::size_t(std::min<std::uint64_t>(n, end - std::min(end, m_pos)));
            if (over) m_sink.patch(std::int64_t(m_start + m_pos), p, over);
            if (n > over) m_sink.write(p + over, n - over);
        } catch (const std::exception& e) {
            m_failure = e.what();
            return 0;
        }
        m_pos += n;
        return n;
    }

    /// Reads up to `n` bytes written before at the position and moves past them; the count read.
    std::size_t read(void* out, std::size_t n) noexcept {
        const std::uint64_t end = size();
        const std::size_t count
            = std::size_t(std::min<std::uint64_t>(n, end - std::min(end, m_pos)));
        try {
            if (count) m_sink.readBack(std::int64_t(m_start + m_pos), out, count);
        } catch (const std::exception& e) {
            m_failure = e.what();
            return 0;
        }
        m_pos += count;
        return count;
    }

private:
    ByteSink& m_sink;
    std::uint64_t m_start;
    std::uint64_t m_pos = 0;
    std::string m_failure;
};

} // namespace ie::io
