// Makes thumbnails on worker threads (one per core) from a queue the strip reorders as it
// scrolls, and hands each result to the user-interface thread.
#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

namespace vst::dialogs {

/// One thumbnail to make.
struct ThumbnailJob {
    QString path;
    QString key; ///< FolderEntry::thumbnailKey
    int side = 0;
};

/// The queue is replaced, not appended to, whenever the visible part changes, so the thumbnails
/// on screen are always made next. Results arrive through `onReady` on the thread that owns the
/// loader, in the order they finish.
class ThumbnailLoader : public QObject {
public:
    explicit ThumbnailLoader(int threads = QThread::idealThreadCount(), QObject* parent = nullptr);
    /// Drops the queue and waits for the thumbnails being made.
    ~ThumbnailLoader() override;

    /// Replaces the waiting jobs by `jobs`, first first. Jobs already being made finish.
    void setQueue(std::vector<ThumbnailJob> jobs);
    /// Drops the waiting jobs.
    void cancel();
    /// Blocks until no job is waiting or running (tests and benchmarks).
    void waitForDone();
    /// Jobs waiting, being made or finished but not yet handed to `onReady`.
    int pendingCount() const;
    int threadCount() const { return m_threads; }

    /// Receives each finished thumbnail (null when the file could not be read).
    std::function<void(const ThumbnailJob&, const QImage&)> onReady;
    /// Makes one thumbnail; makeThumbnail unless a test replaces it.
    std::function<QImage(const QString& path, int side)> make;

private:
    void runJobs();
    bool takeJob(ThumbnailJob& job);

    QThreadPool m_pool;
    int m_threads;
    mutable std::mutex m_mutex;
    std::deque<ThumbnailJob> m_queue;
    int m_running = 0;
    int m_undelivered = 0; // finished, queued to the owner's thread
};

} // namespace vst::dialogs
