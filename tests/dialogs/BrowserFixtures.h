// Photos for the browser's tests and benchmark: solid colours that show which source a
// thumbnail came from, and JPEGs carrying an EXIF thumbnail and orientation.
#pragma once

#include "imaging/Bitmap.h"

#include <QString>

namespace vst::test {

/// A `width` x `height` RGB image of one colour.
ie::Bitmap solid(int width, int height, ie::Rgba color);

/// Writes `image` as a JPEG whose EXIF holds `orientation` and, unless `thumbnail` is null,
/// that image as the embedded thumbnail.
void writeJpegWithExif(
    const QString& path, const ie::Bitmap& image, const ie::Bitmap& thumbnail, int orientation = 1);

} // namespace vst::test
