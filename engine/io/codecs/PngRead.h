// Reading PNG files: libpng reads and checks every chunk; the pixel data of the common layouts
// is decoded by the engine's own inflate-and-unfilter path, the rest by libpng.
#pragma once

#include "io/ByteSource.h"
#include "io/Codec.h"

#include <optional>

namespace ie::io {

/// Who decodes the pixel data.
enum class PngPixels {
    Own, ///< the engine (non-interlaced 8- and 16-bit layouts, 1-bit grey, no colour key)
    Libpng, ///< libpng, for every layout
};

/// The image in `source`, or nullopt when `pixels` is Own and the layout needs libpng's
/// transforms (interlacing, 2- and 4-bit samples, colour keys). Throws ie::Error for a file
/// that is no PNG or is damaged.
std::optional<DecodedImage> readPng(const ByteSource& source, PngPixels pixels);

} // namespace ie::io
