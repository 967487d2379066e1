#include "adjust/ui/PreviewRenderer.h"

#include "imaging/Cancel.h"
#include "imaging/QtImage.h"
#include "imaging/Resample.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <cmath>

namespace vst::adjust {

ie::Bitmap reducedCopy(const ie::Bitmap& source, int side) {
    const int longest = std::max(source.width(), source.height());
    if (longest <= side) return source;
    const double scale = double(side) / longest;
    const int w = std::max(1, int(std::lround(source.width() * scale)));
    const int h = std::max(1, int(std::lround(source.height() * scale)));
    return ie::resample(source, w, h, ie::ResampleFilter::Triangle);
}

PreviewRenderer::PreviewRenderer(ie::Bitmap reduced, QObject* parent)
    : QObject(parent)
    , render([](const ie::ImageEffect& effect, ie::Bitmap& picture) { effect.Apply(picture); })
    , m_reduced(std::move(reduced)) { }

// A render still running owns copies of what it needs; its answer finds this object gone and is
// dropped. Waiting here would run the event loop inside a destructor, where other answers could
// call back into owners that are being taken down.
PreviewRenderer::~PreviewRenderer() {
    onRendered = nullptr;
    cancel();
}

void PreviewRenderer::request(const ie::ImageEffect& effect) {
    ++m_generation;
    if (m_running) {
        // The running render stops at its next row band; this one starts when it has. Starting
        // at once would only make the two share the cores.
        m_cancel->store(true);
        m_pending = effect;
        return;
    }
    start(effect);
}

void PreviewRenderer::cancel() {
    ++m_generation;
    m_pending.reset();
    if (m_cancel) m_cancel->store(true);
}

void PreviewRenderer::start(ie::ImageEffect effect) {
    m_running = true;
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    const quint64 generation = m_generation;
    QPointer<PreviewRenderer> self(this);
    ie::Bitmap picture = m_reduced; // shares the pixels until the effect writes
    QThreadPool::globalInstance()->start(
        [self, generation, cancel = m_cancel, work = render, effect = std::move(effect),
            picture = std::move(picture)]() mutable {
            QImage image;
            QString error;
            try {
                const ie::CancelScope scope(cancel.get());
                work(effect, picture);
                ie::throwIfCancelled();
                image = ie::toQImage(picture);
            } catch (const ie::Cancelled&) {
                // A newer value replaced this one: its answer is never shown.
            } catch (const std::exception& e) {
                error = QString::fromUtf8(e.what());
            }
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, generation, image, error] {
                    if (self) self->finished(generation, image, error);
                },
                Qt::QueuedConnection);
        });
}

void PreviewRenderer::finished(quint64 generation, const QImage& image, const QString& error) {
    m_running = false;
    if (m_pending) {
        ie::ImageEffect next = std::move(*m_pending);
        m_pending.reset();
        start(std::move(next));
        return;
    }
    if (generation == m_generation && onRendered) onRendered(image, error);
}

void PreviewRenderer::waitIdle() {
    while (m_running)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace vst::adjust
