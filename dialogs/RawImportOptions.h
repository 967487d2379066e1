// The RAW import dialog's controls as plain values: their defaults, the decoding options they
// stand for, which of them each decoder honours, and the facts shown about a decoded preview.
#pragma once

#include "io/Metadata.h"
#include "io/RawParams.h"

#include <QString>

namespace vst::dialogs {

/// The process-wide camera-RAW decoder choice, numbered as the program stores it.
enum class RawEngine : int { Auto = 0, Native = 1, DLL = 2, WIC = 3, Legacy = 4 };

/// The decoder every RAW load uses (the dialog sets it; the opener's load follows it).
RawEngine cameraRawEngine();
void setCameraRawEngine(RawEngine engine);
/// What Auto and Native stand for here: the full decoder.
RawEngine resolvedRawEngine(RawEngine engine);

/// The dialog's controls as values.
struct RawImportControls {
    int engine = 0; ///< cmbEngine: 0 "DLL (LibRaw)", 1 "WIC (Windows)", 2 "Legacy (DCRaw)"
    int size = 3; ///< cmbSize: 0 thumbnail, 1 embedded JPEG, 2 half size, 3 full size
    bool autoAdjustColors = false, useAutoWB = true, useCameraWB = true;
    bool quickInterpolate = false, fourColorRGB = false, autoBright = false;
    int colorSpace = 1; ///< cmbColorSpace: Raw, SRGB, Adobe, Wide, ProPhoto, XYZ
    int highlight = 0; ///< cmbHighlight: Clip, Unclip, Blend, Rebuild1 ... Rebuild7
    int interpolation = 0; ///< cmbInterpolation: Linear, VNG, PPG, AHD, DCB
    int gamma = 45; ///< trkGamma 1 ... 100: gamma = 100 / position
    int gammaSlope = 45; ///< trkGammaSlope 0 ... 100: toe slope = position / 10
    int bright = 10; ///< trkBright 0 ... 20: brightness = position / 10

    friend bool operator==(const RawImportControls&, const RawImportControls&) = default;
};

/// The controls showing `params` decoded by `engine`; the size is always "Full size RAW".
RawImportControls controlsFrom(const ie::io::RawParams& params, RawEngine engine);

/// The decoding options the controls stand for. The system-codec choice decodes as the camera
/// rendered the shot: the options it can't honour keep their defaults.
ie::io::RawParams rawParamsFrom(const RawImportControls& controls);

/// The options the preview decodes with: a full-size choice is previewed at half size, which is
/// four times quicker and shows the same colours.
ie::io::RawParams previewParams(const ie::io::RawParams& params);

/// Which option controls the decoder of cmbEngine index `engine` honours.
struct RawControlStates {
    bool autoBright = false; ///< the full decoder only
    bool colourOptions = true; ///< gamma, four-colour, quick interpolation, both WB, auto colours,
                               ///< colour space: all but the system codec
};
RawControlStates rawControlStates(int engine);

/// The metadata fields of a decoded preview.
struct RawPreviewFacts {
    QString camera, dimensions, date, lens, aperture, focalLength;
};
/// `width` x `height` is the size the chosen options give.
RawPreviewFacts rawPreviewFacts(const ie::io::Metadata& metadata, int width, int height);

} // namespace vst::dialogs
