// Makes one file's thumbnail: from a JPEG's embedded EXIF thumbnail when it is large enough, else
// through the engine's reader at a reduced scale.
#pragma once

#include <QImage>
#include <QString>
#include <cstdint>
#include <span>

namespace vst::dialogs {

/// The file's image turned upright and reduced to fit `side` x `side`. Null when the file can't
/// be read. Safe to call from several threads at once.
QImage makeThumbnail(const QString& path, int side);

/// Image bytes in memory (a thumbnail a file embeds) decoded at the cheapest size that fills
/// `side` and reduced to fit it, not turned. Null when they can't be decoded.
QImage thumbnailOfBytes(std::span<const std::uint8_t> bytes, int side);

} // namespace vst::dialogs
