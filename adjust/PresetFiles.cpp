/*
 * Reads and writes the preset files as whole lists of UTF-8 lines and pairs the names file with
 * the data file by position. Reading strips a byte-order mark and accepts any line ending. Writing
 * adds the mark and ends every line with CR LF through a save file that replaces the old file only
 * on commit.
 */
#include "adjust/PresetFiles.h"

#include "imaging/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace vst::adjust {

namespace {

QString pathIn(const QString& folder, const char* file) {
    return QDir(folder).filePath(QString::fromLatin1(file));
}

QStringList splitLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Any CR or LF ends a line; a CR directly followed by LF counts as one break, so "a\r\nb"
        // gives "a" and "b".
        if (text[i] != u'\r' && text[i] != u'\n') continue;
        lines << text.mid(start, i - start);
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    // A last line without a break is kept, but a trailing break adds no empty line: "a\r\n" gives
    // only "a".
    if (start < text.size()) lines << text.mid(start);
    return lines;
}

} // namespace

std::optional<QStringList> readPresetLines(const QString& path) {
    if (!QFileInfo(path).isFile()) return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ie::Error("Cannot open file \"" + path.toStdString() + "\"");
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    return splitLines(QString::fromUtf8(bytes));
}

void writePresetLines(const QString& path, const QStringList& lines) {
    // Only the last folder level is created; when it still does not exist, the open below fails
    // and throws.
    QDir().mkdir(QFileInfo(path).absolutePath());
    QByteArray bytes("\xEF\xBB\xBF");
    for (const QString& line : lines)
        bytes += line.toUtf8() + "\r\n";
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw ie::Error("Cannot write file \"" + path.toStdString() + "\"");
}

QStringList PresetList::names() const {
    QStringList out;
    for (const Preset& p : presets)
        out << p.name;
    return out;
}

int PresetList::indexOfName(const QString& name) const {
    for (std::size_t i = 0; i < presets.size(); ++i)
        if (presets[i].name.compare(name, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

PresetList loadPresets(const QString& folder) {
    const QStringList names
        = readPresetLines(pathIn(folder, kPresetsNamesFile)).value_or(QStringList {});
    const QStringList data
        = readPresetLines(pathIn(folder, kPresetsDataFile)).value_or(QStringList {});
    PresetList list;
    // Presets pair by position: with 5 names and 3 data lines, 3 presets are kept and
    // lengthsDiffer is set.
    list.lengthsDiffer = names.size() != data.size();
    for (qsizetype i = 0; i < std::min(names.size(), data.size()); ++i)
        list.presets.push_back({ names[i], data[i] });
    return list;
}

void savePresets(const QString& folder, const std::vector<Preset>& presets) {
    QStringList names, data;
    for (const Preset& p : presets) {
        names << p.name;
        data << p.effectText;
    }
    // The files are replaced one after the other, so when writing the names throws, the data file
    // is already new.
    writePresetLines(pathIn(folder, kPresetsDataFile), data);
    writePresetLines(pathIn(folder, kPresetsNamesFile), names);
}

QStringList loadSelectedPresetNames(const QString& folder) {
    return readPresetLines(pathIn(folder, kSelectedPresetsFile)).value_or(QStringList {});
}

void saveSelectedPresetNames(const QString& folder, const QStringList& names) {
    writePresetLines(pathIn(folder, kSelectedPresetsFile), names);
}

} // namespace vst::adjust
