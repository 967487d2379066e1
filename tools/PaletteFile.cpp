/*
 * Reads and writes JASC palette text, lists palette files in a folder and sorts colours.
 * parsePalette keeps each line with exactly three space-separated fields as a colour and throws on
 * a non-numeric or out-of-range component. paletteText writes the header and then one CRLF-ended
 * line per colour. The file functions wrap these two, and the writer goes through QSaveFile, so
 * the target is replaced only when commit succeeds.
 */
#include "tools/PaletteFile.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <stdexcept>

namespace vst::tools {

namespace {

const char* const kInvalid = "Invalid content within JASC PAL file";

int component(const QByteArray& part) {
    bool ok = false;
    const int v = part.toInt(&ok);
    if (!ok || v < 0 || v > 255) throw std::runtime_error(kInvalid);
    return v;
}

} // namespace

std::vector<QColor> parsePalette(const QByteArray& text) {
    std::vector<QColor> colors;
    for (const QByteArray& line : text.split('\n')) {
        // simplified trims the CR and collapses runs of spaces, so "12  34 56\r" splits into three
        // parts, while the one-field header lines are skipped.
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() != 3 || parts.front().isEmpty()) continue;
        // A three-field line such as "a b c" throws instead of being skipped.
        colors.emplace_back(component(parts[0]), component(parts[1]), component(parts[2]));
    }
    return colors;
}

QByteArray paletteText(const std::vector<QColor>& colors) {
    QByteArray out = "JASC-PAL\r\n0100\r\n256\r\n";
    for (const QColor& c : colors)
        out += QByteArray::number(c.red()) + ' ' + QByteArray::number(c.green()) + ' '
            + QByteArray::number(c.blue()) + "\r\n";
    return out;
}

std::vector<QColor> readPaletteFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("Could not read " + path.toStdString());
    return parsePalette(file.readAll());
}

void writePaletteFile(const QString& path, const std::vector<QColor>& colors) {
    QSaveFile file(path);
    // Short-circuiting stops at the first failure; without a successful commit the existing file
    // is left as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(paletteText(colors)) < 0 || !file.commit())
        throw std::runtime_error("Could not write " + path.toStdString());
}

QStringList paletteCategoryNames(const QString& folder) {
    QStringList names;
    for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files, QDir::Unsorted))
        if (f.fileName().size() > 4 && f.fileName().right(4).toLower() == u".pal")
            names << f.fileName().chopped(4);
    return names;
}

QString paletteFile(const QString& folder, const QString& name) {
    return QDir(folder).filePath(name + ".pal");
}

void sortPalette(std::vector<QColor>& colors, PaletteSort method) {
    const auto key = [method](const QColor& c) -> double {
        switch (method) {
        case PaletteSort::Hue:
            // hslHue is -1 for greys; clamping to 0 sorts them with the reds.
            return double(std::max(0, c.hslHue()));
        case PaletteSort::Luminance:
            return c.lightnessF();
        case PaletteSort::Saturation:
            return c.hslSaturationF();
        default:
            return 0.0;
        }
    };
    // With None the list keeps its order.
    if (method == PaletteSort::None) return;
    // stable_sort keeps the original order among equal keys, such as the greys all at hue 0.
    std::stable_sort(colors.begin(), colors.end(),
        [&key](const QColor& a, const QColor& b) { return key(a) < key(b); });
}

} // namespace vst::tools
