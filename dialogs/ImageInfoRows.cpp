/*
 * Builds the General page's label and value rows from a file's metadata and the document's layers,
 * plus the text for a unique-colour count computed separately from a merged bitmap. File rows are
 * filled only when the path names an existing file. Image rows come from the background image
 * layer and the canvas.
 */
#include "dialogs/ImageInfoRows.h"

#include "app/Translation.h"
#include "io/JpegQuality.h"
#include "layers/ImageLayer.h"
#include "proc/analysis/ColorDepth.h"
#include "proc/analysis/UniqueColors.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <cmath>

namespace vst::dialogs {

namespace {

QString localDateTime(const QDateTime& t) {
    return t.isValid() ? QLocale().toString(t, QLocale::ShortFormat) : QString();
}

QString sizeText(int w, int h) {
    return QString("%1 x %2 pixels").arg(w).arg(h);
}

QString dpiText(double v) {
    return QLocale().toString(v, 'g', 10);
}

} // namespace

QString fileSizeText(qint64 bytes) {
    static const char* const kUnits[] = { "KB", "MB", "GB", "TB", "PB", "EB", "ZB", "YB" };
    int index = 1;
    // Starts at KB and climbs one unit while the size exceeds the next power of 1024. 1,048,576
    // bytes is not above 1024², so it stays 1024 KB, while 1,048,577 becomes 1 MB after rounding
    // to 1.00 and trimming.
    while (index < 8 && double(bytes) > std::pow(1024.0, index + 1))
        ++index;
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator); // "###0.##": no thousands separator
    QString number = locale.toString(double(bytes) / std::pow(1024.0, index), 'f', 2);
    const QString point = locale.decimalPoint();
    // Zeros are trimmed only while a decimal point remains, so 1000.00 becomes 1000 rather than 1.
    while (number.endsWith('0') && number.contains(point))
        number.chop(1);
    if (number.endsWith(point)) number.chop(point.size());
    return number + " " + kUnits[index - 1];
}

std::vector<InfoRow> generalInfoRows(const QString& fileName, const ie::Document& doc) {
    const QFileInfo file(fileName);
    const bool exists = !fileName.isEmpty() && file.isFile();
    std::vector<InfoRow> rows;
    rows.push_back({ "File Name:", file.fileName() });
    rows.push_back(
        { "Directory:", fileName.isEmpty() ? QString() : QDir::toNativeSeparators(file.path()) });
    rows.push_back({ "Full Path:", QDir::toNativeSeparators(fileName) });
    rows.push_back({ "File Size:", exists ? fileSizeText(file.size()) : QString() });
    rows.push_back({ "Creation Time:",
        exists ? localDateTime(file.fileTime(QFileDevice::FileBirthTime).isValid()
                ? file.fileTime(QFileDevice::FileBirthTime)
                : file.fileTime(QFileDevice::FileMetadataChangeTime))
               : QString() });
    rows.push_back(
        { "Last Modification Time:", exists ? localDateTime(file.lastModified()) : QString() });
    rows.push_back({ "Resolution:", dpiText(doc.dpiX) + " x " + dpiText(doc.dpiY) + " DPI" });
    const auto* background = doc.layers().isEmpty()
        ? nullptr
        : dynamic_cast<const ie::ImageLayer*>(&doc.layers().background());
    // Without an image background, an empty default Bitmap supplies the original size and colour
    // depth.
    const ie::Bitmap none;
    const ie::Bitmap& pixels = background ? background->bitmap : none;
    rows.push_back({ "Original Size:", sizeText(pixels.width(), pixels.height()) });
    rows.push_back(
        { "Current Size:", sizeText(doc.layers().canvasWidth(), doc.layers().canvasHeight()) });
    rows.push_back({ "Color Depth:",
        app::Translate(QString::fromStdString(ie::proc::colorDepthText(pixels))) });
    // This row must stay at the index kUniqueColorsRow names, because the count is filled in there
    // later.
    rows.push_back({ "Number of Unique Colors:", QString() });
    const QString ext = file.suffix().toLower();
    // The quality row appears only for .jpg and .jpeg names, so the number of rows varies. It
    // stays empty when the file is missing or no estimate comes back.
    if (ext == "jpg" || ext == "jpeg") {
        const auto quality
            = exists ? ie::io::estimateJpegQuality(fileName.toStdString()) : std::optional<int>();
        rows.push_back(
            { "Estimated Quality:", quality ? QString("%1%").arg(*quality) : QString() });
    }
    return rows;
}

QString uniqueColorsText(const ie::Bitmap& merged) {
    return QLocale().toString(qlonglong(ie::proc::countUniqueColors(merged)));
}

} // namespace vst::dialogs
