// The Layer menu's Transform submenu and Change Position, and the Position card's align and
// equal-gap buttons, on the selected layers of the active variant.
#pragma once

#include "proc/geometry/Flip.h"
#include "project/ui/PanelContext.h"
#include "tools/geometry/LayerTransforms.h"

#include <QObject>
#include <functional>
#include <optional>

class QAction;
class QWidget;

namespace ie {
class Bitmap;
class ImageEffect;
enum class EffectOp : int;
} // namespace ie

namespace vst::project {
class EditorTabs;
}

namespace vst::tools {

class TfrmChangePosition;
class ToolController;

/// What the layer transforms use of the main window.
struct LayerTransformContext {
    project::EditorTabs& tabs;
    QWidget* window;
    ToolController& tools;
    /// The rasterize question of the pixel commands (selected layers only, Yes / Cancel).
    std::function<bool()> askToRasterize;
    /// The engine's previews dialog with one page on a picture; none when cancelled.
    std::function<std::optional<ie::ImageEffect>(const ie::Bitmap&, ie::EffectOp)> previews;
    std::function<void()> UpdateHistoryList;
    std::function<void()> UpdateButtonStatus;
    std::function<void(bool UpdateOnlyZoom)> UpdateStatusCaption;
    std::function<QAction*(const QString&)> action;
};

class LayerTransformActions : public QObject {
public:
    explicit LayerTransformActions(LayerTransformContext context);

    void ActionLayerTransform_FlipExecute(ie::proc::FlipDirection direction);
    void ActionLayerTransform_Rotate90Execute(bool clockwise);
    void ActionLayerTransform_RotateSetAngleExecute();
    void ActionLayerTransform_ResizeExecute();
    void ActionLayerTransform_CropExecute();
    void ActionLayerTransform_CropTransparentBorderExecute();
    void ActionLayerTransform_RoundCornersExecute();
    /// Warp (`perspective` false) or Perspective on the current layer.
    void ActionLayerTransform_WarpExecute(bool perspective);
    void ActionLayerChangePositionExecute();
    /// An align button; "Align to:" entry 1 aligns to the canvas.
    void btnAlignClick(LayerAlign align);
    void btnEqualGapsClick(bool vertical);

    /// The input box of Round Corners; none when cancelled (tests answer in its place).
    project::AskText askText;
    /// Shows the Change Position dialog modally (tests answer in its place).
    std::function<void(TfrmChangePosition&)> runChangePosition;

private:
    void connectPositionCard();
    /// True with exactly one selected (or current) layer; warns otherwise.
    bool singleLayer();
    bool alignToCanvas() const;
    void refresh(bool fit = false);

    LayerTransformContext m_ctx;
};

} // namespace vst::tools
