// A brush tip rendered once per settings change: coverage and, for coloured tips, colours.
#pragma once

#include "proc/paint/BrushSettings.h"

#include <vector>

namespace ie::proc {

/// The footprint of one dab, rotated, with its feathered edge. A dab centred on (cx, cy) covers
/// the pixels from (floor(cx) - width / 2, floor(cy) - height / 2).
struct BrushTip {
    int width = 0, height = 0;
    std::vector<std::uint8_t> coverage; ///< 0 to 255, row by row
    std::vector<Rgba> colors; ///< per pixel for gradient and image tips; empty otherwise

    std::uint8_t at(int x, int y) const { return coverage[std::size_t(y) * width + x]; }
};

/// Renders the tip of `brush` (spray tips are the circle the dots fall in).
BrushTip makeBrushTip(const BrushSettings& brush);

} // namespace ie::proc
