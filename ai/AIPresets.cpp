/*
 * Reads and writes AI preset categories, one "*.txt" file per category with one preset per line.
 * Loading lists the file names, decodes each file by its byte-order mark or as UTF-8, and keeps
 * only the non-blank lines. Writing turns every line break into CR LF and replaces the file
 * through QSaveFile. checkAIPresetName rejects blank names, characters not allowed in file names,
 * and names already in use.
 */
#include "AIPresets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <stdexcept>

namespace vst::ai {
namespace {
bool isBlankLine(const QString& line) {
    return line.trimmed().isEmpty();
}
} // namespace

QStringList aiPresetCategoryNames(const QString& folder) {
    QStringList names;
    const QDir dir(folder);
    if (!dir.exists()) return names;
    // Hidden files are included. completeBaseName strips only the last suffix, so "a.b.txt" gives
    // "a.b".
    for (const QFileInfo& file :
        dir.entryInfoList({ "*.txt" }, QDir::Files | QDir::Hidden, QDir::Unsorted))
        names << file.completeBaseName();
    return names;
}

std::vector<AIPresetCategory> loadAIPresetCategories(const QString& folder) {
    std::vector<AIPresetCategory> out;
    for (const QString& name : aiPresetCategoryNames(folder)) {
        const QStringList lines = readAIPresetLines(aiPresetFile(folder, name));
        // An empty or unreadable file gives no category; a file of only blank lines gives one with
        // no presets.
        if (lines.isEmpty()) continue;
        AIPresetCategory category { name, {} };
        for (const QString& line : lines)
            if (!isBlankLine(line)) category.presets << line;
        out.push_back(std::move(category));
    }
    return out;
}

QString aiPresetFile(const QString& folder, const QString& name) {
    return QDir(folder).filePath(name + ".txt");
}

QStringList readAIPresetLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty()) return {};
    auto encoding = QStringConverter::encodingForData(bytes);
    QStringDecoder decode(encoding.value_or(QStringConverter::Utf8));
    QString text = decode(bytes);
    // Drops any U+FEFF left at the start after decoding, so the first preset cannot begin with it.
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    // "a\r\nb\r\n" becomes "a\nb\n", splits into "a", "b" and "", and the trailing "" is removed
    // below; a lone CR stays inside its line.
    text.replace("\r\n", "\n");
    QStringList lines = text.split('\n');
    // A final line break ends the last line; it starts no empty one.
    if (text.endsWith('\n')) lines.removeLast();
    return lines;
}

void writeAIPresetText(const QString& path, const QString& text) {
    QString crlf = text;
    // CR LF is first collapsed to LF, so existing pairs do not become CR CR LF.
    crlf.replace("\r\n", "\n").replace('\n', "\r\n");
    QSaveFile file(path);
    // QSaveFile replaces the target only on commit, so a failed write leaves the old file as it
    // was.
    if (!file.open(QIODevice::WriteOnly) || file.write(crlf.toUtf8()) < 0 || !file.commit())
        throw std::runtime_error("Could not write " + path.toStdString());
}

AIPresetNameCheck checkAIPresetName(
    const QString& folder, const QString& name, const QString& oldName) {
    if (name.trimmed().isEmpty()) return AIPresetNameCheck::Blank;
    for (const QChar c : QStringLiteral("<>:\"/\\|?*"))
        if (name.contains(c)) return AIPresetNameCheck::ForbiddenCharacter;
    // A case-insensitive file system would find the old file under the new name.
    if (name != oldName && QFileInfo::exists(aiPresetFile(folder, name)))
        return AIPresetNameCheck::Taken;
    return AIPresetNameCheck::Accepted;
}

} // namespace vst::ai
