/*
 * Turns the tool cards' stored option fields into the paint engine's settings objects, with one
 * builder per tool. Most builders copy and rescale values: percentages become 0..255 or 0..1
 * fractions, tenths become fractions, and widths and heights are raised to at least 1.
 * brushSettings is the only one that reads files. Through the BrushLibrary it loads a resampled
 * tip mask and, for the textured type, a texture. It combines them into an RGBA image tip with
 * imageTip, and records in BrushBuild::missingFile the first file it could not read.
 */
#include "tools/ToolEngineSettings.h"

#include "proc/paint/BrushTip.h"
#include "tools/BrushLibrary.h"

#include <cmath>

namespace vst::tools {

namespace {

using ie::proc::BrushFill;
using ie::proc::BrushShape;

// Matches the tip name case-insensitively, so "rectangle" gives Rectangle too; any other name,
// including an unknown one, falls back to Circle.
BrushShape builtInShape(const QString& name) {
    if (name.compare("Rectangle", Qt::CaseInsensitive) == 0) return BrushShape::Rectangle;
    if (name.compare("Round Rect", Qt::CaseInsensitive) == 0) return BrushShape::RoundRect;
    return BrushShape::Circle;
}

// A width x height RGBA tip: colours from `colorAt`, alpha from the grey levels of `mask`.
template <class ColorAt>
ie::Bitmap imageTip(const ie::Bitmap& mask, int width, int height, ColorAt&& colorAt) {
    // The mask must be at least width x height, since it is read at every pixel of the tip.
    // colorAt supplies only red, green and blue; alpha is overwritten with the mask's luma, so a
    // grey mask gives a partly transparent tip.
    ie::Bitmap tip(width, height, ie::PixelFormat::Rgba32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const ie::Rgba m = mask.pixel(x, y);
            ie::Rgba c = colorAt(x, y);
            c.a = ie::lumaOf(m.r, m.g, m.b);
            tip.setPixel(x, y, c);
        }
    return tip;
}

// The mask of a built-in tip for the textured brush: white inside the outline, black outside.
ie::Bitmap builtInMask(BrushShape shape, int width, int height) {
    ie::proc::BrushSettings s;
    s.shape = shape;
    s.width = width;
    s.height = height;
    const ie::proc::BrushTip t = ie::proc::makeBrushTip(s);
    // A grey Rgb24 copy of the engine's own tip coverage, so that a built-in shape can act as
    // imageTip's alpha source exactly as a file mask does.
    ie::Bitmap mask(width, height, ie::PixelFormat::Rgb24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint8_t v = t.at(x, y);
            mask.setPixel(x, y, { v, v, v, 255 });
        }
    return mask;
}

} // namespace

// No clamping is done: 100 gives 255, but 120 gives 306 and -10 gives -26. Callers that need a
// byte clamp the result, as fillSettings does.
int percentTo255(double percent) {
    // x 255 / 100 rather than x 2.55, so that 50 gives exactly 127.5 and rounds to even.
    return int(std::nearbyint(percent * 255 / 100));
}

// Red is the low byte: 0x0000FF00 gives r 0, g 255, b 0. The top byte is ignored and alpha is
// always 255.
ie::Rgba rgbaOf(app::TColor c) {
    return { std::uint8_t(c & 0xFF), std::uint8_t((c >> 8) & 0xFF), std::uint8_t((c >> 16) & 0xFF),
        255 };
}

// Inverse of rgbaOf for red, green and blue; alpha is dropped and the top byte stays 0, so
// rgbaOf(tcolorOf(c)) gives back c only when c is opaque.
app::TColor tcolorOf(ie::Rgba c) {
    return app::TColor(c.r) | (app::TColor(c.g) << 8) | (app::TColor(c.b) << 16);
}

ie::proc::BrushSettings pencilSettings(const app::OptionFields& f) {
    ie::proc::BrushSettings b;
    b.fill = BrushFill::Solid;
    b.shape = BrushShape::Rectangle;
    // Only size is set, not width and height; a pencil size of 0 or below becomes 1.
    b.size = std::max(1, f.fCurrentPencilSize);
    b.color = rgbaOf(f.fCurrentBrushColor);
    return b;
}

BrushBuild brushSettings(const app::OptionFields& f, const BrushLibrary& library) {
    BrushBuild out;
    ie::proc::BrushSettings& b = out.brush;
    b.width = std::max(1, f.fCurrentBrushWidth);
    b.height = std::max(1, f.fCurrentBrushHeight);
    b.feathering = f.fCurrentBrushFeather;
    b.rotate = f.fCurrentBrushAngle;
    // The card's opacity is a percentage; for example, 40 gives 102 here.
    b.transparency = percentTo255(f.fCurrentBrushOpacity);
    b.operation = ie::blendOperationFromNumber(f.fCurrentBrushOperation);
    b.color = rgbaOf(f.fCurrentBrushColor);
    b.gradient = ie::gradientKindFromNumber(f.fCurrentBrushGradient_Type);

    const QString& tipName = f.fCurrentBrushShape_Name;
    // Any name the library does not list as built-in is treated as a file tip. Spray (type 2)
    // never loads it. A failed load records the name and leaves tipMask empty, so the brush keeps
    // the Circle fallback chosen below.
    const bool fileTip = !BrushLibrary::isBuiltInShape(tipName);
    std::optional<ie::Bitmap> tipMask;
    if (fileTip && f.fCurrentBrushType != 2) {
        tipMask = BrushLibrary::loadResampled(library.shapeFile(tipName), b.width, b.height);
        if (!tipMask) out.missingFile = tipName;
    }
    const BrushShape shape = fileTip ? BrushShape::Circle : builtInShape(tipName);
    switch (f.fCurrentBrushType) {
    case 1: { // gradient
        b.fill = BrushFill::Gradient;
        // The gradient type takes both colours from the gradient fields, replacing the shared
        // colour set above.
        b.color2 = rgbaOf(f.fCurrentBrushGradient_Color2);
        b.color = rgbaOf(f.fCurrentBrushGradient_Color1);
        b.shape = shape;
        if (tipMask) {
            // With a file tip, the gradient colours come from a rectangular copy of the brush, and
            // the file mask alone supplies the outline as alpha. colors is indexed row by row with
            // its own width as the stride.
            ie::proc::BrushSettings g = b;
            g.shape = BrushShape::Rectangle;
            const ie::proc::BrushTip colors = ie::proc::makeBrushTip(g);
            b.image = imageTip(*tipMask, b.width, b.height,
                [&](int x, int y) { return colors.colors[std::size_t(y) * colors.width + x]; });
            b.fill = BrushFill::Image;
            b.shape = BrushShape::Default;
        }
        break;
    }
    case 2: // spray: a circle whatever the tip
        b.fill = BrushFill::Spray;
        b.shape = BrushShape::Circle;
        // The card density is scaled by 5/100: 40 gives 2.0 and 100 gives 5.0.
        b.sprayDensity = f.fCurrentBrushSpray_Density * 5 / 100.0;
        break;
    case 3: { // textured
        b.shape = shape;
        const auto texture = BrushLibrary::loadResampled(
            library.textureFile(f.fCurrentBrushTexture_Name), b.width, b.height);
        // A missing texture takes missingFile only when the tip file did not already fail, so the
        // first failure is the one reported. The brush then paints plain colour in the shape
        // chosen above.
        if (!texture) {
            if (out.missingFile.isEmpty()) out.missingFile = f.fCurrentBrushTexture_Name;
            b.fill = BrushFill::Solid;
            break;
        }
        // A built-in tip is first rendered into a grey mask, so both kinds of tip cut the texture
        // the same way.
        const ie::Bitmap mask = tipMask ? *tipMask : builtInMask(shape, b.width, b.height);
        b.image
            = imageTip(mask, b.width, b.height, [&](int x, int y) { return texture->pixel(x, y); });
        b.fill = BrushFill::Image;
        b.shape = BrushShape::Default;
        b.step = f.fCurrentBrushTexture_Step;
        break;
    }
    default: // solid
        b.fill = BrushFill::Solid;
        b.shape = shape;
        if (tipMask) {
            // Solid brush with a file tip: every pixel takes the brush colour and the mask gives
            // only the alpha.
            b.image = imageTip(*tipMask, b.width, b.height, [&](int, int) { return b.color; });
            b.fill = BrushFill::Image;
            b.shape = BrushShape::Default;
        }
    }
    return out;
}

ie::proc::BrushSettings eraserSettings(const app::OptionFields& f) {
    ie::proc::BrushSettings b;
    // Eraser type 1 is the background (chroma) eraser; it ignores the feathering setting.
    const bool background = f.fCurrentEraserType == 1;
    b.fill = background ? BrushFill::SmartEraser : BrushFill::Eraser;
    b.shape = f.fCurrentEraserShape == 1 ? BrushShape::Rectangle : BrushShape::Circle;
    b.width = std::max(1, f.fCurrentEraserWidth);
    b.height = std::max(1, f.fCurrentEraserHeight);
    b.feathering = background ? 0 : f.fCurrentEraser_Standard_Feathering;
    // Opacity and tolerance are percentages turned into 0..1 fractions, so 50 gives 0.5.
    b.eraserOpacity = f.fCurrentEraserTransparency / 100.0;
    b.chromaTolerance = f.fCurrentEraser_Smart_Tolerance / 100.0;
    return b;
}

ie::proc::BrushSettings cloneSettings(const app::OptionFields& f) {
    ie::proc::BrushSettings b;
    b.shape = f.fCurrentCloneShape == 1 ? BrushShape::Rectangle : BrushShape::Circle;
    b.width = std::max(1, f.fCurrentCloneWidth);
    b.height = std::max(1, f.fCurrentCloneHeight);
    b.feathering = f.fCurrentCloneFeathering;
    return b;
}

ie::proc::RetouchBrush retouchBrush(const app::OptionFields& f) {
    using ie::proc::RetouchType;
    ie::proc::RetouchBrush r;
    // Clamped before the cast, so card values below 0 or above 12 become type 0 or type 12.
    r.type = static_cast<RetouchType>(std::clamp(f.fCurrentRetouchType, 0, 12));
    r.width = std::max(1, f.fCurrentRetouchWidth);
    r.height = std::max(1, f.fCurrentRetouchHeight);
    r.shape
        = f.fCurrentRetouchShape == 1 ? ie::proc::DabShape::Rectangle : ie::proc::DabShape::Circle;
    r.feathering = f.fCurrentRetouchFeathering;
    ie::proc::RetouchParams& p = r.params;
    const auto atLeast1 = [](int v) { return std::max(1, v); };
    p.smudgePressure = f.fCurrentRetouch_SmudgePressure;
    // These fields are in tenths: a blur radius of 15 gives 1.5. atLeast1 applies before the
    // division, so the smallest blur radius is 0.1.
    p.smudgeBlur = f.fCurrentRetouch_SmudgeBlur / 10.0;
    p.blurRadius = atLeast1(f.fCurrentRetouch_BlurRadius) / 10.0;
    p.motionBlurAngle = f.fCurrentRetouch_MotionBlurAngle;
    p.motionBlurRadius = atLeast1(f.fCurrentRetouch_MotionBlurRadius);
    p.motionBlurSigma = f.fCurrentRetouch_MotionBlurSigma;
    p.autoSharpenIntensity = f.fCurrentRetouch_AutosharpenIntensity;
    p.autoSharpenRate = f.fCurrentRetouch_AutoSharpenRate / 100.0;
    p.sharpenIntensity = atLeast1(f.fCurrentRetouch_SharpenIntensity);
    p.sharpenNeighbourhood = f.fCurrentRetouch_SharpenNeighbourhood;
    p.unsharpenAmount = f.fCurrentRetouch_UnsharpenAmount / 10.0;
    p.unsharpenThreshold = f.fCurrentRetouch_UnsharpenThreshold / 100.0;
    p.unsharpenRadius = f.fCurrentRetouch_UnsharpenRadius;
    p.smoothRadius = atLeast1(f.fCurrentRetouch_SmoothRadius);
    p.pixelizeBlockSize = atLeast1(f.fCurrentRetouch_PixelizeBlockSize);
    // The brightness and saturation amounts follow the selected type.
    p.brightnessAdjustment = r.type == RetouchType::Darkening
        ? -f.fCurrentRetouch_BrightnessAdjustment_Down
        : f.fCurrentRetouch_BrightnessAdjustment_Up;
    // Decolorizing negates the Down amount (30 gives -30), just as Darkening does for brightness;
    // every other type takes the Up amounts unchanged.
    p.saturationAmount = r.type == RetouchType::Decolorizing
        ? -f.fCurrentRetouch_SaturationAmount_Down
        : f.fCurrentRetouch_SaturationAmount_Up;
    p.waveAmplitude = atLeast1(f.fCurrentRetouch_WaveAmplitude);
    p.waveLength = f.fCurrentRetouch_WaveLength;
    p.wavePhase = f.fCurrentRetouch_WavePhase;
    return r;
}

HealSettings healSettings(const app::OptionFields& f) {
    // Method 0 on the card is Navier-Stokes inpainting and any other value is Telea; the range is
    // converted to double unchanged.
    return { std::max(1, f.fCurrentHealingWidth), std::max(1, f.fCurrentHealingHeight),
        double(f.fCurrentHealing_Range),
        f.fCurrentHealingMethod == 0 ? ie::proc::InpaintMethod::NavierStokes
                                     : ie::proc::InpaintMethod::Telea };
}

ie::proc::FloodFill fillSettings(const app::OptionFields& f) {
    ie::proc::FloodFill fill;
    // Fill mode 1 is the alpha fill; any other mode is a colour fill in the shared brush colour.
    fill.alphaOnly = f.fCurrentFillMode == 1;
    fill.color = rgbaOf(f.fCurrentBrushColor);
    // percentTo255 does not clamp, so a fill opacity of 120 would give 306; clamping to 0..255
    // keeps the value within a byte before the narrowing cast.
    fill.alpha = std::uint8_t(std::clamp(percentTo255(f.fCurrentFillOpacityValue), 0, 255));
    fill.tolerance = std::clamp(percentTo255(f.fCurrentFillTolerance), 0, 255);
    return fill;
}

} // namespace vst::tools
