// A small camera RAW file for tests, written by the test itself: a linear DNG (a TIFF with the
// DNG tags) of smooth colours, with a camera white balance that differs from neutral.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace vst::test {

/// Writes a `width` x `height` linear DNG of 16-bit RGB samples to `path`, made by "Vistrelune"
/// model "Test Camera", shot on 2024:05:17 10:20:30 at f/2.8 and 35.4 mm. Its as-shot neutral
/// (0.5, 1, 0.8) makes the camera white balance visibly different from none.
void writeLinearDng(const std::string& path, int width = 96, int height = 64);

/// Writes a `width` x `height` DNG of one 16-bit sample per pixel behind an RGGB colour filter,
/// as cameras record them (for timing decoders at camera sizes), with the same tags.
void writeMosaicDng(const std::string& path, int width, int height);

/// Writes a DNG whose first directory is the camera's preview, the `width` x `height` baseline
/// `jpeg` turned by EXIF `orientation`, over 96 x 64 linear sensor data as writeLinearDng's.
void writeDngWithPreview(const std::string& path, std::span<const std::uint8_t> jpeg, int width,
    int height, int orientation = 1);

} // namespace vst::test
