/*
 * Workers started by setQueue take jobs one at a time from a shared deque under the mutex until it
 * empties, then count themselves out; each result is posted to the loader's thread. m_running
 * counts live workers and m_undelivered counts results posted but not yet handed to onReady, and
 * both change only under the mutex.
 */
#include "dialogs/ThumbnailLoader.h"

#include "dialogs/ThumbnailMaker.h"

#include <QMetaObject>
#include <algorithm>

namespace vst::dialogs {

ThumbnailLoader::ThumbnailLoader(int threads, QObject* parent)
    : QObject(parent)
    , make(makeThumbnail)
    , m_threads(std::max(1, threads)) {
    m_pool.setMaxThreadCount(m_threads);
}

ThumbnailLoader::~ThumbnailLoader() {
    cancel();
    m_pool.waitForDone();
}

void ThumbnailLoader::setQueue(std::vector<ThumbnailJob> jobs) {
    int toStart = 0;
    {
        const std::lock_guard lock(m_mutex);
        m_queue.assign(std::make_move_iterator(jobs.begin()), std::make_move_iterator(jobs.end()));
        // Starts only the workers still missing: with 4 threads, 1 running and 10 jobs, 3 more
        // start; a short queue can make the count negative, which starts none.
        toStart = std::min(m_threads, int(m_queue.size())) - m_running;
        m_running += std::max(0, toStart);
    }
    for (int i = 0; i < toStart; ++i)
        m_pool.start([this] { runJobs(); });
}

void ThumbnailLoader::cancel() {
    const std::lock_guard lock(m_mutex);
    m_queue.clear();
}

void ThumbnailLoader::waitForDone() {
    m_pool.waitForDone();
}

int ThumbnailLoader::pendingCount() const {
    const std::lock_guard lock(m_mutex);
    return int(m_queue.size()) + m_running + m_undelivered;
}

bool ThumbnailLoader::takeJob(ThumbnailJob& job) {
    const std::lock_guard lock(m_mutex);
    if (m_queue.empty()) {
        // The worker counts itself out under the same lock that saw the queue empty, so any later
        // setQueue sees it gone and starts a new worker.
        --m_running;
        return false;
    }
    job = std::move(m_queue.front());
    m_queue.pop_front();
    return true;
}

void ThumbnailLoader::runJobs() {
    ThumbnailJob job;
    while (takeJob(job)) {
        QImage image = make(job.path, job.side);
        {
            const std::lock_guard lock(m_mutex);
            ++m_undelivered;
        }
        // Queued to the loader's thread; dropped by Qt if the loader is gone by then.
        QMetaObject::invokeMethod(
            this,
            [this, job, image = std::move(image)] {
                {
                    const std::lock_guard lock(m_mutex);
                    --m_undelivered;
                }
                if (onReady) onReady(job, image);
            },
            Qt::QueuedConnection);
    }
}

} // namespace vst::dialogs
