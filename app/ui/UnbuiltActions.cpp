#include "app/ui/UnbuiltActions.h"

namespace vst::app {

// Each entry is removed in the change that wires its command; until then the command is shown
// disabled rather than doing nothing when chosen.
const QStringList& notBuiltYet() {
    static const QStringList names {
        // Tools whose interaction is not built yet
        "btnShapeTool",
        "btnTextTool",
        "btnLineTool",
        "btnPolylineTool",
        "btnPathTool",
        // File
        "ActionGraphicLibrary",
        "ActionPrinterSetup",
        "ActionPrinterPreview",
        "ActionSelectScanner",
        "ActionAcquire",
        // Edit
        "ActionCut",
        "ActionCopy",
        "ActionPaste",
        "ActionClear",
        "ActionCopyToNewLayer",
        "ActionCutToNewLayer",
        "ActionSelectAll",
        "ActionInvertSelection",
        "ActionDetectObject",
        "ActionDeselect",
        "ActionCropToSelection",
        "ActionBlurOutsideSelection_Low",
        "ActionBlurOutsideSelection_Medium",
        "ActionBlurOutsideSelection_High",
        "ActionBlend",
        "ActionFill",
        "ActionBorder",
        // Image
        "ActionShowChannels",
        "ActionCompareImages",
        "ActionGeneralEXIFIPTCInfo",
        "ActionHiddenText",
        "ActionEncrypt",
        "ActionDecrypt",
        // Layer
        "ActionLayerConvertToPolyline",
        // Filters
        "ActionFilterThirdParty",
        // Help
        "ActionOnlineManual",
        "ActionCheckForUpdates",
        "ActionContactUs",
        "ActionVisitWebsite",
        "ActionDonate",
        "ActionAbout",
    };
    return names;
}

} // namespace vst::app
