/*
 * Holds the tool bar's fixed metadata in two function-local static arrays. Each array is built
 * once, on the first call, and returned by reference, so callers may keep the references.
 * toolTable is in Tool enum order, which lets toolInfo find a tool's entry by its numeric value;
 * cardSearchOrder is a separate ordering of the same 21 tools.
 */
#include "tools/ToolTable.h"

namespace vst::tools {

const std::array<ToolInfo, kToolCount>& toolTable() {
    // Each entry must sit at the index of its Tool value (Cursor at 0 up to Measure at 20),
    // because toolInfo indexes by that value and never checks the tool field.
    static const std::array<ToolInfo, kToolCount> table { {
        { Tool::Cursor, "btnCursorTool", "Select Layer", "tabCardPosition", "Position" },
        { Tool::Hand, "btnHandTool", "Hand", "TabCardHandTool", "Hand" },
        { Tool::Zoom, "btnZoomTool", "Zoom In/Out", "TabCardZoomTool", "Zoom" },
        { Tool::Select, "btnSelectTool", "Select Image Area", "TabCardSelectTool", "Select" },
        { Tool::CropArea, "btnCropAreaTool", "Crop", "TabCardCropAreaTool", "Crop" },
        { Tool::Horizon, "btnHorizonTool", "Horizon", "tabCardHorizonTool", "Horizon" },
        { Tool::WarpArea, "btnWarpAreaTool", "Warp / Perspective", "TabCardWarpAreaTool",
            "Warp / Perspective" },
        { Tool::Shape, "btnShapeTool", "Shape", "tabCardShapeTool", "Shape" },
        { Tool::Text, "btnTextTool", "Text", "tabCardTextTool", "Text" },
        { Tool::Line, "btnLineTool", "Line / Arrow", "tabCardLineTool", "Line" },
        { Tool::Polyline, "btnPolylineTool", "Polyline", "tabCardPolylineTool", "Polyline" },
        { Tool::Path, "btnPathTool", "Path", "tabCardPathTool", "Path" },
        { Tool::Pencil, "btnPencilTool", "Pencil", "tabCardPencilTool", "Pencil" },
        { Tool::Brush, "btnBrushTool", "Brush", "TabCardBrushTool", "Brush" },
        { Tool::Retouch, "btnRetouchTool", "Retouch", "tabCardRetouchTool", "Retouch" },
        { Tool::Healing, "btnHealingTool", "Heal", "tabCardHealingTool", "Heal" },
        { Tool::Clone, "btnCloneTool", "Clone", "TabCardCloneTool", "Clone" },
        { Tool::Eraser, "btnEraserTool", "Erase", "tabCardEraserTool", "Eraser" },
        { Tool::Fill, "btnFillTool", "Fill", "TabCardFillTool", "Fill" },
        { Tool::ColorPicker, "btnColorPickerTool", "Pick Color", "tabCardColorPickerTool",
            "Color Picker" },
        { Tool::Measure, "btnMeasureTool", "Measure", "TabCardMeasureTool", "Measure" },
    } };
    return table;
}

const ToolInfo& toolInfo(Tool tool) {
    // There is no bounds check: the argument must be one of the 21 listed enumerators.
    return toolTable()[std::size_t(tool)];
}

const std::array<Tool, kToolCount>& cardSearchOrder() {
    // Lists each of the 21 tools exactly once, in an order different from the tool bar; for
    // example, Text and Color Picker come right after Cursor.
    static const std::array<Tool, kToolCount> order { Tool::Cursor, Tool::Text, Tool::ColorPicker,
        Tool::Shape, Tool::Line, Tool::Polyline, Tool::Path, Tool::Pencil, Tool::Brush,
        Tool::Retouch, Tool::Clone, Tool::Eraser, Tool::Fill, Tool::Measure, Tool::Horizon,
        Tool::Select, Tool::Zoom, Tool::Hand, Tool::Healing, Tool::CropArea, Tool::WarpArea };
    return order;
}

} // namespace vst::tools
