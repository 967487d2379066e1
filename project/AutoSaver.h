// The autosave worker: writes snapshots of projects into recovery files off the interface thread.
#pragma once

#include "project/RecoveryInfo.h"
#include "project/Variant.h"

#include <QString>
#include <QStringList>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace vst::project {

/// One tab's project as it was when an autosave took it. The variants are copies that share
/// their pixels with the tab's (copy-on-write), so taking one copies no pixels and the tab's
/// later edits don't reach it.
struct RecoverySnapshot {
    QString projectPath;
    QString sidecarPath;
    RecoveryInfo info;
    std::vector<Variant> variants;
};

/// Takes the snapshot of `variants` for `projectPath` (the interface thread's whole share).
RecoverySnapshot takeSnapshot(const std::vector<const Variant*>& variants,
    const QString& projectPath, const QString& sidecarPath, const RecoveryInfo& info);

/// One worker thread that runs the jobs in the order given: each save encodes and writes the
/// project file (its pixels packed fast), then its sidecar, each atomically, so a failed write
/// leaves the older recovery file whole. Failures are logged and kept, never thrown at the caller.
class AutoSaver {
public:
    AutoSaver();
    /// Finishes the queued jobs.
    ~AutoSaver();
    AutoSaver(const AutoSaver&) = delete;
    AutoSaver& operator=(const AutoSaver&) = delete;

    void save(RecoverySnapshot snapshot);
    /// Deletes a recovery file and its sidecar after the jobs queued before.
    void remove(const QString& projectPath, const QString& sidecarPath);
    /// Returns once every job queued so far is done.
    void waitForIdle();

    /// The failures so far, oldest first.
    QStringList errors() const;
    /// Saves completed without an error.
    int savedCount() const;
    /// Called on the worker after each save with the project path and the error (empty when it
    /// was written).
    std::function<void(const QString& path, const QString& error)> onSaved;

private:
    void run();
    void push(std::function<void()> job);
    void write(RecoverySnapshot& snapshot);

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<std::function<void()>> m_jobs;
    bool m_busy = false;
    bool m_stop = false;
    QStringList m_errors;
    int m_saved = 0;
    std::thread m_thread;
};

} // namespace vst::project
