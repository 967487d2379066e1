// What the Layers panel, the Layer menu's commands and the effects dialog use of the main window.
#pragma once

#include "project/ui/PanelContext.h"
#include "tools/ToolTable.h"

#include <QString>
#include <functional>

class QAction;

namespace vst::tools {

struct LayersContext {
    project::PanelContext panel; ///< the editor tabs and the refresh routines
    /// Records the merged "Edit Layer Properties" step before a property control changes a layer.
    std::function<void()> AddPropsEditedRecordToHistory;
    std::function<void()> UpdateHistoryList;
    /// The main window's action of that name.
    std::function<QAction*(const QString& name)> action;
    /// The samples folder (its "patterns" folder holds the effects dialog's patterns).
    QString samplesFolder;
    /// The active tool, and choosing one as its tool button does.
    std::function<Tool()> activeTool;
    std::function<void(Tool)> chooseTool;
    /// Closes the active view's in-place text editor, keeping its text.
    std::function<void()> closeTextEditor;
};

} // namespace vst::tools
