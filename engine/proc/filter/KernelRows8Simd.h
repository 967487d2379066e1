// The vector loops of the fixed-point kernels, written once over a vector type. Each file that
// includes this compiles them for its own instruction set, so they live in an unnamed namespace:
// nothing built for a wider set may be shared with code that runs without it.
#pragma once

#include "proc/filter/KernelRows8.h"

#include <cstdint>
#include <type_traits>
#include <utility>

namespace ie::proc::detail {

/// Shifts that bring sums back to values x 64: samples x weights along a row, values x 64 x
/// weights across rows; and from values x 64 x weights straight to 8-bit samples.
constexpr int kAlongRowShift = FixedKernel::kWeightBits - kFixedValueBits;
constexpr int kAcrossRowsShift = FixedKernel::kWeightBits;
constexpr int kAcrossRowsTo8Shift = FixedKernel::kWeightBits + kFixedValueBits;

/// Fixed-point rows by AVX2, for processors that have it (a file of its own built with AVX2).
/// Each writes whole blocks of values from `from` on and returns where it stopped; the caller
/// finishes the rest.
int alongRowAvx2(const std::int32_t* pairs, int terms, const std::uint8_t* centre, int step,
    int from, int n, std::int16_t* out);
int acrossRowsAvx2(const std::int32_t* pairs, int terms, const std::int16_t* const* rows, int from,
    int n, std::int16_t* out);
int acrossRowsAvx2(const std::int32_t* pairs, int terms, const std::int16_t* const* rows, int from,
    int n, std::uint8_t* out);

namespace {

// Sums `V::lanes` values at once: term t of the kernel is paired with term t + 1 so that one
// 16-bit multiply-add takes both; `pairs` holds their two weights. The integers are those of the
// plain loop, so every instruction set gives the same result. `Out` is std::int16_t (values x 64)
// or std::uint8_t (samples, saturated).
template <class V, int Shift, class Term, class Out>
inline void sumBlock(const std::int32_t* pairs, int terms, const Term& term, int i, Out* out) {
    using R = typename V::Reg;
    R lo = V::zero(), hi = V::zero();
    for (int t = 0; t < terms; t += 2) {
        const R a = term(t, i);
        const R b = t + 1 < terms ? term(t + 1, i) : V::zero();
        const R w = V::splat32(pairs[t / 2]);
        lo = V::add32(lo, V::madd(V::unpackLo(a, b), w));
        hi = V::add32(hi, V::madd(V::unpackHi(a, b), w));
    }
    const R packed = V::template roundPack<Shift>(lo, hi);
    if constexpr (std::is_same_v<Out, std::uint8_t>)
        V::store8(out + i, packed);
    else
        V::store(out + i, packed);
}

// Whole blocks from `from` on; returns where it stopped.
template <class V, int Shift, int Terms, class Term, class Out>
int blocks(const std::int32_t* pairs, int terms, const Term& term, int from, int n, Out* out) {
    // A known count of terms lets the compiler unroll the sum; 0 stands for any count.
    const int count = Terms > 0 ? Terms : terms;
    int i = from;
    for (; i + V::lanes <= n; i += V::lanes)
        sumBlock<V, Shift>(pairs, count, term, i, out);
    return i;
}

// blocks() with the count of terms fixed at compile time for the usual kernels (up to 13 taps
// a side: Gaussian sigmas up to 4).
template <class V, int Shift, class Term, class Out, int... Counts>
int blocksFor(std::integer_sequence<int, Counts...>, const std::int32_t* pairs, int terms,
    const Term& term, int from, int n, Out* out) {
    int done = -1;
    ((terms == Counts + 1
             ? (done = blocks<V, Shift, Counts + 1>(pairs, terms, term, from, n, out), true)
             : false)
        || ...);
    return done >= 0 ? done : blocks<V, Shift, 0>(pairs, terms, term, from, n, out);
}

template <class V, int Shift, class Term, class Out>
int unrolledBlocks(
    const std::int32_t* pairs, int terms, const Term& term, int from, int n, Out* out) {
    return blocksFor<V, Shift>(
        std::make_integer_sequence<int, 13> {}, pairs, terms, term, from, n, out);
}

template <class V, int Shift>
int alongRowBlocks(const std::int32_t* pairs, int terms, const std::uint8_t* c, int step, int from,
    int n, std::int16_t* out) {
    const auto term = [c, step](int t, int at) {
        if (t == 0) return V::widen8(c + at);
        return V::add16(V::widen8(c + at - t * step), V::widen8(c + at + t * step));
    };
    return unrolledBlocks<V, Shift>(pairs, terms, term, from, n, out);
}

template <class V, int Shift, class Out>
int acrossRowsBlocks(const std::int32_t* pairs, int terms, const std::int16_t* const* rows,
    int from, int n, Out* out) {
    const std::int16_t* const* centre = rows + (terms - 1);
    const auto term = [centre](int t, int at) {
        if (t == 0) return V::load16(centre[0] + at);
        return V::add16(V::load16(centre[-t] + at), V::load16(centre[t] + at));
    };
    return unrolledBlocks<V, Shift>(pairs, terms, term, from, n, out);
}

} // namespace

} // namespace ie::proc::detail
