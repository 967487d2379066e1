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
        "btnMeasureTool",
        // File
        "ActionSelectScanner",
        "ActionAcquire",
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
        "ActionLayerChangePosition",
    };
    return names;
}

} // namespace vst::app
