// A bitmap to write a whole-image result into, so that nothing is copied only to be overwritten.
#pragma once

#include "imaging/Bitmap.h"

namespace ie::proc {

/// A new bitmap with the size, pixel format, palette and resolution of `like` and a copy of its
/// alpha plane; the colour content is undefined, for the caller to write every sample of it.
Bitmap freshColorLike(const Bitmap& like);

} // namespace ie::proc
