// The separable engine's fast path for 8-bit samples under smoothing kernels both ways: rows
// filtered in 16-bit fixed point into a ring, columns summed from it. Rows around the edges
// between bands are filtered once, before the bands, and shared.
#pragma once

#include "imaging/Bitmap.h"
#include "proc/filter/KernelRows8.h"
#include "proc/filter/Separable.h"

#include <cstdint>
#include <functional>

namespace ie::proc::detail {

/// Receives one filtered row of 8-bit samples as values x 64 (kFixedValueBits fraction bits):
/// rect.w x samples-per-pixel of them for image row `y`, columns from rect.x. Called from several
/// threads at once for different rows.
using FixedRowSink = std::function<void(int y, const std::int16_t* values)>;

/// True when separableFixed8 can run `horizontal` and `vertical` over `src`: 8-bit samples and
/// non-negative kernels both ways.
bool suitsFixed8(const Bitmap& src, const Filter1D& horizontal, const Filter1D& vertical);

/// separableFilter for the cases suitsFixed8 accepts, results in fixed point.
void separableFixed8(const Bitmap& src, Rect rect, const Filter1D& horizontal,
    const Filter1D& vertical, const FixedRowSink& sink);

/// separableFixed8 storing the rounded results into `rect` of `dst` (same format and size as
/// the source).
void separableFixed8Into(const Bitmap& src, Rect rect, const Filter1D& horizontal,
    const Filter1D& vertical, Bitmap& dst);

} // namespace ie::proc::detail
