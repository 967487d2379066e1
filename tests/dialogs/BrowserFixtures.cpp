/*
 * Builds test images: solid-colour RGB bitmaps, and JPEGs whose EXIF block, made with Exiv2,
 * carries an orientation and optionally a JPEG thumbnail.
 */
#include "BrowserFixtures.h"

#include "io/ImageIO.h"

#include <QFile>
#include <exiv2/exiv2.hpp>

namespace vst::test {

ie::Bitmap solid(int width, int height, ie::Rgba color) {
    ie::Bitmap b(width, height, ie::PixelFormat::Rgb24);
    b.fill(color);
    return b;
}

void writeJpegWithExif(
    const QString& path, const ie::Bitmap& image, const ie::Bitmap& thumbnail, int orientation) {
    Exiv2::ExifData exif;
    exif["Exif.Image.Orientation"] = std::uint16_t(orientation);
    if (!thumbnail.isNull()) {
        // The thumbnail is encoded as JPEG through a temporary file beside path, read back as
        // bytes and removed before it is embedded.
        const QString thumbPath = path + ".thumb.jpg";
        ie::io::saveImage(thumbPath.toStdString(), thumbnail);
        const std::vector<std::uint8_t> bytes = ie::io::readWholeFile(thumbPath.toStdString());
        QFile::remove(thumbPath);
        Exiv2::ExifThumb(exif).setJpegThumbnail(bytes.data(), long(bytes.size()));
    }
    Exiv2::Blob blob;
    // Exiv2 writes the tags little-endian into a blob that saveImage stores as the JPEG's EXIF.
    Exiv2::ExifParser::encode(blob, Exiv2::littleEndian, exif);
    ie::io::Metadata meta;
    meta.exif.assign(blob.begin(), blob.end());
    ie::io::saveImage(path.toStdString(), image, {}, meta);
}

} // namespace vst::test
