// Byte shuffles for fixed-point filters of 8-bit pixels with three or four channels.
#pragma once

#ifdef __SSSE3__
#include <tmmintrin.h>

namespace ie {

/// A byte shuffle (for _mm_shuffle_epi8) that spreads the samples of pixels `first` and
/// `first + 1` of interleaved C-channel pixels into 16-bit pairs (first pixel, second pixel) per
/// channel, so that one 16-bit multiply-add applies two taps to every channel.
template <int C> inline __m128i pairShuffle(int first) {
    static_assert(C == 3 || C == 4);
    const auto b = [&](int c, int tap) { return char(c < C ? (first + tap) * C + c : -1); };
    return _mm_setr_epi8(b(0, 0), -1, b(0, 1), -1, b(1, 0), -1, b(1, 1), -1, b(2, 0), -1, b(2, 1),
        -1, b(3, 0), -1, b(3, 1), -1);
}

} // namespace ie
#endif
