// The editor's sender of one AI request: it writes to the AI dialog's log, keeps the request's
// own result timer, and delivers the answer to the layer captured when the request was sent.
#pragma once

#include "ai/AiEditRecord.h"
#include "ai/RequestPreparation.h"
#include "ai/StabilitySender.h"

#include "imaging/Bitmap.h"
#include "layers/Guid.h"

#include <QPointer>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace vst::project {
class VariantView;
}

namespace vst::ai::ui {

class TFormAIProgress;

/// Where an answer goes and how it is written there.
struct AiAnswerTarget {
    QPointer<project::VariantView> view; ///< the variant that was active at send time
    ie::Guid layerId; ///< the layer that was sent
    QString caption; ///< the edit's undo caption
    AiEditRecord record;
    int growLeft = 0, growUp = 0; ///< the answer's margins on the left and top (extend)
    bool newVariant = false; ///< the answer becomes a new variant beside the source
    /// The undo step taken at send time is still the newest when the document has this many
    /// steps, no redo, that caption on top and the layer's pixels as they were left.
    int undoDepth = 0;
    ie::Bitmap leftAtSend;
};

/// The sender; lives until its last answer has been delivered.
class EditorAISender : public StabilitySender {
public:
    EditorAISender(
        TFormAIProgress& dialog, AiAnswerTarget target, int checkIntervalMs, QObject* parent);

    void reportText(const QString& text) override;
    /// Starts decoding the answer on the thread pool; it lands on the interface thread.
    bool reportImage(const Common::TStableImage& result) override;
    void armCheckResultTimer() override;

    /// The request as it was prepared on the worker (sizes to bring the answer back to).
    void setPrepared(std::shared_ptr<const PreparedEdit> prepared);
    /// The result timer of this request.
    QTimer& TimerCheckResult() { return m_timer; }
    bool isJob() const;
    /// True once an answer was written or a failure reported.
    bool finished() const { return m_finished; }
    void setFinished() { m_finished = true; }
    /// A request (or a fetch) of this sender is under way.
    void requestSent() { ++m_inFlight; }
    /// Its answer or failure has been delivered; the sender goes once nothing more can come.
    void delivered();
    /// The user closed the dialog: no further result check follows.
    void abandon();

    /// The answer for a new variant: the source variant, the layer's index there, the pixels.
    std::function<void(project::VariantView& source, int layerIndex, ie::Bitmap answer,
        const AiEditRecord& record)>
        landInNewVariant;
    /// After an answer was written (the refresh routines).
    std::function<void()> onLanded;

private:
    /// The decoded answer on the interface thread: into its target, or dropped with a log line.
    void land(ie::Bitmap answer, std::optional<std::int64_t> seed);
    void writeToTarget(ie::Bitmap answer, std::optional<std::int64_t> seed);
    void writeInPlace(project::VariantView& view, int index, ie::Bitmap answer);

    TFormAIProgress& m_dialog;
    AiAnswerTarget m_target;
    QTimer m_timer;
    std::shared_ptr<const PreparedEdit> m_prepared;
    bool m_finished = false;
    bool m_abandoned = false;
    int m_inFlight = 0;

    void releaseWhenDone();
};

} // namespace vst::ai::ui
