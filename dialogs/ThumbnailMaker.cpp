#include "dialogs/ThumbnailMaker.h"

#include "imaging/QtImage.h"
#include "io/ImageIO.h"
#include "io/Metadata.h"

#include <QFileInfo>
#include <exiv2/exiv2.hpp>

namespace vst::dialogs {

namespace {

bool isJpegName(const QString& path) {
    static const QStringList kJpeg { "jpg", "jpeg", "jpe", "jfif" };
    return kJpeg.contains(QFileInfo(path).suffix().toLower());
}

/// The JPEG thumbnail inside an EXIF block (IFD1); empty when there is none.
std::vector<std::uint8_t> exifThumbnail(const ie::io::Metadata& meta) {
    std::span<const std::uint8_t> tiff(meta.exif);
    static const std::uint8_t kHeader[] = { 'E', 'x', 'i', 'f', 0, 0 };
    if (tiff.size() > 6 && std::equal(kHeader, kHeader + 6, tiff.begin())) tiff = tiff.subspan(6);
    if (tiff.empty()) return {};
    try {
        Exiv2::ExifData data;
        Exiv2::ExifParser::decode(data, tiff.data(), std::uint32_t(tiff.size()));
        const Exiv2::DataBuf buf = Exiv2::ExifThumbC(data).copy();
        if (!buf.pData_ || buf.size_ <= 0) return {};
        return { buf.pData_, buf.pData_ + buf.size_ };
    } catch (...) {
        return {}; // a damaged block just has no usable thumbnail
    }
}

QImage fitted(const ie::Bitmap& bitmap, int side) {
    QImage image = ie::toQImage(bitmap);
    if (image.width() > side || image.height() > side)
        image = image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

/// Image bytes decoded as they are stored (not turned), at the cheapest size that fills `side`;
/// null when they can't be decoded.
ie::Bitmap decodeSmall(std::span<const std::uint8_t> bytes, int side) {
    ie::io::LoadOptions options;
    options.minLongSide = side;
    options.applyOrientation = false;
    try {
        return ie::io::loadImage(ie::MemorySource(bytes, "thumbnail.jpg"), options).bitmap;
    } catch (const std::exception&) {
        return {};
    }
}

/// A JPEG's EXIF thumbnail when it nearly fills `side`, turned upright by the photo's
/// orientation (the thumbnail's own EXIF, if any, does not describe it); null otherwise.
QImage embeddedThumbnail(const QString& path, int side) {
    const ie::io::Metadata meta = ie::io::readMetadataFromFile(path.toStdString());
    const std::vector<std::uint8_t> jpeg = exifThumbnail(meta);
    if (jpeg.empty()) return {};
    ie::Bitmap bitmap = decodeSmall(jpeg, side);
    if (bitmap.isNull() || std::max(bitmap.width(), bitmap.height()) * 4 < side * 3) return {};
    ie::io::turnUpright(bitmap, ie::io::exifOrientation(meta));
    return fitted(bitmap, side);
}

/// Any file through the engine, at the cheapest size that still fills `side`: JPEGs decoded at a
/// reduced scale, camera files from their embedded preview.
QImage engineThumbnail(const QString& path, int side) {
    ie::io::LoadOptions options;
    options.minLongSide = side;
    options.raw.size = ie::io::RawSize::Thumbnail;
    return fitted(ie::io::loadImage(path.toStdString(), options).bitmap, side);
}

} // namespace

QImage thumbnailOfBytes(std::span<const std::uint8_t> bytes, int side) {
    const ie::Bitmap bitmap = decodeSmall(bytes, side);
    return bitmap.isNull() ? QImage() : fitted(bitmap, side);
}

QImage makeThumbnail(const QString& path, int side) {
    try {
        if (isJpegName(path))
            if (QImage image = embeddedThumbnail(path, side); !image.isNull()) return image;
        return engineThumbnail(path, side);
    } catch (...) {
        return {}; // unreadable files keep the placeholder
    }
}

} // namespace vst::dialogs
