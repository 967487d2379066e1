/*
 * Writes length-prefixed texts and byte blocks: an int32 count, then the raw units straight from
 * memory.
 */
#include "stream/StreamWriter.h"

#include "imaging/Error.h"

#include <bit>
#include <limits>

namespace ie {

static_assert(std::endian::native == std::endian::little,
    "project streams are little-endian and written from memory as they are");

void StreamWriter::wideString(const QString& s) {
    // Sizes the int32 prefix cannot hold throw instead of writing a wrapped count.
    if (s.size() > std::numeric_limits<std::int32_t>::max())
        throw Error("A text is too long to be saved");
    i32(std::int32_t(s.size()));
    // Two bytes per UTF-16 unit.
    bytes(s.constData(), std::size_t(s.size()) * 2);
}

void StreamWriter::byteArray(const std::vector<std::uint8_t>& data) {
    if (data.size() > std::size_t(std::numeric_limits<std::int32_t>::max()))
        throw Error("A block of data is too long to be saved");
    i32(std::int32_t(data.size()));
    bytes(data.data(), data.size());
}

} // namespace ie
