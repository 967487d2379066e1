// The tool cards' fields turned into the engine's tool settings, with the cards' own scalings.
#pragma once

#include "app/OptionFields.h"
#include "proc/paint/BrushSettings.h"
#include "proc/paint/FloodFill.h"
#include "proc/retouch/RetouchBrush.h"
#include "proc/vision/Inpaint.h"

#include <QString>

namespace vst::tools {

class BrushLibrary;

/// A percentage (0..100) scaled to 0..255, rounded half to even: 50 gives 128, 1 gives 3.
int percentTo255(double percent);
/// The colour of a setting (0x00BBGGRR), opaque.
ie::Rgba rgbaOf(app::TColor color);
app::TColor tcolorOf(ie::Rgba color);

/// The pencil: a hard square tip of the pencil size in the shared colour, full opacity.
ie::proc::BrushSettings pencilSettings(const app::OptionFields& f);

/// The brush and what kept a file-based part of it from being built.
struct BrushBuild {
    ie::proc::BrushSettings brush;
    /// The tip or texture file the brush type needs but could not read (its name); the brush
    /// then paints with the built-in circle tip or plain colour, every other setting in force.
    QString missingFile;
};
/// The brush of the Brush card: type, tip, size, feathering, opacity, operation, angle, and by
/// type the colour, gradient, spray density or texture.
BrushBuild brushSettings(const app::OptionFields& f, const BrushLibrary& library);

/// The eraser: standard (feathered) or background (chroma key at the tolerance).
ie::proc::BrushSettings eraserSettings(const app::OptionFields& f);
/// The clone tool's tip.
ie::proc::BrushSettings cloneSettings(const app::OptionFields& f);
/// The retouch brush of the selected type with every parameter scaled as the card says.
ie::proc::RetouchBrush retouchBrush(const app::OptionFields& f);

/// The heal tool's tip, range and method.
struct HealSettings {
    int width = 20, height = 20;
    double range = 4;
    ie::proc::InpaintMethod method = ie::proc::InpaintMethod::Telea;
};
HealSettings healSettings(const app::OptionFields& f);

/// The fill: colour fill in the shared colour, or alpha fill at the fill opacity.
ie::proc::FloodFill fillSettings(const app::OptionFields& f);

} // namespace vst::tools
