// The pixels of a new transparent layer: the background's pixel format where a layer can use it.
#pragma once

#include "imaging/Bitmap.h"

namespace ie {
class LayerStack;
}

namespace vst::tools {

/// A fully transparent bitmap of `width` x `height` in the pixel format of the stack's
/// background (24-bit RGB when the background is not an image layer or has a paletted or
/// one-bit format, which cannot carry a layer's colours).
ie::Bitmap transparentLayerPixels(const ie::LayerStack& stack, int width, int height);

} // namespace vst::tools
