// JPEG decoding at a reduced DCT scale: a 24-megapixel photo comes out at an eighth of its size
// for a fraction of a full decode's time.
#pragma once

#include <QImage>
#include <QString>
#include <cstdint>
#include <span>

namespace vst::dialogs {

/// Decodes the file at the smallest scale (1/8 upwards) whose longer side still reaches
/// `minLongSide`, as Format_RGB32. Null when the file is not a JPEG the library can turn into
/// RGB (CMYK), or is damaged.
QImage decodeJpegScaled(const QString& path, int minLongSide);
/// The same for JPEG bytes in memory (an embedded thumbnail).
QImage decodeJpegScaled(std::span<const std::uint8_t> bytes, int minLongSide);

} // namespace vst::dialogs
