// A whole byte source in memory: the input of the decoders that parse a buffer.
#pragma once

#include "imaging/BufferPool.h"
#include "io/ByteSource.h"

#include <cstdint>
#include <span>

namespace ie::io {

/// The bytes of a source: a view of them when they already are in memory, else a copy read into a
/// buffer from the pixel pool (large files land in memory that is already mapped, and huge-page
/// backed, instead of fresh pages, which are slow to touch).
class SourceBytes {
public:
    /// Reads `source` whole, refusing sources over `maxBytes`. Throws ie::Error naming it.
    explicit SourceBytes(const ByteSource& source, std::size_t maxBytes = std::size_t(2) << 30);

    std::span<const std::uint8_t> bytes() const { return m_bytes; }
    operator std::span<const std::uint8_t>() const { return m_bytes; }

private:
    PixelBufferPtr m_buffer;
    std::span<const std::uint8_t> m_bytes;
};

} // namespace ie::io
