/*
 * Turns unusual TIFF sample encodings into 16-bit values and moves one plane's samples into
 * interleaved pixels. widenSamples handles both packed integers of any width up to 15 bits and
 * floats; interleavePlane serves separate-plane decoding.
 */
#include "io/codecs/TiffSamples.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ie::io {

namespace {

template <class F>
void widenFloats(const std::uint8_t* src, std::size_t count, std::uint16_t* dst) {
    for (std::size_t i = 0; i < count; ++i) {
        F v;
        std::memcpy(&v, src + i * sizeof(F), sizeof(F));
        // NaN becomes 0 and values are clamped to 0..1, so 0.5 becomes 32768 after rounding.
        const double clamped = std::isnan(v) ? 0.0 : std::clamp(double(v), 0.0, 1.0);
        dst[i] = std::uint16_t(std::lround(clamped * 65535.0));
    }
}

} // namespace

void widenSamples(
    const std::uint8_t* src, std::size_t count, int bits, bool floats, std::uint16_t* dst) {
    if (floats) {
        if (bits == 64)
            widenFloats<double>(src, count, dst);
        else
            widenFloats<float>(src, count, dst);
        return;
    }
    const std::uint32_t maxIn = (1u << bits) - 1;
    std::uint64_t bitPos = 0;
    for (std::size_t i = 0; i < count; ++i, bitPos += std::uint64_t(bits)) {
        // A sample of up to 15 bits spans at most three bytes.
        const std::size_t byte = std::size_t(bitPos >> 3);
        const int skip = int(bitPos & 7);
        const int span = (skip + bits + 7) / 8;
        std::uint32_t window = 0;
        for (int k = 0; k < span; ++k)
            window = window << 8 | src[byte + std::size_t(k)];
        // `skip` bits of the first byte belong to earlier samples: a 12-bit sample at bit 12
        // starts at byte 1 with skip 4 over 2 bytes.
        const std::uint32_t v = (window >> (span * 8 - skip - bits)) & maxIn;
        // Scales with rounding so that full scale maps to 65535: 12-bit 4095 gives 65535, 2048
        // gives 32776.
        dst[i] = std::uint16_t((v * 65535u + maxIn / 2) / maxIn);
    }
}

void interleavePlane(const std::uint8_t* src, int plane, int planes, int sampleBytes,
    std::size_t pixels, std::uint8_t* dst) {
    // Consecutive samples of one plane are `step` bytes apart in the interleaved row.
    const std::size_t step = std::size_t(planes) * std::size_t(sampleBytes);
    std::uint8_t* out = dst + std::size_t(plane) * std::size_t(sampleBytes);
    for (std::size_t x = 0; x < pixels; ++x, out += step, src += sampleBytes)
        std::memcpy(out, src, std::size_t(sampleBytes));
}

} // namespace ie::io
