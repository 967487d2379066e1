// CIE L*a*b* samples turned into sRGB, for image files that store colour as Lab.
#pragma once

#include <cstdint>

namespace ie::io {

/// How a file codes a and b.
enum class LabCoding {
    Signed, ///< two's complement a and b (TIFF CIELab)
    Offset, ///< a and b offset by half the range (ICC Lab)
};

/// Turns `width` interleaved L, a, b triples (`stride` samples apart) into sRGB in place. Lab is
/// taken relative to the D65 white, so L 100 with a = b = 0 is white. 8- and 16-bit samples.
void labToSrgb(std::uint8_t* samples, int width, int stride, LabCoding coding);
void labToSrgb(std::uint16_t* samples, int width, int stride, LabCoding coding);

} // namespace ie::io
