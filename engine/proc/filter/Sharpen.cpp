/*
 * Sharpens by unsharp masking. A Gaussian blur of the selection is computed row by row through the
 * separable engine: in fixed point when suitsFixed8 accepts the format and kernel, and in floats
 * otherwise. Each blurred row is used at once to sharpen the matching source row into the
 * destination. A sample moves by amount times its difference from the blur when that difference
 * reaches the threshold. sharpen maps its settings onto unsharpMask.
 */
#include "proc/filter/Sharpen.h"

#include "proc/filter/FilterCore.h"
#include "proc/filter/Separable.h"
#include "proc/filter/SeparableFixed8.h"

#include <cmath>
#include <cstdint>
#include <type_traits>

#ifdef __SSE4_1__
#include <smmintrin.h>
#endif

namespace ie::proc {

using namespace detail;

namespace {

#ifdef __SSE4_1__
// The loop of unsharpRow for 8-bit samples and fixed-point blurs, eight samples at a time with
// the same float operations in the same order. Returns how many samples it did.
int unsharpBlocks(const std::uint8_t* s, const std::int16_t* blur, float scale, int n, float amount,
    float threshold, std::uint8_t* out) {
    const __m128 vScale = _mm_set1_ps(scale), vAmount = _mm_set1_ps(amount);
    const __m128 vThreshold = _mm_set1_ps(threshold), half = _mm_set1_ps(0.5f);
    const __m128 lo = _mm_setzero_ps(), hi = _mm_set1_ps(255.49f);
    // Clearing the sign bit gives |d|, the fabs of the plain loop.
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    const auto four = [&](__m128i samples, __m128i blurs) {
        const __m128 v = _mm_cvtepi32_ps(samples);
        const __m128 d = _mm_sub_ps(v, _mm_mul_ps(_mm_cvtepi32_ps(blurs), vScale));
        const __m128 sharpen = _mm_cmpge_ps(_mm_and_ps(d, magnitude), vThreshold);
        const __m128 r = _mm_blendv_ps(v, _mm_add_ps(v, _mm_mul_ps(vAmount, d)), sharpen);
        // Adding 0.5 and clamping to [0, 255.49] before truncation rounds to nearest like the
        // plain loop: 254.7 gives 255, and -3 gives 0.
        return _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(_mm_add_ps(r, half), lo), hi));
    };
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m128i sv = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + i));
        const __m128i bv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(blur + i));
        const __m128i a = four(_mm_cvtepu8_epi32(sv), _mm_cvtepi16_epi32(bv));
        // The upper four samples start four bytes into the eight-byte load, and the upper four
        // blurs start eight bytes into the sixteen-byte load.
        const __m128i b = four(
            _mm_cvtepu8_epi32(_mm_srli_si128(sv, 4)), _mm_cvtepi16_epi32(_mm_srli_si128(bv, 8)));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i),
            _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_setzero_si128()));
    }
    return i;
}
#endif

// `blur` holds floats (scale 1) or fixed-point values (scale 1 / 64).
template <class T, int C, class B>
void unsharpRow(
    const T* s, const B* blur, float scale, int n, float amount, float threshold, T* out) {
    constexpr float hi = sizeof(T) == 1 ? 255.f : 65535.f;
    int i = 0;
#ifdef __SSE4_1__
    if constexpr (std::is_same_v<T, std::uint8_t> && std::is_same_v<B, std::int16_t>)
        i = unsharpBlocks(s, blur, scale, n, amount, threshold, out);
#endif
    for (; i < n; ++i) {
        const float v = float(s[i]);
        // With fixed-point blurs the scale is 1 / 64, so a stored 6432 becomes 100.5.
        const float d = v - float(blur[i]) * scale;
        const float r = std::fabs(d) >= threshold ? v + amount * d : v;
        out[i] = T(std::clamp(r + 0.5f, 0.f, hi + 0.49f));
    }
    // For four-channel pixels, sample 3 of each pixel is copied back from the source, undoing the
    // sharpening the loop above gave it.
    if constexpr (C == 4)
        for (int i = 3; i < n; i += 4)
            out[i] = s[i];
}

} // namespace

void unsharpMask(
    Bitmap& image, double radius, double amount, int threshold, const Selection* selection) {
    requireFilterable(image, "Unsharp mask");
    const Filter1D f = gaussianFilter(radius);
    if (f.isIdentity() || amount == 0) return;
    filterWithSource(
        image, selection, "Unsharp mask",
        [&](const Bitmap& src, Bitmap& dst, Rect rect) {
            dispatch(src.pixelFormat(), [&](auto layout) {
                using L = decltype(layout);
                using T = typename L::Sample;
                // Thresholds are given in 8-bit units. Differences in 16-bit samples are 257 times
                // larger, so a threshold of 10 becomes 2570.
                const float t = float(std::max(0, threshold)) * (sizeof(T) == 1 ? 1.f : 257.f);
                const std::size_t off = std::size_t(rect.x) * L::channels;
                const auto sharpenRow = [&](int y, const auto* blur, float scale) {
                    unsharpRow<T, L::channels>(row<T>(src, y) + off, blur, scale,
                        rect.w * L::channels, float(amount), t, mutableRow<T>(dst, y) + off);
                };
                // The fixed-point path returns here, so the float pass below never runs for it.
                if (suitsFixed8(src, f, f)) {
                    constexpr float scale = 1.f / float(1 << kFixedValueBits);
                    separableFixed8(src, rect, f, f,
                        [&](int y, const std::int16_t* blur) { sharpenRow(y, blur, scale); });
                    return;
                }
                separableFilter(
                    src, rect, f, f, [&](int y, const float* blur) { sharpenRow(y, blur, 1.f); });
            });
        },
        Writes::Every);
}

void sharpen(Bitmap& image, int intensity, int neighbourhood, const Selection* selection) {
    const int n = std::max(1, neighbourhood);
    // A neighbourhood of 5 gives radius 2.5, and an intensity of 50 gives amount 5. A threshold of
    // 0 sharpens every sample, since |d| >= 0 always holds.
    unsharpMask(image, n / 2.0, std::clamp(intensity, 0, 100) / 10.0, 0, selection);
}

} // namespace ie::proc
