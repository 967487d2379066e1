// The most memory a decode may allocate for what a file's header claims, so a hostile file can't
// exhaust RAM before a byte of its image data was read.
#pragma once

#include <cstdint>

namespace ie::io {

/// Bytes one decoded image (its pixels and the decoder's buffers for them) may take. The default
/// covers the largest bitmap the engine accepts in its widest format.
std::uint64_t decodeByteLimit();
/// Lowers or raises the limit for the whole process (fuzzing harnesses keep it small).
void setDecodeByteLimit(std::uint64_t bytes);

/// Best-case compression of the formats: decoded bytes per file byte no real file exceeds.
namespace ratio {
constexpr std::uint64_t kStored = 1; ///< uncompressed samples
constexpr std::uint64_t kRunLength = 128; ///< PackBits, TGA and PCX runs
constexpr std::uint64_t kDeflate = 1100; ///< zlib's best case is about 1032:1
constexpr std::uint64_t kLzw = 4096; ///< a 12-bit code stands for at most 4095 samples
constexpr std::uint64_t kAny = 1u << 16; ///< entropy coders with run codes (JPEG, JBIG, CCITT)
} // namespace ratio

/// Refuses to decode `decodedBytes` from `dataBytes` of compressed data when that is over the
/// limit or over `maxRatio` decoded bytes per data byte (with a small allowance for headers).
/// Throws ie::Error "<format> file is damaged: ..." naming the claim.
void checkDecodeClaim(std::uint64_t decodedBytes, std::uint64_t dataBytes, std::uint64_t maxRatio,
    const char* format);

} // namespace ie::io
