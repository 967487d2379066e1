/*
 * Generates photo-like RGB bitmaps: colour gradients across the frame, a sine and cosine texture,
 * and noise from a linear congruential generator seeded by each band's first row.
 */
#include "BenchImages.h"

#include "imaging/Parallel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vst::bench {

ie::Bitmap photoLike(int width, int height, int noiseBits) {
    // The noise is the top noiseBits bits of the generator: 4 bits give shift 28, values 0 to 15,
    // centred on 7.5.
    const int shift = 32 - std::clamp(noiseBits, 0, 8);
    const double centre = noiseBits > 0 ? ((1u << noiseBits) - 1) / 2.0 : 0.0;
    ie::Bitmap bmp(width, height, ie::PixelFormat::Rgb24);
    bmp.detach();
    ie::parallelFor(
        0, height,
        [&](int y0, int y1) {
            std::uint32_t seed = 0x9E3779B9u ^ std::uint32_t(y0);
            for (int y = y0; y < y1; ++y) {
                std::uint8_t* row = bmp.mutableScanline(y);
                const double fy = double(y) / height;
                for (int x = 0; x < width; ++x) {
                    const double fx = double(x) / width;
                    seed = seed * 1664525u + 1013904223u;
                    // With zero noise bits the shift is 32, which a 32-bit value cannot take, so
                    // noise is skipped.
                    const double n = shift < 32 ? double(seed >> shift) - centre : 0.0;
                    const double tex
                        = 18 * std::sin(x * 0.05 + 3 * fy) * std::cos(y * 0.043 + 2 * fx);
                    auto c = [](double v) { return std::uint8_t(std::clamp(v, 0.0, 255.0)); };
                    row[x * 3] = c(50 + 160 * fx + tex + n);
                    row[x * 3 + 1] = c(70 + 120 * fy - tex + n);
                    row[x * 3 + 2] = c(190 - 130 * fx * fy + 0.5 * tex + n);
                }
            }
        },
        8);
    return bmp;
}

const ie::Bitmap& photo24mp() {
    // Built on first call and kept for the process.
    static const ie::Bitmap bmp = photoLike(6000, 4000);
    return bmp;
}

const ie::Bitmap& smoothPhoto24mp() {
    static const ie::Bitmap bmp = photoLike(6000, 4000, 1);
    return bmp;
}

} // namespace vst::bench
