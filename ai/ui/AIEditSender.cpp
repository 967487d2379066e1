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

void EditorAISender::reportImage(const Common::TStableImage& result) {
    m_finished = true;
    if (!m_prepared) throw std::logic_error("an answer arrived before its request was prepared");
    ie::Bitmap answer = finishEdit(*m_prepared, result);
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
        record.seed = result.Seed;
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
