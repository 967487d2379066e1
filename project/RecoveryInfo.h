// The sidecar of an autosaved project: which tab it came from and when it was written.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace vst::project {

/// What a recovery file's sidecar keeps of its tab, so that a recovered tab still knows the file
/// Save writes (or proposes) and the page it showed.
struct RecoveryInfo {
    QString fileName; ///< the main variant's TheFileName: a project, a photo, or empty
    QString proposedFileName; ///< the name Save proposes while fileName is empty
    QString originalFileName; ///< the name the tab was opened with
    int page = 0; ///< the page of a multi-page file the tab showed
    QString caption; ///< the tab's caption when it was written
    QDateTime time; ///< when the snapshot was taken (UTC)

    /// The file the user knows the project by: fileName, else proposedFileName.
    QString knownFileName() const { return fileName.isEmpty() ? proposedFileName : fileName; }
    bool operator==(const RecoveryInfo&) const = default;
};

/// The sidecar's text: a small JSON object.
QByteArray encodeRecoveryInfo(const RecoveryInfo& info);
/// Reads a sidecar; throws ie::Error when it is damaged or not a sidecar.
RecoveryInfo decodeRecoveryInfo(const QByteArray& text);

} // namespace vst::project
