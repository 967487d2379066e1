// Built with AVX2 and called only on processors that have it; everything here stays local so no
// AVX2 code is shared with the rest of the program.
#include "proc/filter/KernelRows8Simd.h"

#include <immintrin.h>

namespace ie::proc::detail {

namespace {

struct Avx2 {
    using Reg = __m256i;
    static constexpr int lanes = 16;
    static Reg zero() { return _mm256_setzero_si256(); }
    static Reg splat32(std::int32_t v) { return _mm256_set1_epi32(v); }
    static Reg widen8(const std::uint8_t* p) {
        return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    }
    static Reg load16(const std::int16_t* p) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    }
    static Reg add16(Reg a, Reg b) { return _mm256_add_epi16(a, b); }
    static Reg add32(Reg a, Reg b) { return _mm256_add_epi32(a, b); }
    static Reg madd(Reg a, Reg b) { return _mm256_madd_epi16(a, b); }
    // Unpacking and packing both work within 128-bit halves, so values come back in order.
    static Reg unpackLo(Reg a, Reg b) { return _mm256_unpacklo_epi16(a, b); }
    static Reg unpackHi(Reg a, Reg b) { return _mm256_unpackhi_epi16(a, b); }
    template <int Shift> static Reg roundPack(Reg lo, Reg hi) {
        const Reg round = _mm256_set1_epi32(1 << (Shift - 1));
        return _mm256_packs_epi32(_mm256_srai_epi32(_mm256_add_epi32(lo, round), Shift),
            _mm256_srai_epi32(_mm256_add_epi32(hi, round), Shift));
    }
    static void store(std::int16_t* p, Reg v) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
    }
    // Packing works within 128-bit halves: the two 8-byte results are gathered into the low half.
    static void store8(std::uint8_t* p, Reg v) {
        const Reg bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(v, v), 0x08);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm256_castsi256_si128(bytes));
    }
};

} // namespace

int alongRowAvx2(const std::int32_t* pairs, int terms, const std::uint8_t* centre, int step,
    int from, int n, std::int16_t* out) {
    return alongRowBlocks<Avx2, kAlongRowShift>(pairs, terms, centre, step, from, n, out);
}

int acrossRowsAvx2(const std::int32_t* pairs, int terms, const std::int16_t* const* rows, int from,
    int n, std::int16_t* out) {
    return acrossRowsBlocks<Avx2, kAcrossRowsShift>(pairs, terms, rows, from, n, out);
}

int acrossRowsAvx2(const std::int32_t* pairs, int terms, const std::int16_t* const* rows, int from,
    int n, std::uint8_t* out) {
    return acrossRowsBlocks<Avx2, kAcrossRowsTo8Shift>(pairs, terms, rows, from, n, out);
}

} // namespace ie::proc::detail
