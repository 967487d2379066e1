#include "dialogs/ThumbnailMaker.h"

#include "dialogs/JpegScaledDecode.h"
#include "imaging/QtImage.h"
#include "io/ImageIO.h"
#include "io/Metadata.h"

#include <QFileInfo>
#include <QTransform>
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

QImage fitted(const QImage& image, int side) {
    if (image.isNull() || (image.width() <= side && image.height() <= side)) return image;
    return image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

/// JPEGs: the EXIF thumbnail when it nearly fills `side`, else a reduced-scale decode.
QImage jpegThumbnail(const QString& path, int side) {
    const ie::io::Metadata meta = ie::io::readMetadataFromFile(path.toStdString());
    const int orientation = ie::io::readExifSummary(meta).orientation;
    QImage image = decodeJpegScaled(exifThumbnail(meta), side);
    if (image.isNull() || std::max(image.width(), image.height()) * 4 < side * 3)
        image = decodeJpegScaled(path, side);
    if (image.isNull()) return {};
    return uprightImage(fitted(image, side), orientation);
}

QImage engineThumbnail(const QString& path, int side) {
    ie::io::LoadOptions options;
    options.raw.size = ie::io::RawSize::Thumbnail; // camera files: their embedded preview
    const ie::io::LoadedImage loaded = ie::io::loadImage(path.toStdString(), options);
    return fitted(ie::toQImage(loaded.bitmap), side)
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

QImage uprightImage(const QImage& image, int orientation) {
    QTransform t;
    switch (orientation) {
    case 2:
        return image.mirrored(true, false);
    case 3:
        t.rotate(180);
        break;
    case 4:
        return image.mirrored(false, true);
    case 5:
        return image.mirrored(true, false).transformed(QTransform().rotate(270));
    case 6:
        t.rotate(90);
        break;
    case 7:
        return image.mirrored(true, false).transformed(QTransform().rotate(90));
    case 8:
        t.rotate(270);
        break;
    default:
        return image;
    }
    return image.transformed(t);
}

QImage makeThumbnail(const QString& path, int side) {
    try {
        if (isJpegName(path))
            if (QImage image = jpegThumbnail(path, side); !image.isNull()) return image;
        return engineThumbnail(path, side);
    } catch (...) {
        return {}; // unreadable files keep the placeholder
    }
}

} // namespace vst::dialogs
