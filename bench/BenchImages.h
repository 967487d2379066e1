// Deterministic photo-like test images for the benchmarks, built once per process.
#pragma once

#include "imaging/Bitmap.h"

namespace vst::bench {

/// A 24-megapixel (6000 x 4000) photo-like RGB image: smooth gradients with fine texture and
/// noise, so codecs see realistic entropy. Built once and shared.
const ie::Bitmap& photo24mp();

/// The same photo with one level of noise instead of sixteen: smooth, as from
/// a low-ISO camera; deflate sizes differ more on it.
const ie::Bitmap& smoothPhoto24mp();

/// A photo-like RGB image of any size, with `noiseBits` bits of sensor-like noise (0 to 8).
ie::Bitmap photoLike(int width, int height, int noiseBits = 4);

} // namespace vst::bench
