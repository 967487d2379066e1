// Symmetric smoothing kernels over 8-bit samples in 16-bit fixed point, four to eight samples
// at a time where the processor has SSE4.1 (the same integers either way).
#pragma once

#include <cstdint>
#include <vector>

namespace ie::proc::detail {

/// Filtered values carry this many fraction bits (value x 64) between the passes.
constexpr int kFixedValueBits = 6;

/// A symmetric kernel of non-negative taps in fixed point: the weights sum exactly to
/// 1 << kWeightBits, so flat areas stay flat.
class FixedKernel {
public:
    static constexpr int kWeightBits = 14;

    /// `taps[0]` is the centre, `taps[k]` the weight at distance k on both sides (summing to one).
    explicit FixedKernel(const std::vector<float>& taps);

    /// True when `taps` suit the fixed-point path: non-negative and not too many.
    static bool accepts(const std::vector<float>& taps);

    int reach() const { return int(m_weights.size()) - 1; }

    /// Filters `n` samples along a row: `centre` points at the first output's own sample and
    /// neighbours lie `step` samples apart (the row is padded by reach x step on both sides).
    /// Writes values x 64.
    void alongRow(const std::uint8_t* centre, int step, int n, std::int16_t* out) const;

    /// Filters `n` values x 64 across rows: `rows[reach + k]` is the row at distance k (k from
    /// -reach to reach). Writes values x 64.
    void acrossRows(const std::int16_t* const* rows, int n, std::int16_t* out) const;
    /// acrossRows rounded straight to 8-bit samples (one rounding instead of two).
    void acrossRowsTo8(const std::int16_t* const* rows, int n, std::uint8_t* out) const;

private:
    // acrossRows with sums shifted by `Shift` into `Out` (values x 64 or samples).
    template <int Shift, class Out>
    void acrossRowsAs(const std::int16_t* const* rows, int n, Out* out) const;

    std::vector<std::int16_t> m_weights; ///< centre first
    std::vector<std::int32_t> m_pairs; ///< weights of terms 2j and 2j + 1, low half first
};

} // namespace ie::proc::detail
