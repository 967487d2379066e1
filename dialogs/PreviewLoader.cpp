/*
 * Decodes a preview on one worker thread and posts it back to the loader's thread; each load or
 * cancel bumps a generation counter, so stale requests skip decoding or are not delivered.
 */
#include "dialogs/PreviewLoader.h"

#include "io/ImageIO.h"

#include <QMetaObject>

namespace vst::dialogs {

PreviewLoader::PreviewLoader(QObject* parent)
    : QObject(parent) {
    // One thread: requests run in turn, and stale ones still waiting in the queue return at once.
    m_pool.setMaxThreadCount(1);
}

PreviewLoader::~PreviewLoader() {
    cancel();
    m_pool.waitForDone();
}

void PreviewLoader::load(const QString& path) {
    const unsigned generation = ++m_generation;
    m_pool.start([this, path, generation] {
        if (generation != m_generation) return; // a later photo was chosen meanwhile
        ie::Bitmap bitmap;
        try {
            bitmap = ie::io::loadImage(path.toStdString()).bitmap;
        } catch (...) {
            // an unreadable file shows an empty preview
        }
        QMetaObject::invokeMethod(
            this,
            [this, path, generation, bitmap = std::move(bitmap)] {
                if (generation == m_generation && onLoaded) onLoaded(path, bitmap);
            },
            Qt::QueuedConnection);
    });
}

} // namespace vst::dialogs
