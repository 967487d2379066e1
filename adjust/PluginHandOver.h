// The copy of a bitmap into the shared memory a plug-in filter works on, and back.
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

/// A new shared image holding `bitmap` (already in the pixel format of `type`), with its alpha
/// plane when it has one.
SharedImage handOver(const ie::Bitmap& bitmap, int type);

/// The plug-in's result as a new bitmap of the size, format, alpha presence and resolution of
/// `handedOver` (written into fresh rows rather than over shared ones, which would copy them
/// first).
ie::Bitmap takeBack(const SharedImage& shared, const ie::Bitmap& handedOver);

} // namespace vst::adjust
