// Loads the browser's preview image on a worker thread; only the latest request is delivered.
#pragma once

#include "imaging/Bitmap.h"

#include <QObject>
#include <QString>
#include <QThreadPool>
#include <atomic>
#include <functional>

namespace vst::dialogs {

class PreviewLoader : public QObject {
public:
    explicit PreviewLoader(QObject* parent = nullptr);
    ~PreviewLoader() override;

    /// Starts loading `path` (upright, first page); an earlier request still running is
    /// forgotten.
    void load(const QString& path);
    /// Forgets the running request.
    void cancel() { ++m_generation; }
    void waitForDone() { m_pool.waitForDone(); }

    /// The loaded image, on the loader's thread; a null bitmap when the file can't be read.
    std::function<void(const QString& path, const ie::Bitmap& bitmap)> onLoaded;

private:
    QThreadPool m_pool;
    std::atomic<unsigned> m_generation { 0 };
};

} // namespace vst::dialogs
