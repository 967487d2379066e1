// Renders an effect on a reduced copy of the picture on a worker thread: a new request while one
// runs cancels it (the render stops at its next row band) and waits to start until it has
// stopped; results of outdated requests are never shown.
#pragma once

#include "effects/ImageEffect.h"
#include "imaging/Bitmap.h"

#include <QImage>
#include <QObject>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace vst::adjust {

/// The longest side of the reduced copy previews are made from.
inline constexpr int kPreviewSide = 480;

/// `source` shrunk to fit `side` x `side` (a smaller picture is kept as it is).
ie::Bitmap reducedCopy(const ie::Bitmap& source, int side = kPreviewSide);

class PreviewRenderer : public QObject {
public:
    /// Renders on `reduced`, the picture the previews show.
    explicit PreviewRenderer(ie::Bitmap reduced, QObject* parent = nullptr);
    ~PreviewRenderer() override;

    const ie::Bitmap& reduced() const { return m_reduced; }
    /// Asks for `effect` applied to the reduced picture; `onRendered` follows unless a newer
    /// request comes first, which cancels this one.
    void request(const ie::ImageEffect& effect);
    /// Drops the running and the waiting render: nothing is shown until the next request.
    void cancel();
    /// True while a render runs or waits.
    bool busy() const { return m_running || m_pending.has_value(); }
    /// Waits until no render runs or waits (tests and closing).
    void waitIdle();

    /// Called with the latest request's picture; `error` is empty unless the effect failed.
    std::function<void(const QImage& image, const QString& error)> onRendered;
    /// Renders `effect` on `picture` on the worker; Apply unless replaced (tests slow it down).
    /// It runs under the render's cancel flag, so row loops stop when a newer value comes.
    std::function<void(const ie::ImageEffect& effect, ie::Bitmap& picture)> render;

private:
    void start(ie::ImageEffect effect);
    void finished(quint64 generation, const QImage& image, const QString& error);

    ie::Bitmap m_reduced;
    quint64 m_generation = 0;
    bool m_running = false;
    std::shared_ptr<std::atomic<bool>> m_cancel; ///< the running render's flag
    std::optional<ie::ImageEffect> m_pending;
};

} // namespace vst::adjust
