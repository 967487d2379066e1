/*
 * Builds a little-endian EXIF block with Exiv2 from the shot details that the RAW codec collects.
 * Text tags are written only when non-empty and numeric tags only when positive, so an unknown
 * value leaves its tag out entirely. Orientation is the one tag always written. Rationals use
 * fixed denominators.
 */
#include "io/codecs/RawExif.h"

#include <exiv2/exiv2.hpp>

#include <algorithm>
#include <cmath>

namespace ie::io {

namespace {

// Rounds `v` to the nearest 1/denominator; for example, f/5.6 with denominator 10 becomes 56/10.
Exiv2::URational rational(double v, int denominator) {
    return { std::uint32_t(std::lround(v * denominator)), std::uint32_t(denominator) };
}

/// Exposure times are written as 1/n below a second, as cameras do.
Exiv2::URational exposure(double seconds) {
    // For example, 0.004 s gives 1/250 and 0.3 s gives 1/3 (lround of 3.33). From one second up
    // the value is kept in tenths, so 2.5 s gives 25/10.
    if (seconds < 1) return { 1, std::uint32_t(std::lround(1 / seconds)) };
    return rational(seconds, 10);
}

// Uses the POSIX local-time conversion; the 19-character EXIF form plus its terminator fits the
// 32-byte buffer.
std::string exifDate(std::time_t t) {
    std::tm tm {};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y:%m:%d %H:%M:%S", &tm);
    return buf;
}

void setText(Exiv2::ExifData& exif, const char* key, const std::string& value) {
    if (!value.empty()) exif[key] = value;
}

} // namespace

std::vector<std::uint8_t> makeRawExif(const RawShotInfo& info) {
    Exiv2::ExifData exif;
    setText(exif, "Exif.Image.Make", info.make);
    setText(exif, "Exif.Image.Model", info.model);
    setText(exif, "Exif.Image.Software", info.software);
    setText(exif, "Exif.Image.Artist", info.artist);
    exif["Exif.Image.Orientation"] = std::uint16_t(info.orientation);
    // A timestamp of zero or below counts as unknown, so neither date tag is written.
    if (info.timestamp > 0) {
        const std::string date = exifDate(info.timestamp);
        exif["Exif.Image.DateTime"] = date;
        exif["Exif.Photo.DateTimeOriginal"] = date;
    }
    if (info.exposureTime > 0) exif["Exif.Photo.ExposureTime"] = exposure(info.exposureTime);
    if (info.fNumber > 0) exif["Exif.Photo.FNumber"] = rational(info.fNumber, 10);
    // ISOSpeedRatings holds 16 bits, so higher speeds are clamped; ISO 102400 is written as 65535.
    if (info.isoSpeed > 0)
        exif["Exif.Photo.ISOSpeedRatings"]
            = std::uint16_t(std::lround(std::min(info.isoSpeed, 65535.0)));
    if (info.focalLength > 0) exif["Exif.Photo.FocalLength"] = rational(info.focalLength, 10);
    setText(exif, "Exif.Photo.LensMake", info.lensMake);
    setText(exif, "Exif.Photo.LensModel", info.lensModel);
    // These are the sizes of the decoded bitmap, whether it is the camera preview or the sensor
    // image.
    if (info.width > 0 && info.height > 0) {
        exif["Exif.Photo.PixelXDimension"] = std::uint32_t(info.width);
        exif["Exif.Photo.PixelYDimension"] = std::uint32_t(info.height);
    }
    Exiv2::Blob blob;
    Exiv2::ExifParser::encode(blob, Exiv2::littleEndian, exif);
    return { blob.begin(), blob.end() };
}

} // namespace ie::io
