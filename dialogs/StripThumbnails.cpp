/*
 * Connects cache, loader and model: request turns the rows to show into jobs for sizes not yet
 * cached, and each finished job is stored in the cache before the model and onArrived hear of it.
 */
#include "dialogs/StripThumbnails.h"

#include "dialogs/ThumbnailPriority.h"

namespace vst::dialogs {

StripThumbnails::StripThumbnails(int threads)
    : m_loader(threads) {
    m_loader.onReady = [this](const ThumbnailJob& job, const QImage& image) {
        // Unreadable files are cached too (as null), so they are not tried again and again.
        m_cache.insert(job.key, image, job.side);
        if (m_model) m_model->thumbnailArrived(job.key);
        if (onArrived) onArrived(job.key);
    };
}

void StripThumbnails::request(int first, int last, int side) {
    std::vector<ThumbnailJob> jobs;
    if (m_model) {
        const auto& entries = m_model->entries();
        for (int row :
            thumbnailRequestOrder(int(entries.size()), first, last, m_cache.capacity())) {
            const FolderEntry& e = entries[std::size_t(row)];
            const QString key = e.thumbnailKey();
            // Rows whose cached thumbnail is large enough are skipped, so scrolling back costs no
            // new work.
            if (!m_cache.holdsFor(key, side)) jobs.push_back({ e.path, key, side });
        }
    }
    m_loader.setQueue(std::move(jobs));
}

} // namespace vst::dialogs
