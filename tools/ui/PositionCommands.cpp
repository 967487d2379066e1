// The Position card's command rows: "Align to:", the align and equal-gap buttons and the layer
// transform buttons. The layer transform actions connect them to their commands.
#include "tools/ui/ToolController.h"

#include "app/Translation.h"

#include <QGridLayout>
#include <QToolButton>

namespace vst::tools {

using app::Translate;

namespace {

// One command button: its object name, the Unicode symbol used as its text, the English hint
// retranslated on each language change, and whether it starts hidden.
struct CommandButton {
    const char* name;
    const char* symbol;
    const char* hint;
    bool hidden = false;
};

} // namespace

void ToolController::buildPositionCommands(CardBuilder& b, QWidget* card) {
    // Changing "Align to:" stores the choice in m_alignTo and asks the window to refresh its
    // button states.
    b.list("cmbLayersAlign", "Align to:", { "Selection", "Canvas" }, m_alignTo, true, [this] {
        if (m_ctx.UpdateButtonStatus) m_ctx.UpdateButtonStatus();
    });
    // Three rows of six buttons. Hidden ones are still created and named, and nothing in this
    // function connects any clicks.
    const CommandButton rows[][6] = {
        { { "btnAlignLeftEdges", "\u2503\u25A4", "Align Left Edges" },
            { "btnCenterHorizontally", "\u2503", "Center Horizontally" },
            { "btnAlignRightEdges", "\u25A4\u2503", "Align Right Edges" },
            { "btnAlignTopEdges", "\u2501", "Align Top Edges" },
            { "btnCenterVertically", "\u2500", "Center Vertically" },
            { "btnAlignBottomEdges", "\u2581", "Align Bottom Edges" } },
        { { "btnEqualGapsVertical", "\u2630", "Equal Gaps" },
            { "btnEqualGapsHorizontal", "\u2016", "Equal Gaps" },
            { "btnLayerRotateRight", "\u21BB", "Rotate Right" },
            { "btnLayerRotateAngle", "\u2220", "Rotate" },
            { "btnLayerFlipHorizontal", "\u21C4", "Horizontal Flip" },
            { "btnLayerFlipVertical", "\u21C5", "Vertical Flip" } },
        { { "btnLayerCrop", "\u2317", "Crop" },
            { "btnLayerRotateLeft", "\u21BA", "Rotate Left", true },
            { "btnLayerRoundCorners", "\u25A2", "Round Corners", true },
            { "btnLayerPerspective", "\u25B1", "Perspective", true },
            { "btnLayerWarp", "\u223F", "Warp", true },
            { "btnLayerResize", "\u21F2", "Resize", true } },
    };
    // Each row becomes its own strip widget, which is added across the card's full width.
    for (const auto& row : rows) {
        auto* strip = new QWidget(card);
        auto* grid = new QGridLayout(strip);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(2);
        int column = 0;
        for (const CommandButton& c : row) {
            auto* button = new QToolButton(strip);
            button->setObjectName(c.name);
            button->setText(QString::fromUtf8(c.symbol));
            button->setAutoRaise(true);
            button->setMinimumSize(30, 26);
            button->setVisible(!c.hidden);
            // The translator keeps the English hint, so running it again after a language change
            // retranslates the tooltip. The accessible name is copied from that tooltip.
            m_bindings.translators.push_back([button, english = QString(c.hint)] {
                button->setToolTip(Translate(english));
                button->setAccessibleName(button->toolTip());
            });
            grid->addWidget(button, 0, column++);
        }
        // A stretch column after the last button packs the buttons to the left.
        grid->setColumnStretch(column, 1);
        b.wide(strip);
    }
}

} // namespace vst::tools
