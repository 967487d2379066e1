// Which commands and controls are enabled for the state of the active variant: one table of
// control name and condition, free of widgets so it can be checked without a window.
#pragma once

#include <vector>

namespace vst::app {

/// What the enabling rules read from the active variant and the window's own controls.
struct CommandState {
    bool open = false;
    int currentLayer = -1;
    bool currentIsMask = false;
    bool currentIsPath = false;
    bool currentIsShapeOrPolyline = false;
    int selectedLayers = 0;
    int selectedAboveBackground = 0;
    bool hasSelection = false;
    bool canUndo = false;
    bool canRedo = false;
    int tabCount = 0;
    bool alignToCanvas = false; ///< "Align to:" names the canvas
    bool snapToGrid = false;
    bool magicWand = false; ///< the Select tool is the magic wand
    int versionRow = -1; ///< current row of the variants list
    int versionRows = 0;
};

/// One control (an action or a widget, by object name) and when it is enabled.
struct EnablingRule {
    const char* name;
    bool (*when)(const CommandState&);
};

/// Every rule, applied in order after the rule of the command categories; a name listed as not
/// built yet stays disabled whatever its rule says.
const std::vector<EnablingRule>& enablingRules();

} // namespace vst::app
