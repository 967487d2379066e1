// One file of the folder the browser lists, with what sorting and the strip show.
#pragma once

#include <QDateTime>
#include <QString>

namespace vst::dialogs {

/// A listed file: its path and the attributes the sort entries compare.
struct FolderEntry {
    QString path;
    QString name;
    qint64 size = 0;
    QDateTime created;
    QDateTime modified;
    bool marked = false;

    /// Identifies the file's current content: a changed file gets a fresh thumbnail.
    QString thumbnailKey() const;
};

} // namespace vst::dialogs
