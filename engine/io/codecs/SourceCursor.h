// Sequential reading of a byte source for the C libraries that pull their input through
// callbacks (libpng, giflib, libtiff, OpenJPEG).
#pragma once

#include "io/ByteSource.h"

#include <algorithm>
#include <cstdint>
#include <exception>

namespace ie::io {

/// A read position in a source. Never throws: C callbacks must not let exceptions through, so a
/// failed read is a short one, which the libraries report as a damaged file.
class SourceCursor {
public:
    explicit SourceCursor(const ByteSource& source, std::uint64_t pos = 0)
        : m_source(source)
        , m_size(std::uint64_t(source.size()))
        , m_pos(pos) { }

    const ByteSource& source() const { return m_source; }
    std::uint64_t size() const { return m_size; }
    std::uint64_t pos() const { return m_pos; }
    /// Moves to `pos`; positions past the end are allowed (reads there give nothing).
    void seek(std::uint64_t pos) { m_pos = pos; }

    /// Copies up to `n` bytes into `out` and moves past them; the count copied.
    std::size_t read(void* out, std::size_t n) noexcept {
        const std::uint64_t left = m_pos < m_size ? m_size - m_pos : 0;
        const std::size_t count = std::size_t(std::min<std::uint64_t>(n, left));
        try {
            if (count) m_source.readAt(std::int64_t(m_pos), out, count);
        } catch (const std::exception&) {
            return 0;
        }
        m_pos += count;
        return count;
    }

private:
    const ByteSource& m_source;
    std::uint64_t m_size;
    std::uint64_t m_pos;
};

} // namespace ie::io
