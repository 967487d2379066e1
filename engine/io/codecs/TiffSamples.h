// TIFF samples of widths other than 8 and 16 bits, and floating-point ones, made 16-bit.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ie::io {

/// Unpacks `count` samples of `bits` bits (9 to 15, packed most significant bit first, rows
/// starting on a byte) and scales them to 16 bits; with `floats`, reads native 32- or 64-bit
/// floating-point samples of 0 to 1 and clamps them.
void widenSamples(
    const std::uint8_t* src, std::size_t count, int bits, bool floats, std::uint16_t* dst);

/// Copies plane `plane`'s samples (`sampleBytes` each, `pixels` of them) into their place among
/// `planes` interleaved samples a pixel.
void interleavePlane(const std::uint8_t* src, int plane, int planes, int sampleBytes,
    std::size_t pixels, std::uint8_t* dst);

} // namespace ie::io
