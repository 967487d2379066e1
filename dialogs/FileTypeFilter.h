// The browser's file-type filter: the formats the engine reads, and the video files it never
// lists.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace vst::dialogs {

/// One entry of the filter box.
struct FileTypeFilterEntry {
    enum Kind { AllSupported, Format, AllFiles };
    Kind kind = AllSupported;
    QString formatName; ///< the format's own name (Format entries only)
    QStringList extensions; ///< lower case without the dot; empty for AllFiles

    /// "*.jpg;*.jpeg", or "*.*" for every file.
    QString mask() const;
    /// True when a file of this name is listed under this entry (never a video file).
    bool accepts(const QString& fileName) const;
};

/// The filter box's entries: every readable format together first (the entry chosen at first),
/// then one per format in name order, then every file.
std::vector<FileTypeFilterEntry> openDialogFilter();

/// Video files the strip never lists, whatever the filter: "mp4,m4v,m2v,avi,mpg,mpeg,mov".
bool isExcludedVideo(const QString& fileName);

} // namespace vst::dialogs
