// The small picture of a variant in the variant list.
#pragma once

#include "imaging/Bitmap.h"
#include "layers/LayerStack.h"

namespace vst::project {

/// Side of the square a list item of height `itemHeight` gives its thumbnail.
int variantThumbnailSide(int itemHeight);

/// The layers as shown, scaled to fit a square of `side` pixels with their proportions kept and
/// trimmed to the drawn size (a 3:2 landscape image in 35 gives 35 x 23), over the list's
/// panel colour where they are transparent. A stack without layers gives a null bitmap.
ie::Bitmap variantThumbnail(const ie::LayerStack& layers, int side);

} // namespace vst::project
