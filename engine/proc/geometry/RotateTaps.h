// The weighted sum of N x N source pixels behind one rotated pixel, in fixed point; four-channel
// and three-channel 8-bit pixels use SSE4.1 where the processor has it (the same integers).
#pragma once

#include "imaging/PairShuffle.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

#ifdef __SSE4_1__
#include <smmintrin.h>
#endif

namespace ie::proc::detail {

/// Fraction bits of each tap weight; two weights multiplied stay inside 32 bits for 8-bit samples.
constexpr int kTapWeightBits = 11;

/// Filters N x N taps of C channels: rows[j] points at the first tap of row j, `wx` and `wy` are
/// the weights along and across rows. Results are rounded and clamped to the sample range.
template <class T, int C, int N>
inline void sampleTaps(const T* const* rows, const int* wx, const int* wy, T* out) {
    if constexpr (N == 1) {
        for (int c = 0; c < C; ++c)
            out[c] = rows[0][c];
    } else {
        using Acc = std::conditional_t<sizeof(T) == 1, std::int32_t, std::int64_t>;
        Acc acc[C] = {};
        for (int j = 0; j < N; ++j) {
            Acc h[C] = {};
            const T* p = rows[j];
            for (int i = 0; i < N; ++i)
                for (int c = 0; c < C; ++c)
                    h[c] += Acc(wx[i]) * p[i * C + c];
            for (int c = 0; c < C; ++c)
                acc[c] += Acc(wy[j]) * h[c];
        }
        constexpr Acc maxValue = Acc((1 << (8 * sizeof(T))) - 1);
        constexpr int shift = 2 * kTapWeightBits;
        for (int c = 0; c < C; ++c)
            out[c] = T(std::clamp<Acc>((acc[c] + (Acc(1) << (shift - 1))) >> shift, 0, maxValue));
    }
}

#ifdef __SSE4_1__
namespace simd {

// Four pixels of C bytes (exactly 4 x C bytes read) as 16 bytes.
template <int C> inline __m128i loadFour(const std::uint8_t* p) {
    if constexpr (C == 4) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    } else {
        std::int32_t tail;
        std::memcpy(&tail, p + 8, 4);
        return _mm_insert_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), tail, 2);
    }
}

inline __m128i weightPair(int a, int b) {
    return _mm_set1_epi32(std::int32_t(std::uint32_t(std::uint16_t(a)) | std::uint32_t(b) << 16));
}

} // namespace simd

/// Four by four taps of 8-bit pixels with three or four channels, one channel per 32-bit lane.
template <int C>
inline void sampleTaps4x4u8(
    const std::uint8_t* const* rows, const int* wx, const int* wy, std::uint8_t* out) {
    const __m128i lowPair = pairShuffle<C>(0), highPair = pairShuffle<C>(2);
    const __m128i w01 = simd::weightPair(wx[0], wx[1]), w23 = simd::weightPair(wx[2], wx[3]);
    __m128i acc = _mm_setzero_si128();
    for (int j = 0; j < 4; ++j) {
        const __m128i px = simd::loadFour<C>(rows[j]);
        const __m128i h = _mm_add_epi32(_mm_madd_epi16(_mm_shuffle_epi8(px, lowPair), w01),
            _mm_madd_epi16(_mm_shuffle_epi8(px, highPair), w23));
        acc = _mm_add_epi32(acc, _mm_mullo_epi32(h, _mm_set1_epi32(wy[j])));
    }
    constexpr int shift = 2 * kTapWeightBits;
    acc = _mm_srai_epi32(_mm_add_epi32(acc, _mm_set1_epi32(1 << (shift - 1))), shift);
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(acc, acc), acc);
    const std::uint32_t v = std::uint32_t(_mm_cvtsi128_si32(bytes));
    for (int c = 0; c < C; ++c)
        out[c] = std::uint8_t(v >> (8 * c));
}
#endif

/// sampleTaps, with the SIMD form where there is one.
template <class T, int C, int N>
inline void sampleTapsFast(const T* const* rows, const int* wx, const int* wy, T* out) {
#ifdef __SSE4_1__
    if constexpr (sizeof(T) == 1 && N == 4 && (C == 3 || C == 4)) {
        sampleTaps4x4u8<C>(rows, wx, wy, out);
        return;
    }
#endif
    sampleTaps<T, C, N>(rows, wx, wy, out);
}

} // namespace ie::proc::detail
