// Keeps the strip's thumbnails coming: asks the loader for the rows on screen first and puts
// what it makes into the cache the strip model reads.
#pragma once

#include "dialogs/FolderStripModel.h"
#include "dialogs/ThumbnailCache.h"
#include "dialogs/ThumbnailLoader.h"

#include <functional>

namespace vst::dialogs {

/// Owns the thumbnail cache and the worker-thread loader of one strip. UI thread only.
class StripThumbnails {
public:
    explicit StripThumbnails(int threads = QThread::idealThreadCount());

    ThumbnailCache& cache() { return m_cache; }
    ThumbnailLoader& loader() { return m_loader; }
    /// Attaches the model that is told of each arrival (set once the model exists).
    void setModel(FolderStripModel* model) { m_model = model; }

    /// Queues the thumbnails missing for `side`: rows `first` to `last` first, then the
    /// neighbours outwards, as many as the cache keeps. Replaces what was waiting.
    void request(int first, int last, int side);
    /// Drops waiting requests (the folder changed).
    void cancel() { m_loader.cancel(); }

    /// Called after each arrival, on the UI thread (benchmarks count them).
    std::function<void(const QString& key)> onArrived;

private:
    ThumbnailCache m_cache;
    ThumbnailLoader m_loader;
    FolderStripModel* m_model = nullptr;
};

} // namespace vst::dialogs
