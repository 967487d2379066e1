// The Colors and Filters commands on the active variant: the rasterize question, the current,
// selected-layers and merged-image flows, the direct operations and their undo steps.
#pragma once

#include "adjust/AdjustActions.h"
#include "adjust/BlackWhite.h"
#include "adjust/ui/PreviewsDialog.h"

#include <QObject>
#include <functional>
#include <optional>

namespace vst::project {
class EditorTabs;
class VariantView;
} // namespace vst::project

namespace vst::adjust {

class LayerJob;

/// What the adjustment commands use of the main window.
struct AdjustContext {
    project::EditorTabs& tabs;
    QWidget* window;
    std::function<void()> UpdateHistoryList;
    std::function<void()> UpdateButtonStatus;
};

class AdjustController : public QObject {
public:
    explicit AdjustController(const AdjustContext& context);

    /// Connects every Colors and Filters action found by name under `actions`' owner.
    void connectActions(const std::function<QAction*(const QString&)>& action);

    /// Runs the command `a` on the active variant.
    void ActionExecute(const AdjustAction& a);
    void ActionSwapColorsExecute(const ChannelSwap& swap);
    void ActionConvertBWExecute();
    /// Shows the histogram of the active variant's merged picture.
    void ActionHistogramExecute();
    /// Shows the channels of the active variant's merged picture.
    void ActionShowChannelsExecute();

    /// True when the command may go on: no concerned layer is a non-image layer, or the user
    /// agreed (DialogType 0: Yes/Cancel, 1: Yes/No, 2: no question) and they were rasterized.
    bool CheckNonImageLayersAndAskToRasterize(bool OnlySelected, int DialogType);
    /// Converts layer `index` of `view` to the background's pixel format when they differ.
    static void CheckAndCorrectPixelFormatOfLayer(project::VariantView& view, int index);

    /// Runs `job` (computing on a worker thread; a long one shows progress while the window
    /// keeps drawing) and commits it with `caption`; then refreshes.
    void runJob(project::VariantView& view, LayerJob& job, const QString& caption);
    /// Redraws `view` and refreshes the history list and the commands after a change.
    void refresh(project::VariantView& view);

    /// The previews dialog; tests answer in its place (none: Cancel).
    std::function<std::optional<ie::ImageEffect>(const ie::Bitmap&, const PreviewsRequest&)>
        runPreviews;
    /// Shows the histogram dialog on a picture (tests look at it instead).
    std::function<void(const ie::Bitmap&)> showHistogram;
    /// Shows the channels dialog on a picture (tests look at it instead).
    std::function<void(const ie::Bitmap&)> showChannels;
    /// The black-and-white dialog; none: Cancel.
    std::function<std::optional<BlackWhiteChoice>()> askBlackWhite;

private:
    void multiLayerFlow(project::VariantView& view, const AdjustAction& a);
    void filterFlow(project::VariantView& view, const AdjustAction& a);
    /// The previews dialog on `picture`; its effect goes to `layers` in one undo step.
    void dialogFlow(project::VariantView& view, const AdjustAction& a,
        const std::vector<int>& layers, const ie::Bitmap& picture);
    void directFlow(const QString& caption, const LayerOperation& op, bool correctFormat = false);

    AdjustContext m_ctx;
};

/// The caption of `a` as the menu shows it: its words translated, joined by " / ", "..." after.
QString actionCaption(const AdjustAction& a);
/// The undo caption of `a` applying `effect`.
QString undoCaption(const AdjustAction& a, const ie::ImageEffect& effect);

} // namespace vst::adjust
