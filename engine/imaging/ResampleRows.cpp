/*
 * Kernels for the separable resampler: horizontal convolution of one row through a WeightTable,
 * and vertical blending of several rows into one. For 8-bit samples, convolveRow sends the leading
 * destination pixels whose 16-byte loads stay within `inBytes` to SSE kernels when built with
 * SSE4.1 and SSSE3, then finishes the remaining pixels with the scalar per-pixel loop. blendRows
 * does 16 samples at a time the same way and leaves the tail to scalar code. Integer weights are
 * signed 16-bit, summed in 32 bits from a half-unit rounding bias, shifted right by kWeightBits
 * and clamped to 0..255. The float overloads form the same sums with no rounding or clamping.
 */
#include "imaging/ResampleRows.h"

#include "imaging/PairShuffle.h"

#include <cstring>
#include <vector>

#if defined(__x86_64__) && defined(__SSE4_1__) && defined(__SSSE3__)
#define VST_RESAMPLE_SSE 1
#include <immintrin.h>
#endif

namespace ie::rs {

namespace {

// Half of one weight unit, added before the right shift so results round to nearest instead of
// truncating.
constexpr int kRound = 1 << (kWeightBits - 1);

std::uint8_t clampToByte(int v) {
    return static_cast<std::uint8_t>(std::clamp(v >> kWeightBits, 0, 255));
}

void convolvePixelScalar(
    const std::uint8_t* p, const std::int16_t* w, int taps, int channels, std::uint8_t* out) {
    // Each accumulator starts at the rounding bias; there is room for up to eight channels.
    int acc[8] = { kRound, kRound, kRound, kRound, kRound, kRound, kRound, kRound };
    for (int k = 0; k < taps; ++k)
        for (int c = 0; c < channels; ++c)
            acc[c] += w[k] * p[k * channels + c];
    for (int c = 0; c < channels; ++c)
        out[c] = clampToByte(acc[c]);
}

#ifdef VST_RESAMPLE_SSE

// One output pixel of 3 or 4 channels from taps (a multiple of 4) starting at p.
template <int Channels>
__m128i convolvePixelSse(const std::uint8_t* p, const std::int16_t* w, int taps) {
    const __m128i s01 = pairShuffle<Channels>(0), s23 = pairShuffle<Channels>(2);
    __m128i acc = _mm_set1_epi32(kRound);
    for (int k = 0; k < taps; k += 4) {
        // With three channels, four taps cover 12 bytes but this load takes 16, which is the
        // 4-byte overread that sseSafeCount allows for.
        const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k * Channels));
        // wv holds four weights: shuffle 0x00 repeats the pair w[k], w[k+1] in every 32-bit lane
        // and 0x55 repeats w[k+2], w[k+3], so each madd adds two taps' products per lane.
        const __m128i wv = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(w + k));
        acc = _mm_add_epi32(
            acc, _mm_madd_epi16(_mm_shuffle_epi8(px, s01), _mm_shuffle_epi32(wv, 0x00)));
        acc = _mm_add_epi32(
            acc, _mm_madd_epi16(_mm_shuffle_epi8(px, s23), _mm_shuffle_epi32(wv, 0x55)));
    }
    acc = _mm_srai_epi32(acc, kWeightBits);
    // Signed saturation to 16 bits, then unsigned saturation to bytes, clamps each channel to
    // 0..255. The pixel is in the low Channels bytes.
    return _mm_packus_epi16(_mm_packs_epi32(acc, acc), acc);
}

// One grey output sample from taps (a multiple of 4) starting at p.
int convolveGraySse(const std::uint8_t* p, const std::int16_t* w, int taps) {
    // The sum starts at zero here; convolveRowSseGray adds kRound afterwards.
    __m128i acc = _mm_setzero_si128();
    for (int k = 0; k < taps; k += 4) {
        std::int32_t four;
        std::memcpy(&four, p + k, 4);
        const __m128i px = _mm_cvtepu8_epi16(_mm_cvtsi32_si128(four));
        const __m128i wv = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(w + k));
        acc = _mm_add_epi32(acc, _mm_madd_epi16(px, wv));
    }
    // Only lanes 0 and 1 hold sums: the upper four 16-bit lanes of px are zero, so lanes 2 and 3
    // stay zero.
    return _mm_cvtsi128_si32(acc) + _mm_extract_epi32(acc, 1);
}

// Destination pixels [0, n) whose 16-byte loads stay inside the row.
int sseSafeCount(const WeightTable& t, int inBytes, int channels) {
    // Tap counts that are not a multiple of four leave every pixel to the scalar loop.
    if (t.taps % 4 != 0) return 0;
    const int overread = channels == 3 ? 4 : 0;
    int n = t.size();
    // Trims pixels from the end. Example: three channels, 4 taps, last start 10, inBytes 40 gives
    // (10 + 4) * 3 + 4 = 46 > 40, so that pixel is dropped.
    while (n > 0 && (t.start[n - 1] + t.taps) * channels + overread > inBytes)
        --n;
    return n;
}

template <int Channels>
int convolveRowSse(const std::uint8_t* in, std::uint8_t* out, const WeightTable& t, int n) {
    for (int x = 0; x < n; ++x) {
        const __m128i v = convolvePixelSse<Channels>(
            in + std::size_t(t.start[x]) * Channels, t.fixedAt(x), t.taps);
        const std::int32_t packed = _mm_cvtsi128_si32(v);
        // Four bytes at once: a 3-byte pixel's spare byte is overwritten by the next pixel.
        std::memcpy(out + std::size_t(x) * Channels, &packed, x + 1 < n ? 4 : Channels);
    }
    return n;
}

int convolveRowSseGray(const std::uint8_t* in, std::uint8_t* out, const WeightTable& t, int n) {
    for (int x = 0; x < n; ++x)
        out[x] = clampToByte(convolveGraySse(in + t.start[x], t.fixedAt(x), t.taps) + kRound);
    return n;
}

// 16 samples of a vertical blend: pairs of rows interleaved into 16-bit (upper, lower) pairs.
// `pairs` holds the weights of rows k and k + 1 packed in one 32-bit word.
void blendRowsSse(const std::uint8_t* const* rows, const std::int32_t* pairs, int taps,
    std::uint8_t* out, int i) {
    const __m128i zero = _mm_setzero_si128();
    __m128i a0 = _mm_set1_epi32(kRound), a1 = a0, a2 = a0, a3 = a0;
    int k = 0;
    // Interleaving the bytes of rows k and k + 1 and widening them gives 16-bit (row k, row k + 1)
    // pairs, which line up with the packed weight pair for madd.
    for (; k + 1 < taps; k += 2) {
        const __m128i r0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k] + i));
        const __m128i r1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k + 1] + i));
        const __m128i wp = _mm_set1_epi32(pairs[k / 2]);
        const __m128i lo = _mm_unpacklo_epi8(r0, r1), hi = _mm_unpackhi_epi8(r0, r1);
        a0 = _mm_add_epi32(a0, _mm_madd_epi16(_mm_unpacklo_epi8(lo, zero), wp));
        a1 = _mm_add_epi32(a1, _mm_madd_epi16(_mm_unpackhi_epi8(lo, zero), wp));
        a2 = _mm_add_epi32(a2, _mm_madd_epi16(_mm_unpacklo_epi8(hi, zero), wp));
        a3 = _mm_add_epi32(a3, _mm_madd_epi16(_mm_unpackhi_epi8(hi, zero), wp));
    }
    if (k < taps) { // odd tap count: the last row pairs with a zero weight
        const __m128i r0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k] + i));
        const __m128i wp = _mm_set1_epi32(pairs[k / 2]);
        // Widening r0 twice puts each sample in the low half of a 32-bit lane, with zero above it.
        // That zero meets the zero high weight in the last pair.
        const __m128i lo = _mm_unpacklo_epi8(r0, zero), hi = _mm_unpackhi_epi8(r0, zero);
        a0 = _mm_add_epi32(a0, _mm_madd_epi16(_mm_unpacklo_epi16(lo, zero), wp));
        a1 = _mm_add_epi32(a1, _mm_madd_epi16(_mm_unpackhi_epi16(lo, zero), wp));
        a2 = _mm_add_epi32(a2, _mm_madd_epi16(_mm_unpacklo_epi16(hi, zero), wp));
        a3 = _mm_add_epi32(a3, _mm_madd_epi16(_mm_unpackhi_epi16(hi, zero), wp));
    }
    const __m128i lo16
        = _mm_packs_epi32(_mm_srai_epi32(a0, kWeightBits), _mm_srai_epi32(a1, kWeightBits));
    const __m128i hi16
        = _mm_packs_epi32(_mm_srai_epi32(a2, kWeightBits), _mm_srai_epi32(a3, kWeightBits));
    // Unsigned saturation clamps all 16 results to 0..255 before the store.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo16, hi16));
}

#endif

int convolveRowFast(
    const std::uint8_t* in, int inBytes, std::uint8_t* out, const WeightTable& t, int channels) {
#ifdef VST_RESAMPLE_SSE
    // The returned count is where convolveRow's scalar loop resumes. A result of 0 leaves the
    // whole row to scalar code: other channel counts, or a build without SSE.
    const int n = sseSafeCount(t, inBytes, channels);
    switch (channels) {
    case 1:
        return convolveRowSseGray(in, out, t, n);
    case 3:
        return convolveRowSse<3>(in, out, t, n);
    case 4:
        return convolveRowSse<4>(in, out, t, n);
    default:
        break;
    }
#else
    (void)in, (void)inBytes, (void)out, (void)t, (void)channels;
#endif
    return 0;
}

} // namespace

void convolveRow(
    const std::uint8_t* in, int inBytes, std::uint8_t* out, const WeightTable& t, int channels) {
    for (int x = convolveRowFast(in, inBytes, out, t, channels); x < t.size(); ++x)
        convolvePixelScalar(in + std::size_t(t.start[x]) * channels, t.fixedAt(x), t.taps, channels,
            out + std::size_t(x) * channels);
}

void blendRows(
    const std::uint8_t* const* rows, const std::int16_t* w, int taps, std::uint8_t* out, int len) {
    if (taps == 1) { // an axis left at its size: the weight is exactly one
        std::memcpy(out, rows[0], len);
        return;
    }
    int i = 0;
#ifdef VST_RESAMPLE_SSE
    if (len >= 16) {
        // Consecutive weights are packed as the low and high 16 bits of one word. Example: 5 taps
        // give 3 pairs, the last being (w[4], 0).
        std::vector<std::int32_t> pairs((taps + 1) / 2);
        for (int k = 0; k < taps; k += 2) {
            const std::uint32_t second = k + 1 < taps ? std::uint16_t(w[k + 1]) : 0;
            pairs[k / 2] = std::int32_t(std::uint16_t(w[k]) | (second << 16));
        }
        // Only whole 16-sample blocks go to SSE. Example: len 40 runs blocks at 0 and 16, then the
        // scalar loop does 32..39.
        for (; i + 16 <= len; i += 16)
            blendRowsSse(rows, pairs.data(), taps, out, i);
    }
#endif
    for (; i < len; ++i) {
        int acc = kRound;
        for (int k = 0; k < taps; ++k)
            acc += w[k] * rows[k][i];
        out[i] = clampToByte(acc);
    }
}

// The byte count goes unused because the float path makes no wide loads that need bounding.
void convolveRow(const float* in, int, float* out, const WeightTable& t, int channels) {
    for (int x = 0; x < t.size(); ++x) {
        const float* p = in + std::size_t(t.start[x]) * channels;
        const float* w = t.realAt(x);
        float* o = out + std::size_t(x) * channels;
        for (int c = 0; c < channels; ++c) {
            float acc = 0;
            for (int k = 0; k < t.taps; ++k)
                acc += w[k] * p[k * channels + c];
            o[c] = acc;
        }
    }
}

void blendRows(const float* const* rows, const float* w, int taps, float* out, int len) {
    // out is zeroed first and then accumulated row by row, so it must not be one of the input
    // rows.
    std::fill_n(out, len, 0.0f);
    for (int k = 0; k < taps; ++k) {
        const float* r = rows[k];
        const float wk = w[k];
        for (int i = 0; i < len; ++i)
            out[i] += wk * r[i];
    }
}

} // namespace ie::rs
