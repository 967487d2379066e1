#include "AIEditSender.h"

#include "TFormAIProgress.h"
#include "ai/AiLayerWork.h"
#include "app/Translation.h"
#include "document/Document.h"
#include "layers/ImageLayer.h"
#include "project/ui/TabImageView.h"
#include "project/ui/VariantView.h"

#include <stdexcept>

namespace vst::ai::ui {

using app::Translate;

EditorAISender::EditorAISender(
    TFormAIProgress& dialog, AiAnswerTarget target, int checkIntervalMs, QObject* parent)
    : m_dialog(dialog)
    , m_target(std::move(target)) {
    setParent(parent);
    m_timer.setObjectName("TimerCheckResult");
    m_timer.setSingleShot(true);
    m_timer.setInterval(checkIntervalMs);
    // Only this request's own progress page closes for a check: a late answer of another
    // request never closes the input page of the edit being prepared.
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_dialog.progressOwner() == this) m_dialog.TimerCheckResultTimer();
    });
}

void EditorAISender::reportText(const QString& text) {
    m_dialog.appendLog(text);
}

void EditorAISender::armCheckResultTimer() {
    m_timer.start();
}

void EditorAISender::setPrepared(std::shared_ptr<const PreparedEdit> prepared) {
    m_prepared = std::move(prepared);
    for (const std::string& line : m_prepared->log)
        reportText(QString::fromStdString(line));
}

void EditorAISender::delivered() {
    --m_inFlight;
    releaseWhenDone();
}

void EditorAISender::abandon() {
    m_abandoned = true;
    releaseWhenDone();
}

void EditorAISender::releaseWhenDone() {
    // A waiting job keeps its sender for the next check; everything else goes when answered.
    if (m_inFlight <= 0 && (m_finished || m_abandoned || !isJob())) deleteLater();
}

bool EditorAISender::isJob() const {
    return m_prepared && isJobEdit(m_prepared->edit);
}

bool EditorAISender::reportImage(const Common::TStableImage& result) {
    m_finished = true;
    if (!m_prepared) throw std::logic_error("an answer arrived before its request was prepared");
    // Decoding and scaling a large answer takes a good part of a second: on the thread pool,
    // the sender staying alive until the answer has landed or failed. Where the sender has gone
    // with its window by then, the answer is dropped unseen.
    requestSent();
    finishEditAsync(
        m_prepared, result, std::function<TAsynCallBack<ie::Bitmap>()>([this, seed = result.Seed] {
            TAsynCallBack<ie::Bitmap> cb;
            cb.Sender = this;
            cb.OnSuccess = [seed](QObject* s, ie::Bitmap& answer) {
                static_cast<EditorAISender*>(s)->land(std::move(answer), seed);
            };
            cb.OnError = [](QObject* s, const QString& message) {
                auto* sender = static_cast<EditorAISender*>(s);
                sender->reportText(message);
                sender->delivered();
            };
            return cb;
        }));
    return false;
}

void EditorAISender::land(ie::Bitmap answer, std::optional<std::int64_t> seed) {
    try {
        writeToTarget(std::move(answer), seed);
        ReportSuccess(this);
    } catch (const std::exception& e) {
        reportText(QString::fromUtf8(e.what()));
    }
    delivered();
}

void EditorAISender::writeToTarget(ie::Bitmap answer, std::optional<std::int64_t> seed) {
    // The tab, variant or layer may have gone while the request ran or the answer was decoded.
    project::VariantView* view = m_target.view.data();
    if (!view)
        throw std::runtime_error(
            Translate("The answer was dropped: its variant or tab has been closed.").toStdString());
    const int index = view->document().layers().indexOf(m_target.layerId);
    if (index < 0)
        throw std::runtime_error(
            Translate("The answer was dropped: its layer has been removed.").toStdString());
    if (m_target.newVariant && landInNewVariant) {
        AiEditRecord record = m_target.record;
        record.seed = seed;
        landInNewVariant(*view, index, std::move(answer), record);
    } else {
        writeInPlace(*view, index, std::move(answer));
    }
    if (onLanded) onLanded();
}

void EditorAISender::writeInPlace(project::VariantView& view, int index, ie::Bitmap answer) {
    ie::Document& doc = view.document();
    const ie::UndoStack& undo = doc.undoStack();
    const auto* layer = dynamic_cast<const ie::ImageLayer*>(&doc.layers().layer(index));
    const bool ownStepOnTop = undo.redoCount() == 0 && undo.undoCount() == m_target.undoDepth
        && m_target.undoDepth > 0 && undo.undoCaption(m_target.undoDepth - 1) == m_target.caption
        && layer && layer->bitmap.samePixels(m_target.leftAtSend);
    // Once the user has edited or undone since sending, the answer is a step of its own, so one
    // undo takes back exactly the answer.
    if (!ownStepOnTop) doc.saveUndo(m_target.caption);
    writeAnswerIntoLayer(doc, index, std::move(answer), m_target.growLeft, m_target.growUp);
    doc.setModified(true);
    view.imageView()->update();
}

} // namespace vst::ai::ui
