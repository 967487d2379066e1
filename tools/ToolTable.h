// The 21 tools of the tool bar: button, hint, card and caption of each, in tool bar order.
#pragma once

#include <QString>
#include <array>

namespace vst::tools {

/// The tools, numbered in tool bar order: never renumber.
enum class Tool {
    Cursor,
    Hand,
    Zoom,
    Select,
    CropArea,
    Horizon,
    WarpArea,
    Shape,
    Text,
    Line,
    Polyline,
    Path,
    Pencil,
    Brush,
    Retouch,
    Healing,
    Clone,
    Eraser,
    Fill,
    ColorPicker,
    Measure,
};
inline constexpr int kToolCount = 21;

/// One tool's names: the button's object name and hint, the card's object name and caption
/// (English; shown through Translate).
struct ToolInfo {
    Tool tool;
    const char* button;
    const char* hint;
    const char* card;
    const char* caption;
};

/// The tools in tool bar order.
const std::array<ToolInfo, kToolCount>& toolTable();
const ToolInfo& toolInfo(Tool tool);

/// The order in which a newly shown card is matched to its tool.
const std::array<Tool, kToolCount>& cardSearchOrder();

} // namespace vst::tools
