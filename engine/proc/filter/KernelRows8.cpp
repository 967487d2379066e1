/*
 * Provides a fixed-point form of a symmetric 1-D kernel for 8-bit samples. taps[0] is the centre
 * and taps[k] is the weight k samples away on each side. The weights are quantised to integers
 * that sum exactly to kOne. The constructor keeps them both as plain weights for the scalar path
 * and as pairs of 16-bit weights packed into 32 bits for SIMD multiply-add. alongRow filters 8-bit
 * samples along a row into 16-bit values. acrossRows and acrossRowsTo8 combine a stack of such
 * 16-bit rows into 16-bit or 8-bit output. Each pass runs the AVX2 path when built in and
 * supported, then SSE4.1 blocks when compiled, then a scalar tail; each stage continues from the
 * index the previous one reached.
 */
#include "proc/filter/KernelRows8.h"

#include "proc/filter/KernelRows8Simd.h"

#include <algorithm>
#include <cmath>

#ifdef __SSE4_1__
#include <smmintrin.h>
#endif

namespace ie::proc::detail {

namespace {

constexpr int kOne = 1 << FixedKernel::kWeightBits;

// Rounded weights, the centre taking what rounding left over so the sum is exact.
std::vector<std::int32_t> quantise(const std::vector<float>& taps) {
    // Each side weight is rounded on its own and counted twice, once for each side. The centre
    // then takes whatever is left of kOne, so the sum is exact whatever the rounding did. taps[0]
    // itself is not read, and empty taps give an empty vector.
    std::vector<std::int32_t> w(taps.size());
    std::int32_t sides = 0;
    for (std::size_t k = 1; k < taps.size(); ++k) {
        w[k] = std::int32_t(std::lround(double(taps[k]) * kOne));
        sides += 2 * w[k];
    }
    if (!w.empty()) w[0] = kOne - sides;
    return w;
}

// Sum over terms t of weight[t] x term(t), rounded off by `Shift` bits.
template <int Shift, class Term>
std::int16_t scalarSum(const std::vector<std::int16_t>& w, const Term& term) {
    std::int32_t acc = 0;
    for (std::size_t t = 0; t < w.size(); ++t)
        acc += std::int32_t(w[t]) * term(int(t));
    // Adding half of 2^Shift before the arithmetic shift rounds to nearest; for example, Shift 2
    // with acc 6 gives (6 + 2) >> 2 = 2.
    return std::int16_t((acc + (1 << (Shift - 1))) >> Shift);
}

#ifdef __SSE4_1__
struct Sse {
    using Reg = __m128i;
    // One 128-bit register holds eight 16-bit lanes.
    static constexpr int lanes = 8;
    static Reg zero() { return _mm_setzero_si128(); }
    static Reg splat32(std::int32_t v) { return _mm_set1_epi32(v); }
    // Loads eight bytes and zero-extends them to eight 16-bit lanes.
    static Reg widen8(const std::uint8_t* p) {
        return _mm_cvtepu8_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
    }
    static Reg load16(const std::int16_t* p) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    }
    static Reg add16(Reg a, Reg b) { return _mm_add_epi16(a, b); }
    static Reg add32(Reg a, Reg b) { return _mm_add_epi32(a, b); }
    // _mm_madd_epi16 multiplies adjacent 16-bit pairs and adds each pair's products into 32 bits,
    // which is why the weights are stored in packed pairs.
    static Reg madd(Reg a, Reg b) { return _mm_madd_epi16(a, b); }
    static Reg unpackLo(Reg a, Reg b) { return _mm_unpacklo_epi16(a, b); }
    static Reg unpackHi(Reg a, Reg b) { return _mm_unpackhi_epi16(a, b); }
    // Rounds and shifts both 32-bit halves, then packs them with signed saturation into eight
    // 16-bit results.
    template <int Shift> static Reg roundPack(Reg lo, Reg hi) {
        const Reg round = _mm_set1_epi32(1 << (Shift - 1));
        return _mm_packs_epi32(_mm_srai_epi32(_mm_add_epi32(lo, round), Shift),
            _mm_srai_epi32(_mm_add_epi32(hi, round), Shift));
    }
    static void store(std::int16_t* p, Reg v) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
    }
    static void store8(std::uint8_t* p, Reg v) {
        // Packs with unsigned saturation to 0 to 255 and stores the low eight bytes.
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(v, v));
    }
};
#endif

bool useAvx2() {
#ifdef VST_KERNEL_AVX2
    // The CPU check runs once; its result is cached in a function-local static.
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
#else
    return false;
#endif
}

} // namespace

FixedKernel::FixedKernel(const std::vector<float>& taps) {
    const std::vector<std::int32_t> w = quantise(taps);
    m_weights.assign(w.begin(), w.end());
    // Each pair holds weight t in the low 16 bits and weight t + 1 in the high 16 bits; an odd
    // count pads the last pair with 0. For example, weights {a, b, c} give pairs {a | b << 16, c}.
    for (std::size_t t = 0; t < w.size(); t += 2) {
        const std::uint32_t b = t + 1 < w.size() ? std::uint32_t(w[t + 1]) : 0;
        m_pairs.push_back(std::int32_t(std::uint32_t(w[t]) | b << 16));
    }
}

bool FixedKernel::accepts(const std::vector<float>& taps) {
    // A tap at most 2^14 and a positive centre keep every product and sum inside 32 bits.
    if (taps.empty() || taps.size() > 64) return false;
    // The test !(t >= 0) rejects negative taps and also NaN.
    if (std::any_of(taps.begin(), taps.end(), [](float t) { return !(t >= 0); })) return false;
    // The centre must still be positive after quantising, once the rounded sides have taken their
    // share.
    return quantise(taps)[0] > 0;
}

// `c` points at the first centre sample and `step` is the distance between neighbouring taps (3
// for RGB samples). Reads reach ± t·step away, so the caller must provide that much data on both
// sides of the n outputs.
void FixedKernel::alongRow(const std::uint8_t* c, int step, int n, std::int16_t* out) const {
    const int terms = int(m_weights.size());
    int i = 0;
#ifdef VST_KERNEL_AVX2
    if (useAvx2()) i = alongRowAvx2(m_pairs.data(), terms, c, step, i, n, out);
#endif
#ifdef __SSE4_1__
    i = alongRowBlocks<Sse, kAlongRowShift>(m_pairs.data(), terms, c, step, i, n, out);
#endif
    for (; i < n; ++i)
        out[i] = scalarSum<kAlongRowShift>(m_weights, [&](int t) {
            // Because the kernel is symmetric, each side weight multiplies the sum of the two
            // samples at distance t.
            return t == 0 ? int(c[i]) : int(c[i - t * step]) + int(c[i + t * step]);
        });
}

template <int Shift, class Out>
void FixedKernel::acrossRowsAs(const std::int16_t* const* rows, int n, Out* out) const {
    // `rows` holds 2·reach + 1 row pointers with the centre row at rows[R]; there are reach + 1
    // distinct weights.
    const int terms = reach() + 1, R = reach();
    int i = 0;
#ifdef VST_KERNEL_AVX2
    if (useAvx2()) i = acrossRowsAvx2(m_pairs.data(), terms, rows, i, n, out);
#endif
#ifdef __SSE4_1__
    i = acrossRowsBlocks<Sse, Shift>(m_pairs.data(), terms, rows, i, n, out);
#endif
    // The scalar loop finishes whatever samples the vector paths left, starting from their `i`.
    for (; i < n; ++i)
        out[i] = Out(scalarSum<Shift>(m_weights, [&](int t) {
            return t == 0 ? int(rows[R][i]) : int(rows[R - t][i]) + int(rows[R + t][i]);
        }));
}

void FixedKernel::acrossRows(const std::int16_t* const* rows, int n, std::int16_t* out) const {
    acrossRowsAs<kAcrossRowsShift>(rows, n, out);
}

// The same across-rows sum as acrossRows, but with its own shift, written as 8-bit samples.
void FixedKernel::acrossRowsTo8(const std::int16_t* const* rows, int n, std::uint8_t* out) const {
    acrossRowsAs<kAcrossRowsTo8Shift>(rows, n, out);
}

} // namespace ie::proc::detail
