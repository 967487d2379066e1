// What a brush paints with: its fill, tip, size, softness, opacity and blend operation.
#pragma once

#include "imaging/Bitmap.h"
#include "layers/BlendOperation.h"
#include "layers/GradientKind.h"

namespace ie::proc {

/// How a dab is filled. The numbers are the engine's brush fill kinds: never renumber.
enum class BrushFill {
    Solid = 0,
    Gradient = 1, ///< colour to colour2 across the tip
    Spray = 2, ///< scattered dots inside a circle
    Image = 3, ///< the tip image's colours and alpha
    Eraser = 4, ///< lowers alpha (or paints the eraser colour on layers without alpha)
    SmartEraser = 5, ///< erases only colours near the one under the dab's centre (chroma key)
};

/// The outline of a built-in tip; Default uses the tip image's alpha as it stands.
enum class BrushShape { Default = 0, Circle = 1, Rectangle = 2, RoundRect = 3 };

/// The brush tool's properties (the engine side of the tool cards).
struct BrushSettings {
    BrushFill fill = BrushFill::Solid;
    BrushShape shape = BrushShape::Circle;
    int width = 20, height = 20; ///< tip size in pixels
    int size = 0; ///< when above 0, a square tip of this size instead of width x height
    int feathering = 0; ///< pixels over which the edge fades
    double rotate = 0; ///< degrees, counter-clockwise
    int transparency = 255; ///< 0 (none) to 255 (full): the paint's opacity
    BlendOperation operation = BlendOperation::Normal;
    Rgba color { 255, 255, 255, 255 };
    Rgba color2 { 255, 255, 0, 255 }; ///< gradient end
    GradientKind gradient = GradientKind::Horizontal;
    Bitmap image; ///< image tip (Image fill): colours, alpha as the mask
    int step = 0; ///< pixels between dabs; 0 spaces them by a quarter of the tip
    double sprayDensity = 0.25; ///< 0 to 5
    double eraserOpacity = 1.0; ///< 0 to 1: how much one stroke erases
    Rgba eraserColor { 255, 255, 255, 255 };
    double chromaTolerance = 0.25; ///< 0 to 1: the smart eraser's colour distance

    int tipWidth() const { return size > 0 ? size : std::max(1, width); }
    int tipHeight() const { return size > 0 ? size : std::max(1, height); }
};

} // namespace ie::proc
