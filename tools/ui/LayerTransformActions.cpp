/*
 * Connects the Transform submenu actions and the position card's buttons to handlers on the active
 * document. Flip, rotate 90, crop transparent border, round corners, change position, align and
 * equal gaps call layer functions and then refresh. Rotate by angle and resize either run an
 * effect preview on the background or select the cursor tool with transform grips for other
 * layers. Crop and warp select the geometry tools and give them the current layer's box; applying
 * is left to those tools. askText and runChangePosition are replaceable fields for the dialogs.
 */
#include "tools/ui/LayerTransformActions.h"

#include "adjust/LayerOperations.h"
#include "app/Translation.h"
#include "app/ui/MessageDlg.h"
#include "document/Document.h"
#include "effects/ImageEffect.h"
#include "layers/ImageLayer.h"
#include "project/ui/EditorTabs.h"
#include "project/ui/TabImageView.h"
#include "project/ui/VariantView.h"
#include "tools/ui/ChangePositionDialog.h"
#include "tools/ui/GeometryTools.h"
#include "tools/ui/ToolController.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QInputDialog>
#include <QLineEdit>

namespace vst::tools {

using app::Translate;

namespace {

// Null when no view is active; handlers return early on null or go through singleLayer first.
ie::Document* activeDocument(project::EditorTabs& tabs) {
    project::VariantView* v = tabs.ActiveImageEnView();
    return v ? &v->document() : nullptr;
}

QRectF currentBox(ie::Document& doc) {
    const ie::Layer* l = doc.layers().current();
    // An empty rectangle when there is no current layer.
    if (!l) return {};
    return QRectF(l->x, l->y, l->width, l->height);
}

} // namespace

LayerTransformActions::LayerTransformActions(LayerTransformContext context)
    : QObject(context.window)
    , m_ctx(std::move(context)) {
    // The default prompt; a cancel becomes nullopt, which keeps it apart from an empty answer.
    askText = [this](const QString& title, const QString& prompt,
                  const QString& text) -> std::optional<QString> {
        bool ok = false;
        const QString answer
            = QInputDialog::getText(m_ctx.window, title, prompt, QLineEdit::Normal, text, &ok);
        if (!ok) return std::nullopt;
        return answer;
    };
    // By default the position dialog runs modally.
    runChangePosition = [](TfrmChangePosition& d) { d.exec(); };
    // Actions that do not exist are skipped.
    const auto on = [this](const char* name, std::function<void()> handler) {
        if (QAction* a = m_ctx.action(name))
            connect(a, &QAction::triggered, this, std::move(handler));
    };
    using ie::proc::FlipDirection;
    on("ActionLayerTransform_FlipHorizontally",
        [this] { ActionLayerTransform_FlipExecute(FlipDirection::Horizontal); });
    on("ActionLayerTransform_FlipVertically",
        [this] { ActionLayerTransform_FlipExecute(FlipDirection::Vertical); });
    on("ActionLayerTransform_Rotate90", [this] { ActionLayerTransform_Rotate90Execute(true); });
    on("ActionLayerTransform_Rotate90Back",
        [this] { ActionLayerTransform_Rotate90Execute(false); });
    on("ActionLayerTransform_RotateSetAngle",
        [this] { ActionLayerTransform_RotateSetAngleExecute(); });
    on("ActionLayerTransform_Resize", [this] { ActionLayerTransform_ResizeExecute(); });
    on("ActionLayerTransform_Crop", [this] { ActionLayerTransform_CropExecute(); });
    on("ActionLayerTransform_CropTransparentBorder",
        [this] { ActionLayerTransform_CropTransparentBorderExecute(); });
    on("ActionLayerTransform_RoundCorners", [this] { ActionLayerTransform_RoundCornersExecute(); });
    on("ActionLayerTransform_Warp", [this] { ActionLayerTransform_WarpExecute(false); });
    on("ActionLayerTransform_Perspective", [this] { ActionLayerTransform_WarpExecute(true); });
    on("ActionLayerChangePosition", [this] { ActionLayerChangePositionExecute(); });
    connectPositionCard();
}

void LayerTransformActions::connectPositionCard() {
    const auto button = [this](const char* name, std::function<void()> handler) {
        if (auto* b = m_ctx.window->findChild<QAbstractButton*>(name))
            connect(b, &QAbstractButton::clicked, this, std::move(handler));
    };
    const std::pair<const char*, LayerAlign> aligns[] = {
        { "btnAlignLeftEdges", LayerAlign::LeftEdges },
        { "btnCenterHorizontally", LayerAlign::HorizontalCentres },
        { "btnAlignRightEdges", LayerAlign::RightEdges },
        { "btnAlignTopEdges", LayerAlign::TopEdges },
        { "btnCenterVertically", LayerAlign::VerticalCentres },
        { "btnAlignBottomEdges", LayerAlign::BottomEdges },
    };
    for (const auto& [name, align] : aligns)
        button(name, [this, a = align] { btnAlignClick(a); });
    button("btnEqualGapsVertical", [this] { btnEqualGapsClick(true); });
    button("btnEqualGapsHorizontal", [this] { btnEqualGapsClick(false); });
    // The transform buttons run the Transform submenu's commands.
    const std::pair<const char*, const char*> transforms[] = {
        { "btnLayerRotateRight", "ActionLayerTransform_Rotate90" },
        { "btnLayerRotateLeft", "ActionLayerTransform_Rotate90Back" },
        { "btnLayerRotateAngle", "ActionLayerTransform_RotateSetAngle" },
        { "btnLayerFlipHorizontal", "ActionLayerTransform_FlipHorizontally" },
        { "btnLayerFlipVertical", "ActionLayerTransform_FlipVertically" },
        { "btnLayerCrop", "ActionLayerTransform_Crop" },
        { "btnLayerRoundCorners", "ActionLayerTransform_RoundCorners" },
        { "btnLayerPerspective", "ActionLayerTransform_Perspective" },
        { "btnLayerWarp", "ActionLayerTransform_Warp" },
        { "btnLayerResize", "ActionLayerTransform_Resize" },
    };
    for (const auto& [name, actionName] : transforms)
        button(name, [this, n = QString(actionName)] {
            if (QAction* a = m_ctx.action(n)) a->trigger();
        });
}

// Each update callback is optional and is skipped when unset.
void LayerTransformActions::refresh(bool fit) {
    if (project::VariantView* v = m_ctx.tabs.ActiveImageEnView()) {
        v->imageView()->update();
        if (fit) v->imageView()->fit();
    }
    if (m_ctx.UpdateHistoryList) m_ctx.UpdateHistoryList();
    if (m_ctx.UpdateButtonStatus) m_ctx.UpdateButtonStatus();
    if (m_ctx.UpdateStatusCaption) m_ctx.UpdateStatusCaption(false);
}

bool LayerTransformActions::singleLayer() {
    ie::Document* doc = activeDocument(m_ctx.tabs);
    if (!doc) return false;
    // Zero or one selected layer passes; more shows a warning and stops.
    if (doc->selectedLayers().size() > 1) {
        app::TranslatedMessageDlg("Select single layer.", app::TMsgDlgType::mtWarning, app::mbOK);
        return false;
    }
    return true;
}

void LayerTransformActions::ActionLayerTransform_FlipExecute(ie::proc::FlipDirection direction) {
    ie::Document* doc = activeDocument(m_ctx.tabs);
    if (!doc) return;
    flipLayers(*doc, direction,
        Translate(direction == ie::proc::FlipDirection::Horizontal ? "Horizontal Flip"
                                                                   : "Vertical Flip"));
    refresh();
}

void LayerTransformActions::ActionLayerTransform_Rotate90Execute(bool clockwise) {
    ie::Document* doc = activeDocument(m_ctx.tabs);
    if (!doc) return;
    rotateLayers90(*doc, clockwise, Translate(clockwise ? "Rotate Right" : "Rotate Left"));
    // Fits after a quarter turn, since it swaps the layer's width and height.
    refresh(true);
}

void LayerTransformActions::ActionLayerTransform_RotateSetAngleExecute() {
    ie::Document* doc = activeDocument(m_ctx.tabs);
    if (!doc) return;
    // Both branches first switch to the cursor tool.
    m_ctx.tools.btnToolClick(Tool::Cursor);
    // Index 0 is the background, which is turned through an effect preview.
    if (doc->layers().currentIndex() == 0) {
        const auto& bg = static_cast<const ie::ImageLayer&>(doc->layers().background());
        // With a vector background or no previews callback, only the tool switch happens, with no
        // refresh.
        if (doc->layers().background().isVector() || !m_ctx.previews) return;
        // An empty optional from previews applies nothing; a result is applied to layer 0 alone.
        if (const auto effect = m_ctx.previews(bg.bitmap, ie::EffectOp::Rotate))
            adjust::applyEffectToLayers(*doc, { 0 }, *effect, Translate("Rotate"));
        // Syncs the selection to the canvas, whose size the effect may have changed.
        doc->syncSelectionToCanvas();
        refresh(true);
        return;
    }
    // The cursor tool turns the current layer by its handle once the grips show.
    if (auto* grips = m_ctx.window->findChild<QCheckBox*>("chTransformGrips"))
        if (!grips->isChecked()) grips->setChecked(true);
    refresh();
}

void LayerTransformActions::ActionLayerTransform_ResizeExecute() {
    ie::Document* doc = activeDocument(m_ctx.tabs);
    if (!doc) return;
    m_ctx.tools.btnToolClick(Tool::Cursor);
    // Layers above the background are resized with the cursor tool's grips instead.
    if (doc->layers().currentIndex() > 0) {
        if (auto* grips = m_ctx.window->findChild<QCheckBox*>("chTransformGrips"))
            if (!grips->isChecked()) grips->setChecked(true);
        refresh();
        return;
    }
    if (doc->layers().background().isVector() || !m_ctx.previews) return;
    const auto& bg = static_cast<const ie::ImageLayer&>(doc->layers().background());
    if (const auto effect = m_ctx.previews(bg.bitmap, ie::EffectOp::Resize)) {
        adjust::applyEffectToLayers(*doc, { 0 }, *effect, Translate("Resize"));
        doc->syncSelectionToCanvas();
        // After a background resize the view returns to 100% zoom.
        if (project::VariantView* v = m_ctx.tabs.ActiveImageEnView()) v->imageView()->setZoom(100);
    }
    refresh();
}

void LayerTransformActions::ActionLayerTransform_CropExecute() {
    // singleLayer returned true, so doc is not null below; a refusal to rasterize stops before any
    // tool switch.
    if (!singleLayer() || !m_ctx.askToRasterize()) return;
    ie::Document* doc = activeDocument(m_ctx.tabs);
    m_ctx.tools.btnToolClick(Tool::CropArea);
    // Type 0 is a rectangle and aspect entry 0; the frame is the current layer's box in canvas
    // pixels.
    m_ctx.tools.geometryTools().chooseCrop(0, 0);
    m_ctx.tools.geometryTools().setCropFrame(
        currentBox(*doc), Translate("Resize crop area and press ENTER to apply, or ESC to cancel"));
}

void LayerTransformActions::ActionLayerTransform_CropTransparentBorderExecute() {
    ie::Document* doc = activeDocument(m_ctx.tabs);
    // Rasterizing is asked about only when a document exists.
    if (!doc || !m_ctx.askToRasterize()) return;
    cropLayersTransparentBorder(*doc, Translate("Crop Transparent Border"));
    refresh();
}

void LayerTransformActions::ActionLayerTransform_RoundCornersExecute() {
    ie::Document* doc = activeDocument(m_ctx.tabs);
    if (!doc || !m_ctx.askToRasterize()) return;
    const std::optional<QString> answer = askText(
        Translate("Corner Rounding"), Translate("Specify rounding value (0 - 100)") + ":", "10");
    if (!answer) return;
    bool ok = false;
    const int v = answer->trimmed().toInt(&ok);
    // Non-numbers and values outside 0..100 are ignored silently; e.g. " 25 " trims to 25 and is
    // accepted.
    if (!ok || v < 0 || v > 100) return;
    roundLayerCorners(*doc, v, Translate("Round Corners"));
    refresh();
}

void LayerTransformActions::ActionLayerTransform_WarpExecute(bool perspective) {
    if (!singleLayer() || !m_ctx.askToRasterize()) return;
    ie::Document* doc = activeDocument(m_ctx.tabs);
    m_ctx.tools.btnToolClick(Tool::WarpArea);
    GeometryTools& geometry = m_ctx.tools.geometryTools();
    // Type 1 is perspective, 0 is warp; both hand over the current layer's box.
    geometry.setWarpType(perspective ? 1 : 0);
    geometry.setWarpArea(currentBox(*doc),
        perspective ? Translate("Tint the image by dragging the points. Press ENTER to apply or "
                                "ESC to cancel.")
                    : Translate("Warp the image by dragging the points. Press ENTER to apply or "
                                "ESC to cancel."));
}

void LayerTransformActions::ActionLayerChangePositionExecute() {
    ie::Document* doc = activeDocument(m_ctx.tabs);
    if (!doc) return;
    TfrmChangePosition dialog(m_ctx.window);
    // The edits start with the layer's current position.
    const auto [x, y] = positionFields(*doc);
    dialog.edtX->setText(x);
    dialog.edtY->setText(y);
    runChangePosition(dialog);
    // Goes on only when the dialog leaves Tag at 1 and both edits hold valid numbers.
    if (dialog.Tag != 1 || !EditsHaveCorrectNumericValues(dialog.edtX->text(), dialog.edtY->text()))
        return;
    // Refreshes only when changeLayerPosition reports a change.
    if (changeLayerPosition(*doc, dialog.edtX->text().trimmed().toInt(),
            dialog.edtY->text().trimmed().toInt(), Translate("Change Position")))
        refresh();
}

bool LayerTransformActions::alignToCanvas() const {
    const auto* combo = m_ctx.window->findChild<QComboBox*>("cmbLayersAlign");
    // Entry 1 of the combo aligns to the canvas; a missing combo means false.
    return combo && combo->currentIndex() == 1;
}

void LayerTransformActions::btnAlignClick(LayerAlign align) {
    ie::Document* doc = activeDocument(m_ctx.tabs);
    // Refreshes only when alignLayers reports a change; equal gaps works the same way.
    if (doc && alignLayers(*doc, align, alignToCanvas(), Translate("Align Layers"))) refresh();
}

void LayerTransformActions::btnEqualGapsClick(bool vertical) {
    ie::Document* doc = activeDocument(m_ctx.tabs);
    if (doc && equalGaps(*doc, vertical, alignToCanvas(), Translate("Equal Gaps"))) refresh();
}

} // namespace vst::tools
