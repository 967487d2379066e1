/*
 * Converts text lines to and from bytes and stores or reads them in the background image layer's
 * pixels through the hidden-data routines. The read and the capacity query give nothing or zero
 * when the background is not an image layer, while the write throws. The write changes a copy of
 * the bitmap and opens its undo step only after that succeeds.
 */
#include "dialogs/HiddenText.h"

#include "imaging/Error.h"
#include "layers/ImageLayer.h"
#include "proc/hidden/HiddenData.h"

#include <QStringDecoder>

namespace vst::dialogs {

namespace {

const ie::ImageLayer* background(const ie::Document& doc) {
    if (doc.layers().isEmpty()) return nullptr;
    return dynamic_cast<const ie::ImageLayer*>(&doc.layers().background());
}

QString decodeText(const QByteArray& bytes) {
    // A byte-order mark picks the decoder. Without one, strict UTF-8 is tried, and any invalid
    // sequence sends the whole text to Latin-1.
    if (const auto bom = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*bom);
        return decoder(bytes);
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

} // namespace

std::vector<std::uint8_t> encodeHiddenText(const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toUtf8() + "\r\n";
    return { bytes.begin(), bytes.end() };
}

QStringList decodeHiddenText(const std::vector<std::uint8_t>& bytes) {
    QString text = decodeText(
        QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    text.replace("\r\n", "\n");
    // Only the final CR LF is dropped, so ["a", "b"] encodes to a\r\nb\r\n and decodes back to the
    // same two lines.
    if (text.endsWith('\n')) text.chop(1);
    // Bytes holding just CR LF give one empty line, matching the encoding of [""]. Only empty
    // bytes give an empty list.
    return text.isEmpty() && bytes.empty() ? QStringList() : text.split('\n');
}

std::int64_t hiddenTextSpace(const ie::Document& doc) {
    const ie::ImageLayer* layer = background(doc);
    return layer ? ie::proc::hiddenDataCapacity(layer->bitmap) : 0;
}

void writeHiddenText(ie::Document& doc, const QStringList& lines, const QString& caption) {
    if (!background(doc)) throw ie::Error("The background layer can't hold hidden text.");
    const std::vector<std::uint8_t> bytes = encodeHiddenText(lines);
    auto& layer = static_cast<ie::ImageLayer&>(doc.layers().background());
    ie::Bitmap changed = layer.bitmap;
    ie::proc::writeHiddenData(changed, bytes); // throws, before any change, when it can't fit
    // The transaction opens after the fallible write, so a throw leaves no undo step behind.
    ie::UndoTransaction step(doc, caption);
    layer.bitmap = std::move(changed);
    step.commit();
}

std::optional<QStringList> readHiddenText(const ie::Document& doc) {
    const ie::ImageLayer* layer = background(doc);
    if (!layer) return std::nullopt;
    const auto bytes = ie::proc::readHiddenData(layer->bitmap);
    if (!bytes) return std::nullopt;
    return decodeHiddenText(*bytes);
}

} // namespace vst::dialogs
