// The copy of a layer's pixels into the shared memory a plug-in filter works on, and back.
#pragma once

#include "adjust/SharedImage.h"
#include "imaging/Bitmap.h"

#include <cstdint>

namespace vst::adjust {

/// The image type (VST_IMAGE_*) a plug-in declaring the `formats` bits gets for a bitmap of
/// `format`: grey stays grey when it can, everything else goes as 24-bit RGB when it can; -1 when
/// the plug-in declares neither.
int pluginImageType(ie::PixelFormat format, std::uint32_t formats);

/// The engine's pixel format of a plug-in image type.
ie::PixelFormat pixelFormatOf(int type);

/// Lays `shared` out for `rect` of `image` and writes those pixels into it as `type`, with the
/// alpha plane when the image has transparency.
void handOver(const ie::Bitmap& image, const ie::Rect& rect, int type, SharedImage& shared);

/// Writes the plug-in's result from `shared` back over `rect` of `image`, in the image's own
/// pixel format. The whole image is replaced by fresh rows rather than written over rows it may
/// share with an undo step, which would copy them first.
void takeBack(const SharedImage& shared, ie::Bitmap& image, const ie::Rect& rect);

} // namespace vst::adjust
