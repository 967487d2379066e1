/*
 * Builds the strip's file list from one folder's directory listing, keeping only plain, non-hidden
 * files the filter accepts, each entry starting unmarked.
 */
#include "dialogs/FolderListing.h"

#include <QDir>

namespace vst::dialogs {

QString FolderEntry::thumbnailKey() const {
    // The modification time goes in as milliseconds, so a file rewritten at the same size still
    // gets a new key and no old thumbnail matches it.
    return path + '|' + QString::number(size) + '|' + QString::number(modified.toMSecsSinceEpoch());
}

std::vector<FolderEntry> listFolder(const QString& folder, const FileTypeFilterEntry& filter) {
    std::vector<FolderEntry> entries;
    // An empty path would make QDir list the current directory, so it yields no entries instead.
    if (folder.isEmpty()) return entries;
    const QFileInfoList files
        = QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
    entries.reserve(std::size_t(files.size()));
    for (const QFileInfo& info : files) {
        if (!filter.accepts(info.fileName())) continue;
        QDateTime created = info.birthTime();
        // File systems without a birth time: the last status change is the nearest thing.
        if (!created.isValid()) created = info.metadataChangeTime();
        entries.push_back({ info.absoluteFilePath(), info.fileName(), info.size(), created,
            info.lastModified(), false });
    }
    return entries;
}

} // namespace vst::dialogs
