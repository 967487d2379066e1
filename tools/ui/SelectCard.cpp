// The Select tool's card: the selection shape, how a new selection combines with the last, its
// feathering and the magic wand's tolerance, with buttons for the commonest selection commands.
#include "tools/ui/ToolController.h"

#include "app/Translation.h"
#include "project/ui/EditorTabs.h"
#include "project/ui/VariantView.h"
#include "view/SelectionInteraction.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QStackedWidget>
#include <memory>
#include <tuple>

namespace vst::tools {

using app::Translate;

namespace {

// The card's list order.
constexpr ie::SelectionTool kSelectTools[]
    = { ie::SelectionTool::Rectangle, ie::SelectionTool::Polygon, ie::SelectionTool::Ellipse,
          ie::SelectionTool::Lasso, ie::SelectionTool::MagicWand };
// This is MagicWand's index in kSelectTools and also the largest index, so it bounds the clamp in
// configureSelect.
constexpr int kMagicWand = 4;

} // namespace

void ToolController::buildSelectCard(QWidget* card) {
    CardBuilder b(card, *m_host, m_bindings);
    // Picking a shape also switches to the Select tool, through cmbSelectToolChange.
    b.list("cmbSelectTool", "Selection Tool:",
        { "Rectangular selection", "Polygonal selection", "Elliptical selection", "Lasso selection",
            "Magic Wand" },
        m_selectTool, true, [this] { cmbSelectToolChange(); });
    b.list("cmbSelectMode", "Mode:", { "New", "Add", "Subtract", "Intersect" }, m_selectMode);
    b.numeric("edtSelect_Feather", "Feathering:", m_selectFeather, 0, 1000, 0, 100);
    QLineEdit* tolerance = b.numeric("edtSelect_Tolerance", "Tolerance:", m_selectTolerance, 0, 100,
        0, 100, [this] { edtSelect_ToleranceChange(); });
    // The builder names the tolerance's slider button after the edit; here it is renamed.
    control("btnedtSelect_ToleranceSlider")->setObjectName("btnSelect_ToleranceSlider");
    b.nameLabelOf(tolerance, "lblSelect_Tolerance");
    for (auto [name, text, action] : { std::tuple { "btnDeselect", "Deselect", "ActionDeselect" },
             { "btnDetectObject", "Detect Object", "ActionDetectObject" },
             { "btnCropToSelection", "Crop to Selection", "ActionCropToSelection" } }) {
        // The action is looked up by name in the window at click time. A missing or disabled
        // action makes the click do nothing.
        QPushButton* button = b.button(name, text, [this, action = QString(action)] {
            if (auto* a = m_cards->window()->findChild<QAction*>(action); a && a->isEnabled())
                a->trigger();
        });
        button->setFocusPolicy(Qt::NoFocus);
    }
}

void ToolController::cmbSelectToolChange() {
    // btnToolClick is only called when another tool is active.
    if (m_active != Tool::Select) btnToolClick(Tool::Select);
    if (m_ctx.UpdateButtonStatus) m_ctx.UpdateButtonStatus();
}

// Applies the tolerance to the active view's image view, if there is one; with no view, nothing
// happens.
void ToolController::edtSelect_ToleranceChange() {
    if (project::VariantView* v = m_ctx.tabs.ActiveImageEnView())
        v->imageView()->setMagicWandTolerance(m_selectTolerance);
}

void ToolController::configureSelect(ie::ImageView& view) {
    // Out-of-range stored indices are clamped: 7 selects the magic wand (4), and -1 selects the
    // rectangle (0). The mode is clamped to 0..3 the same way.
    const int type = std::clamp(m_selectTool, 0, kMagicWand);
    auto select = std::make_unique<ie::SelectionInteraction>(kSelectTools[type]);
    select->setBaseMode(ie::SelectionMode(std::clamp(m_selectMode, 0, 3)));
    select->setFeather(m_selectFeather);
    // A new interaction replaces the view's current one each time the tool is configured.
    view.setInteraction(std::move(select));
    edtSelect_ToleranceChange();
    // Only the magic wand gets the three-line hint, joined with CRLF; every other shape clears the
    // view's tooltip.
    view.setToolTip(type == kMagicWand ? Translate("Click to select a color block") + "\r\n"
                + Translate("(Shift-click to expand selection)") + "\r\n"
                + Translate("(Ctrl-click to reduce selection)")
                                       : QString());
}

} // namespace vst::tools
