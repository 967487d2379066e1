#include "app/ui/UnbuiltActions.h"

namespace vst::app {

// Each entry is removed in the change that wires its command; until then the command is shown
// disabled rather than doing nothing when chosen.
const QStringList& notBuiltYet() {
    static const QStringList names {
        // Tools whose interaction is not built yet
        "btnCropAreaTool",
        "btnHorizonTool",
        "btnWarpAreaTool",
        "btnShapeTool",
        "btnTextTool",
        "btnLineTool",
        "btnPolylineTool",
        "btnPathTool",
        "btnMeasureTool",
        // File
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
        "ActionModeGrayScale8",
        "ActionModeRGB24",
        "ActionModeRGB8",
        "ActionModeRGB32",
        "ActionModeCMYK",
        "ActionImageSize",
        "ActionCanvasSize",
        "ActionVerticalFlip",
        "ActionHorizontalFlip",
        "ActionRotate90",
        "ActionRotate90Off",
        // Layer
        "ActionLayerTransform_FlipHorizontally",
        "ActionLayerTransform_FlipVertically",
        "ActionLayerTransform_Rotate90",
        "ActionLayerTransform_Rotate90Back",
        "ActionLayerTransform_RotateSetAngle",
        "ActionLayerTransform_Resize",
        "ActionLayerTransform_Crop",
        "ActionLayerTransform_CropTransparentBorder",
        "ActionLayerTransform_RoundCorners",
        "ActionLayerTransform_Warp",
        "ActionLayerTransform_Perspective",
        "ActionLayerConvertToPolyline",
        "ActionLayerChangePosition",
    };
    return names;
}

} // namespace vst::app
