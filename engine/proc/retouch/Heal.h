// The heal tool's engine: dabs mark holes that are filled by inpainting from their surroundings.
#pragma once

#include "proc/retouch/DabMask.h"
#include "proc/vision/Inpaint.h"

#include <vector>

namespace ie::proc {

/// Fills the pixels under `dabs` from the pixels around them. Only a margin of the range around
/// the dabs is read and only the dabs' pixels change, so the cost follows the healed area, not
/// the image. Returns the rectangle that may have changed (empty when the dabs miss the image).
Rect heal(Bitmap& image, const std::vector<Dab>& dabs, double range, InpaintMethod method);

/// The rectangle heal() would change for `dabs` on an image of `bounds`.
Rect healedRect(const std::vector<Dab>& dabs, const Rect& bounds);

} // namespace ie::proc
