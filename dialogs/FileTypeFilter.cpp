/*
 * Builds the browser's filter entries from the codec registry. The first entry holds every
 * readable extension plus "vstl". Then comes one entry per codec name, in name order, merging
 * codecs that share a name. Last is an all-files entry. withoutVideo strips a leading dot, drops
 * duplicates and removes video extensions from every list. accepts also refuses video files under
 * any entry, including all files.
 */
#include "dialogs/FileTypeFilter.h"

#include "io/CodecRegistry.h"

#include <QFileInfo>
#include <map>

namespace vst::dialogs {

namespace {

// QFileInfo::suffix is the part after the last dot: "a.tar.GZ" gives "gz", and a name with no dot
// gives an empty string.
QString lowerSuffix(const QString& fileName) {
    return QFileInfo(fileName).suffix().toLower();
}

QStringList withoutVideo(const std::vector<std::string>& extensions) {
    QStringList out;
    for (const std::string& e : extensions) {
        // One leading dot is removed. The "x." prefix turns the bare extension into a file name,
        // so isExcludedVideo can read its suffix.
        const QString ext = QString::fromStdString(e).remove(0, e.starts_with('.') ? 1 : 0);
        if (!out.contains(ext) && !isExcludedVideo("x." + ext)) out << ext;
    }
    return out;
}

} // namespace

QString FileTypeFilterEntry::mask() const {
    if (kind == AllFiles) return QStringLiteral("*.*");
    QStringList patterns;
    for (const QString& e : extensions)
        patterns << "*." + e;
    return patterns.join(';');
}

// The video test comes before the kind check, so even the all-files entry never accepts an .mp4.
bool FileTypeFilterEntry::accepts(const QString& fileName) const {
    if (isExcludedVideo(fileName)) return false;
    return kind == AllFiles || extensions.contains(lowerSuffix(fileName));
}

std::vector<FileTypeFilterEntry> openDialogFilter() {
    const ie::io::CodecRegistry& registry = ie::io::CodecRegistry::instance();
    std::vector<FileTypeFilterEntry> entries;
    entries.push_back(
        { FileTypeFilterEntry::AllSupported, {}, withoutVideo(registry.readableExtensions()) });
    // "vstl" is appended only when no codec already reports it, which keeps the list free of
    // duplicates.
    if (!entries.front().extensions.contains("vstl")) entries.front().extensions << "vstl";
    // std::map keeps the names sorted by QString's case-sensitive ordering. Codecs with the same
    // name add to one list.
    std::map<QString, QStringList> byName;
    for (const auto& codec : registry.codecs()) {
        if (!codec->canRead()) continue;
        QStringList& list = byName[QString::fromStdString(codec->name())];
        for (const QString& e : withoutVideo(codec->extensions()))
            if (!list.contains(e)) list << e;
    }
    // A format whose extensions were all video, or that had none, gets no entry.
    for (const auto& [name, extensions] : byName)
        if (!extensions.isEmpty())
            entries.push_back({ FileTypeFilterEntry::Format, name, extensions });
    entries.push_back({ FileTypeFilterEntry::AllFiles, {}, {} });
    return entries;
}

bool isExcludedVideo(const QString& fileName) {
    static const QStringList kVideo { "mp4", "m4v", "m2v", "avi", "mpg", "mpeg", "mov" };
    return kVideo.contains(lowerSuffix(fileName));
}

} // namespace vst::dialogs
