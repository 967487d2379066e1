#include "tools/ui/ClipboardImage.h"

#include "imaging/QtImage.h"
#include "io/ImageIO.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QMimeData>
#include <QUrl>

namespace vst::tools {

namespace {

const char* const kOriginFormat = "application/x-vistrelune-origin";

// The first image file among the clipboard's local file addresses (a file copied in a file
// manager).
QString imageFileOf(const QMimeData* mime) {
    if (!mime->hasUrls()) return {};
    for (const QUrl& url : mime->urls()) {
        if (!url.isLocalFile()) continue;
        const QString path = url.toLocalFile();
        const QByteArray suffix = QFileInfo(path).suffix().toLower().toLatin1();
        if (QFileInfo(path).isFile() && QImageReader::supportedImageFormats().contains(suffix))
            return path;
    }
    return {};
}

// Encoded image bytes under an "image/..." type, when Qt did not offer them as an image: read
// from memory by the engine's codecs, which know more formats and keep 16-bit samples.
ie::Bitmap encodedImageOf(const QMimeData* mime) {
    for (const QString& format : mime->formats()) {
        if (!format.startsWith("image/")) continue;
        const QByteArray data = mime->data(format);
        const ie::MemorySource bytes(
            { reinterpret_cast<const std::uint8_t*>(data.constData()), std::size_t(data.size()) },
            "clipboard." + format.mid(6).toStdString());
        try {
            return ie::io::loadImage(bytes).bitmap;
        } catch (const std::exception&) {
            // not a picture the codecs know: the next type may be
        }
    }
    return {};
}

} // namespace

void putImageOnClipboard(const ie::Bitmap& pixels, QPoint origin) {
    auto* mime = new QMimeData();
    mime->setImageData(ie::toQImage(pixels));
    mime->setData(
        kOriginFormat, QByteArray::number(origin.x()) + "," + QByteArray::number(origin.y()));
    QGuiApplication::clipboard()->setMimeData(mime);
}

bool clipboardHoldsImage(const QMimeData* mime) {
    if (!mime) return false;
    if (mime->hasImage()) return true;
    for (const QString& format : mime->formats())
        if (format.startsWith("image/")) return true;
    return !imageFileOf(mime).isEmpty();
}

ClipboardImage imageFromClipboard() {
    ClipboardImage out;
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (!mime) return out;
    const QImage image = mime->hasImage() ? qvariant_cast<QImage>(mime->imageData()) : QImage();
    if (!image.isNull())
        out.pixels = ie::fromQImage(image);
    else
        out.pixels = encodedImageOf(mime);
    if (out.pixels.isNull()) {
        if (const QString file = imageFileOf(mime); !file.isEmpty())
            out.pixels = ie::io::loadImage(file.toStdString()).bitmap;
    }
    if (mime->hasFormat(kOriginFormat)) {
        const QList<QByteArray> xy = mime->data(kOriginFormat).split(',');
        if (xy.size() == 2) out.origin = QPoint(xy[0].toInt(), xy[1].toInt());
    }
    return out;
}

} // namespace vst::tools
