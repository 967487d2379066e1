// Makes one file's thumbnail: from the embedded EXIF thumbnail when it is large enough, from a
// reduced-scale JPEG decode, or from the engine's reader for every other format.
#pragma once

#include <QImage>
#include <QString>

namespace vst::dialogs {

/// The file's image turned upright and reduced to fit `side` x `side`. Null when the file can't
/// be read. Safe to call from several threads at once.
QImage makeThumbnail(const QString& path, int side);

/// `image` turned upright for an EXIF orientation (1 to 8; others leave it as it is).
QImage uprightImage(const QImage& image, int orientation);

} // namespace vst::dialogs
