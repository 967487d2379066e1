// The recovery folder in the application data folder: one session folder per running editor,
// and the files left by runs that did not end normally.
#pragma once

#include "project/RecoveryInfo.h"

#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class QLockFile;

namespace vst::project {

/// The recovery folder's name inside the application data folder.
inline const char* const kRecoveryFolderName = "recovery";

/// One project a run left behind: its project file and sidecar, or why it can't be read.
struct RecoveryEntry {
    QString session; ///< the session folder's name
    QString key; ///< the file names' stem inside the session folder
    QString projectPath; ///< the .vstl file
    QString sidecarPath;
    RecoveryInfo info;
    std::vector<std::uint8_t> thumbnailJpeg; ///< the main variant's; empty when it has none
    QString error; ///< why the entry can't be recovered; empty when it can
    bool usable() const { return error.isEmpty(); }
};

/// Each run writes into a session folder of its own, locked for as long as the run lives, so two
/// editors never write or offer the same files; the files of a session whose lock is free (its
/// run is gone) are left-overs.
class RecoveryStore {
public:
    /// Makes and locks this run's session folder under `applicationData`/recovery. When that
    /// fails, the store is inactive (autosave is off) and says why in error().
    explicit RecoveryStore(const QString& applicationData);
    ~RecoveryStore();
    RecoveryStore(const RecoveryStore&) = delete;
    RecoveryStore& operator=(const RecoveryStore&) = delete;

    bool isActive() const { return !m_sessionFolder.isEmpty(); }
    const QString& error() const { return m_error; }
    const QString& root() const { return m_root; }
    /// This run's project file and sidecar for a tab's key.
    QString projectPath(const QString& key) const;
    QString sidecarPath(const QString& key) const;

    /// The projects of runs that ended without cleaning up, oldest session first. Their sessions
    /// stay locked by this store until discarded, adopted or released.
    std::vector<RecoveryEntry> leftOvers();
    /// Deletes an entry's files (and its session once empty).
    void discard(const RecoveryEntry& entry);
    /// Moves an entry's files into this run's session under `key`, so the recovered tab's next
    /// autosave replaces them and a crash before it still finds them. False when they could not
    /// be moved (they stay where they were).
    bool adopt(const RecoveryEntry& entry, const QString& key);
    /// Unlocks the left-over sessions still held (Later: the next start offers them again).
    void releaseLeftOvers();
    /// A clean exit: deletes this run's session folder and unlocks it.
    void removeSession();

private:
    void removeSessionIfEmpty(const QString& session);

    QString m_root;
    QString m_sessionName;
    QString m_sessionFolder;
    QString m_error;
    std::unique_ptr<QLockFile> m_lock;
    std::map<QString, std::unique_ptr<QLockFile>> m_taken; ///< left-over sessions held
};

/// Reads every variant stream of a project file without decoding pixels; returns the main
/// variant's thumbnail. Throws ie::Error when the file is damaged.
std::vector<std::uint8_t> inspectProjectFile(const QString& path);

} // namespace vst::project
