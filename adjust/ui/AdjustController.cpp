/*
 * Routes the Colors and Filters commands of the active variant through one of three flows, and
 * records each change as one undo step. ActionExecute picks the flow. The black-and-white command
 * uses its own dialog. Multi-layer and filter actions show the previews dialog on a picture built
 * from the concerned layers. All other actions apply a fixed operation directly. Every flow that
 * changes layers first passes CheckNonImageLayersAndAskToRasterize and then builds a LayerJob.
 * runJob computes the job on a worker thread, commits it with a caption, and refreshes the view,
 * the history list and the button state.
 */
#include "adjust/ui/AdjustController.h"

#include "adjust/LayerOperations.h"
#include "adjust/LayerPreparation.h"
#include "adjust/ui/BackgroundWork.h"
#include "adjust/ui/BlackWhiteDialog.h"
#include "adjust/ui/ChannelsDialog.h"
#include "adjust/ui/HistogramDialog.h"
#include "app/Translation.h"
#include "app/ui/MessageDlg.h"
#include "document/Document.h"
#include "effects/OtherEffects.h"
#include "layers/ImageLayer.h"
#include "proc/adjust/ChannelOps.h"
#include "proc/adjust/RedEye.h"
#include "project/ui/EditorTabs.h"
#include "project/ui/TabImageView.h"
#include "project/ui/VariantView.h"

#include <QAction>

namespace vst::adjust {

using app::Translate;

namespace {

// Translates each word on its own and joins them, so the words "Hue" and "Saturation" give their
// translations as "Hue / Saturation"; an empty list gives an empty string.
QString joinedWords(const std::vector<const char*>& words) {
    QStringList parts;
    for (const char* w : words)
        parts << Translate(QString::fromLatin1(w));
    return parts.join(" / ");
}

// Only a Tag of 1 counts as acceptance; Cancel or any other way of closing gives no effect.
std::optional<ie::ImageEffect> showPreviews(
    QWidget* window, const ie::Bitmap& picture, const PreviewsRequest& request) {
    PreviewsDialog dialog(picture, request, window);
    dialog.exec();
    if (dialog.Tag != 1) return std::nullopt;
    return dialog.effect();
}

} // namespace

QString actionCaption(const AdjustAction& a) {
    return joinedWords(a.words) + (a.ellipsis ? "..." : "");
}

// Picks the first source that applies: the action's own undo words, then the wrapped inner
// effect's display name for OtherEffects, and otherwise the registered name of the effect's
// operation.
QString undoCaption(const AdjustAction& a, const ie::ImageEffect& effect) {
    if (!a.undoWords.empty()) return joinedWords(a.undoWords);
    if (effect.op() == ie::EffectOp::OtherEffects)
        return Translate(
            QString::fromStdString(ie::other_effects::innerEffect(effect).displayName));
    const std::string_view name = ie::effectName(int(effect.op()));
    return Translate(QString::fromUtf8(name.data(), qsizetype(name.size())));
}

// Parented to the window, so Qt destroys it with the window; the four hooks open the real modal
// dialogs on that window unless a caller replaces them.
AdjustController::AdjustController(const AdjustContext& context)
    : QObject(context.window)
    , m_ctx(context) {
    runPreviews = [this](const ie::Bitmap& picture, const PreviewsRequest& request) {
        return showPreviews(m_ctx.window, picture, request);
    };
    askBlackWhite = [this] { return TfrmConvertBW::ask(m_ctx.window); };
    showHistogram
        = [this](const ie::Bitmap& picture) { TfrmHistogram(picture, m_ctx.window).exec(); };
    showChannels
        = [this](const ie::Bitmap& picture) { TFormRGBChannels(picture, m_ctx.window).exec(); };
}

// A name with no action gets no connection. The lambdas keep references to the catalogue and swap
// entries, so those entries have to stay alive while the connections exist.
void AdjustController::connectActions(const std::function<QAction*(const QString&)>& action) {
    for (const AdjustAction& a : adjustActions())
        if (QAction* q = action(QString::fromLatin1(a.name)))
            connect(q, &QAction::triggered, this, [this, &a] { ActionExecute(a); });
    if (QAction* q = action("ActionHistogram"))
        connect(q, &QAction::triggered, this, [this] { ActionHistogramExecute(); });
    if (QAction* q = action("ActionShowChannels"))
        connect(q, &QAction::triggered, this, [this] { ActionShowChannelsExecute(); });
    for (const ChannelSwap& s : channelSwaps())
        if (QAction* q = action(QString::fromLatin1(s.name)))
            connect(q, &QAction::triggered, this, [this, &s] { ActionSwapColorsExecute(s); });
}

// With no non-image layer among the concerned ones, this returns true without asking. DialogType 0
// and 1 ask, and both Cancel and No stop. Any other value rasterizes without a question, and the
// rasterizing is followed by a refresh.
bool AdjustController::CheckNonImageLayersAndAskToRasterize(bool OnlySelected, int DialogType) {
    project::VariantView* view = m_ctx.tabs.ActiveImageEnView();
    if (!view) return false;
    if (!hasNonImageLayers(view->document(), OnlySelected)) return true;
    if (DialogType == 0
        && app::TranslatedMessageDlg("Non-image layers must be rasterized before to process this "
                                     "operation. Rasterize and continue?",
               app::TMsgDlgType::mtConfirmation, app::mbYes | app::mbCancel)
            != app::mrYes)
        return false;
    if (DialogType == 1
        && app::TranslatedMessageDlg("Rasterize non-image layers and process them as well?",
               app::TMsgDlgType::mtConfirmation, app::mbYes | app::mbNo)
            != app::mrYes)
        return false;
    rasterizeLayers(view->document(), OnlySelected);
    refresh(*view);
    return true;
}

void AdjustController::CheckAndCorrectPixelFormatOfLayer(project::VariantView& view, int index) {
    if (correctPixelFormatOfLayer(view.document().layers(), index)) view.imageView()->update();
}

// The black-and-white name is checked before the flow kind. Any action that is neither MultiLayer
// nor Filter gets a direct operation: "ActionNegative" negates, and every other name reaching this
// point removes red eyes.
void AdjustController::ActionExecute(const AdjustAction& a) {
    project::VariantView* view = m_ctx.tabs.ActiveImageEnView();
    if (!view) return;
    if (std::string_view(a.name) == "ActionConvertBW") return ActionConvertBWExecute();
    if (a.flow == AdjustFlow::MultiLayer) return multiLayerFlow(*view, a);
    if (a.flow == AdjustFlow::Filter) return filterFlow(*view, a);
    const LayerOperation op = std::string_view(a.name) == "ActionNegative"
        ? LayerOperation(ie::proc::negative)
        : LayerOperation(ie::proc::removeRedEyes);
    directFlow(joinedWords(a.undoWords), op);
}

// Stops silently when no layer is concerned after the rasterize question.
void AdjustController::multiLayerFlow(project::VariantView& view, const AdjustAction& a) {
    if (!CheckNonImageLayersAndAskToRasterize(true, 0)) return;
    const ie::Document& doc = view.document();
    const std::vector<int> layers = concernedLayers(doc, true);
    if (layers.empty()) return;
    // Several layers: one dialog on their merged picture, its effect applied to each.
    dialogFlow(view, a, layers,
        layers.size() == 1
            ? static_cast<const ie::ImageLayer&>(doc.layers().layer(layers[0])).bitmap
            : mergedLayers(doc, layers));
}

// The single-layer check comes before the rasterize question, so a multi-selection is refused
// without any rasterizing.
void AdjustController::filterFlow(project::VariantView& view, const AdjustAction& a) {
    if (view.document().selectedLayers().size() > 1) {
        app::TranslatedMessageDlg("Select single layer.", app::TMsgDlgType::mtWarning, app::mbOK);
        return;
    }
    if (!CheckNonImageLayersAndAskToRasterize(true, 0)) return;
    const ie::Document& doc = view.document();
    const std::vector<int> layers = concernedLayers(doc, true);
    // The cast below needs an image layer, so a vector layer ends the command with no message.
    if (layers.empty() || doc.layers().layer(layers[0]).isVector()) return;
    dialogFlow(
        view, a, layers, static_cast<const ie::ImageLayer&>(doc.layers().layer(layers[0])).bitmap);
}

void AdjustController::dialogFlow(project::VariantView& view, const AdjustAction& a,
    const std::vector<int>& layers, const ie::Bitmap& picture) {
    PreviewsRequest request;
    request.pages = a.pages;
    request.group = a.group;
    if (!a.resetButton) { // the catalogue's pages offer no Reset
        request.params.setFlag(PreviewsParam::prppShowResetButton, false);
        request.params.setFlag(PreviewsParam::prppHardReset, false);
    }
    const auto effect = runPreviews(picture, request);
    // A cancelled dialog or a disabled effect leaves the document unchanged and adds no undo step.
    if (!effect || !effect->enabled()) return;
    LayerJob job(view.document(), layers,
        [e = *effect](ie::Bitmap& b, const ie::Selection* s) { e.Apply(b, s); });
    runJob(view, job, undoCaption(a, *effect));
}

// Looks up the active view again after the rasterize check. With `correctFormat` set, the pixel
// format of each processed layer is corrected after the commit, using the same indices the job
// used.
void AdjustController::directFlow(
    const QString& caption, const LayerOperation& op, bool correctFormat) {
    if (!CheckNonImageLayersAndAskToRasterize(true, 0)) return;
    project::VariantView* view = m_ctx.tabs.ActiveImageEnView();
    const std::vector<int> layers = concernedLayers(view->document(), true);
    LayerJob job(view->document(), layers, op);
    runJob(*view, job, caption);
    if (correctFormat)
        for (int i : layers)
            CheckAndCorrectPixelFormatOfLayer(*view, i);
}

// The order string is copied into the operation so the worker thread does not read `swap`. The
// caption is "Swap Colors: " followed by the swap's own caption, and the formats are corrected
// afterwards.
void AdjustController::ActionSwapColorsExecute(const ChannelSwap& swap) {
    if (!m_ctx.tabs.ActiveImageEnView()) return;
    const std::string order = swap.order;
    directFlow(
        Translate("Swap Colors") + ": " + QString::fromLatin1(swap.caption),
        [order](ie::Bitmap& b, const ie::Selection* s) { ie::proc::disposeChannels(b, s, order); },
        true);
}

void AdjustController::ActionConvertBWExecute() {
    if (!m_ctx.tabs.ActiveImageEnView()) return;
    const std::optional<BlackWhiteChoice> choice = askBlackWhite();
    if (!choice) return;
    directFlow(Translate("Convert to Black and White"), blackWhiteOperation(*choice));
}

void AdjustController::ActionHistogramExecute() {
    if (project::VariantView* view = m_ctx.tabs.ActiveImageEnView())
        showHistogram(histogramPicture(view->document()));
}

// Lists every layer index, selected or not, so three layers give {0, 1, 2} and the dialog sees the
// whole merged picture.
void AdjustController::ActionShowChannelsExecute() {
    project::VariantView* view = m_ctx.tabs.ActiveImageEnView();
    if (!view) return;
    std::vector<int> all(std::size_t(view->document().layers().count()));
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = int(i);
    showChannels(mergedLayers(view->document(), all));
}

// runOffInterface blocks until compute ends. That makes capturing `job` by reference valid, and it
// makes commit always run on the interface thread after the work.
void AdjustController::runJob(project::VariantView& view, LayerJob& job, const QString& caption) {
    runOffInterface(m_ctx.window, [&job] { job.compute(); });
    job.commit(view.document(), caption);
    refresh(view);
}

void AdjustController::refresh(project::VariantView& view) {
    view.imageView()->update();
    if (m_ctx.UpdateHistoryList) m_ctx.UpdateHistoryList();
    if (m_ctx.UpdateButtonStatus) m_ctx.UpdateButtonStatus();
}

} // namespace vst::adjust
