// Little-endian writing of a project stream into a byte sink.
#pragma once

#include "io/ByteSink.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ie {

/// Typed writes over a sink.
class StreamWriter {
public:
    explicit StreamWriter(ByteSink& sink)
        : m_sink(sink) { }

    std::int64_t position() const { return m_sink.position(); }
    void u8(std::uint8_t v) { m_sink.write(&v, 1); }
    void boolean(bool v) { u8(v ? 1 : 0); }
    void i32(std::int32_t v) { m_sink.write(&v, 4); }
    void f64(double v) { m_sink.write(&v, 8); }
    void bytes(const void* data, std::size_t n) { m_sink.write(data, n); }
    /// An int32 count of UTF-16 units, then the units.
    void wideString(const QString& s);
    /// An int32 byte count, then the bytes.
    void byteArray(const std::vector<std::uint8_t>& data);
    /// Rewrites an int32 written earlier (a length known only afterwards).
    void patchI32(std::int64_t offset, std::int32_t v) { m_sink.patch(offset, &v, 4); }

    ByteSink& sink() { return m_sink; }

private:
    ByteSink& m_sink;
};

} // namespace ie
