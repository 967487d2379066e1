/*
 * Gives a decoder the whole source as one span: a view of memory the source already exposes, else
 * a pooled buffer filled by one read.
 */
#include "io/codecs/SourceBytes.h"

#include "imaging/Error.h"

namespace ie::io {

SourceBytes::SourceBytes(const ByteSource& source, std::size_t maxBytes) {
    const auto size = std::uint64_t(source.size());
    if (size > maxBytes) throw Error("File too large: " + source.name());
    if (const std::uint8_t* memory = source.memory()) {
        m_bytes = { memory, std::size_t(size) };
        return;
    }
    // At least one byte is requested, so an empty source still gets a buffer.
    m_buffer = BufferPool::instance().acquire(size ? std::size_t(size) : 1);
    source.readAt(0, m_buffer->data(), std::size_t(size));
    m_bytes = { m_buffer->data(), std::size_t(size) };
}

} // namespace ie::io
