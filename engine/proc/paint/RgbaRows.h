// Reads and writes runs of pixels as RGBA bytes, whatever the bitmap's format.
#pragma once

#include "imaging/Bitmap.h"

namespace ie::proc {

/// Reads `n` pixels from (x, y) as R, G, B, A bytes (alpha 255 where the image has none).
void readRgba(const Bitmap& image, int x, int y, int n, std::uint8_t* rgba);
/// Writes `n` RGBA pixels to (x, y); alpha is stored where the image has alpha. The rows must
/// have been detached (Bitmap::detachRows).
void writeRgba(Bitmap& image, int x, int y, int n, const std::uint8_t* rgba);

} // namespace ie::proc
