// Gaussian-like blur of 8-bit alpha planes, the basis of shadows, glows and edge feathering.
#pragma once

#include <cstdint>
#include <vector>

namespace ie {

/// Blurs the `width` x `height` plane in place with three box passes each way, so that a hard
/// edge spreads over about `radius` pixels on either side. radius < 0.5 leaves it as it is.
void blurAlpha(std::vector<std::uint8_t>& plane, int width, int height, double radius);

/// How far blurAlpha with `radius` carries a value: every output further than this from all
/// non-zero inputs stays 0, and every output depends only on inputs this near.
int blurSupport(double radius);

} // namespace ie
