/*
 * Holds two fixed tables, the Colors and Filters commands and the channel swaps, each built on
 * first call and returned by reference for the rest of the program. Each command entry gives its
 * fields in the order AdjustAction declares them; an entry that stops early takes the struct's
 * defaults: group 0, no undo words and a Reset button. findAdjustAction searches the same command
 * table by object name, so the pointer it returns stays valid as long as the table.
 */
#include "adjust/AdjustActions.h"

namespace vst::adjust {

namespace {

using Op = ie::EffectOp;
// One-letter flow aliases keep the table rows short; A, F and D are only these three AdjustFlow
// values.
constexpr auto A = AdjustFlow::MultiLayer;
constexpr auto F = AdjustFlow::Filter;
constexpr auto D = AdjustFlow::Direct;

// Builds a catalogue command with one caption word, an ellipsis, the Filter flow and one
// OtherEffects page limited to `group`. It has no undo words, so the effect's own name is used,
// and resetButton is false.
AdjustAction catalogue(const char* name, const char* word, int group) {
    return { name, { word }, true, F, { Op::OtherEffects }, group, {}, false };
}

} // namespace

const std::vector<AdjustAction>& adjustActions() {
    // A function-local static is built once, on the first call, and the language makes that first
    // build thread-safe. Order here is menu order: the Colors commands first, then the Filters
    // commands from "All Filters" on.
    static const std::vector<AdjustAction> actions {
        { "ActionAllAdjustments", { "All Adjustments" }, true, A,
            { Op::BrightnessContrastExposure, Op::TempTintSat, Op::HueSatLum, Op::RgbBalance,
                Op::Equalize, Op::GrayScaleBalance, Op::Colorize, Op::AutoEnhance, Op::ColorCurve,
                Op::Levels, Op::ReplaceColor },
            0, { "Color Adjustments" } },
        { "ActionAdjustBrightnessContrastExposure", { "Brightness", "Contrast", "Exposure" }, true,
            A, { Op::BrightnessContrastExposure }, 0, { "Brightness", "Contrast", "Exposure" } },
        { "ActionAdjustTempTintSat", { "Temperature", "Tint", "Saturation" }, false, A,
            { Op::TempTintSat }, 0, { "Adjust Hue / Saturation / Value" } },
        { "ActionAdjustColorBalance", { "Color Balance" }, true, A, { Op::RgbBalance }, 0,
            { "Adjust R / G / B" } },
        { "ActionAdjustColorChange_Range", { "Color Change (Range)" }, true, A, { Op::HueSatLum },
            0, { "Adjust Hue / Saturation / Luminosity" } },
        { "ActionAdjustColorChange_Pick", { "Color Change (Pick)" }, true, F,
            { Op::ReplaceColor } },
        { "ActionAdjustColorCurve", { "Color Curve" }, true, A, { Op::ColorCurve }, 0,
            { "Adjust Color Curve" } },
        { "ActionAdjustLevels", { "Levels" }, true, A, { Op::Levels }, 0, { "Adjust Levels" } },
        { "ActionAdjustEqualization", { "Equalization" }, true, A, { Op::Equalize }, 0,
            { "Adjust Equalization" } },
        { "ActionAdjustGrayScaleBalance", { "Gray-Scale Balance" }, true, A,
            { Op::GrayScaleBalance }, 0, { "Grayscale Balance" } },
        { "ActionAdjustColorization", { "Colorization" }, true, A, { Op::Colorize }, 0,
            { "Colorize" } },
        { "ActionAdjustAutoenhance", { "Auto-enhancement" }, true, A, { Op::AutoEnhance }, 0,
            { "Automatic Enhancement" } },
        { "ActionNegative", { "Negative" }, false, D, {}, 0, { "Negative" } },
        { "ActionConvertBW", { "Black and White" }, true, D, {}, 0,
            { "Convert to Black and White" } },
        { "ActionRemoveRedEyes", { "Remove Red Eyes" }, false, D, {}, 0, { "Remove Red Eyes" } },
        catalogue("ActionEffects_Browser", "All Filters", 0),
        { "ActionFilterCustomFilter", { "Custom Filter" }, true, F, { Op::UserFilter } },
        catalogue("ActionLensCorrection", "Lens Corrections", 2),
        { "ActionFiltersBlurSmoothDenoise", { "Denoise / Smooth" }, true, F, { Op::Smoothing } },
        { "ActionFilterSharpen", { "Sharpen" }, true, F, { Op::Sharpen } },
        catalogue("ActionFilterDrawing", "Drawing", 3),
        { "ActionFilterShadow", { "Shadow" }, true, F, { Op::SoftShadow } },
        catalogue("ActionFilterDistortion", "Distortion", 1),
        catalogue("ActionFilterPixelize", "Pixelization", 4),
        catalogue("ActionFilterDilateErode", "Dilation / Erosion", 5),
        { "ActionFilterMorphing", { "Morphing" }, true, F, { Op::Morph } },
        { "ActionFilterBumpMap", { "Bump Map" }, true, F, { Op::BumpMap } },
        { "ActionFilterGradientMap", { "Gradient Map" }, true, F, { Op::GradientMap } },
        catalogue("ActionFilterTexture", "Texture", 6),
        catalogue("ActionFilterFrames", "Frame", 7),
        catalogue("ActionFilterDecoration", "Decoration", 8),
    };
    return actions;
}

// A linear search that compares the QString with each Latin-1 name and returns the first match. It
// returns nullptr for an unknown name, and also for an empty one, since no entry has an empty
// name.
const AdjustAction* findAdjustAction(const QString& name) {
    for (const AdjustAction& a : adjustActions())
        if (name == QLatin1String(a.name)) return &a;
    return nullptr;
}

const std::vector<ChannelSwap>& channelSwaps() {
    // Built once like the command table; each order string follows the convention stated with
    // ChannelSwap and is passed to the engine unchanged.
    static const std::vector<ChannelSwap> swaps {
        { "ActionRGB_BGR", "RGB->BGR", "RGB" },
        { "ActionRGB_BRG", "RGB->BRG", "RBG" },
        { "ActionRGB_GBR", "RGB->GBR", "GRB" },
        { "ActionRGB_GRB", "RGB->GRB", "BRG" },
        { "ActionRGB_RBG", "RGB->RBG", "GBR" },
    };
    return swaps;
}

} // namespace vst::adjust
