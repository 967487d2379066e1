/*
 * Converts between the RAW dialog's control positions and the decoder's options, keeps the
 * process-wide decoder choice, and derives the preview's options and caption facts. Control values
 * are clamped to their ranges in both directions, and rawControlStates decides which options reach
 * the decoder for each engine index.
 */
#include "dialogs/RawImportOptions.h"

#include <QDateTime>
#include <QLocale>
#include <algorithm>
#include <cmath>

namespace vst::dialogs {

namespace {

RawEngine g_engine = RawEngine::Auto;

int rounded(double v) {
    return int(std::nearbyint(v));
}

} // namespace

RawEngine cameraRawEngine() {
    return g_engine;
}

void setCameraRawEngine(RawEngine engine) {
    g_engine = engine;
}

RawEngine resolvedRawEngine(RawEngine engine) {
    // Auto and Native both map to DLL; WIC and Legacy pass through unchanged.
    return engine == RawEngine::Auto || engine == RawEngine::Native ? RawEngine::DLL : engine;
}

RawImportControls controlsFrom(const ie::io::RawParams& p, RawEngine engine) {
    RawImportControls c;
    // Combo indices start at DLL: DLL 2 becomes 0, WIC 3 becomes 1, Legacy 4 becomes 2.
    c.engine = int(resolvedRawEngine(engine)) - 2;
    c.size = 3;
    c.autoAdjustColors = p.autoAdjustColors;
    c.useAutoWB = p.autoWB;
    c.useCameraWB = p.cameraWB;
    c.quickInterpolate = p.quickInterpolate;
    c.fourColorRGB = p.fourColorRGB;
    c.autoBright = p.autoBrightness;
    c.colorSpace = int(p.colorSpace);
    c.highlight = p.highlight;
    c.interpolation = int(p.interpolation);
    // The slider shows 100 / gamma: gamma 2.222 gives position 45; a gamma of zero or below shows
    // the default 45.
    c.gamma = std::clamp(p.gamma > 0 ? rounded(100 / p.gamma) : 45, 1, 100);
    c.gammaSlope = std::clamp(rounded(p.gammaSlope * 10), 0, 100);
    c.bright = std::clamp(rounded(p.brightness * 10), 0, 20);
    return c;
}

ie::io::RawParams rawParamsFrom(const RawImportControls& c) {
    ie::io::RawParams p;
    const RawControlStates states = rawControlStates(c.engine);
    if (states.colourOptions) {
        p.fourColorRGB = c.fourColorRGB;
        p.quickInterpolate = c.quickInterpolate;
        p.autoWB = c.useAutoWB;
        p.cameraWB = c.useCameraWB;
        p.autoAdjustColors = c.autoAdjustColors;
        // Position 45 gives gamma 100 / 45, about 2.22; the clamp to at least 1 keeps the division
        // away from zero.
        p.gamma = 100.0 / std::clamp(c.gamma, 1, 100);
        p.colorSpace = ie::io::RawColorSpace(std::clamp(c.colorSpace, 0, 5));
    }
    p.autoBrightness = states.autoBright && c.autoBright;
    static constexpr ie::io::RawSize kSizes[] = { ie::io::RawSize::Thumbnail,
        ie::io::RawSize::EmbeddedJpeg, ie::io::RawSize::Half, ie::io::RawSize::Full };
    p.size = kSizes[std::clamp(c.size, 0, 3)];
    // Slider 10 gives brightness 1.0, and 20 gives 2.0.
    p.brightness = std::clamp(c.bright, 0, 20) / 10.0;
    p.gammaSlope = std::clamp(c.gammaSlope, 0, 100) / 10.0;
    p.highlight = std::clamp(c.highlight, 0, 9);
    p.interpolation = ie::io::RawInterpolation(std::clamp(c.interpolation, 0, 4));
    return p;
}

ie::io::RawParams previewParams(const ie::io::RawParams& params) {
    ie::io::RawParams p = params;
    if (p.size == ie::io::RawSize::Full) p.size = ie::io::RawSize::Half;
    return p;
}

RawControlStates rawControlStates(int engine) {
    RawControlStates s;
    // Engine here is the combo index (DLL 0, WIC 1, Legacy 2); only DLL offers auto brightness.
    s.autoBright = engine == int(RawEngine::DLL) - 2;
    s.colourOptions = engine != int(RawEngine::WIC) - 2;
    return s;
}

RawPreviewFacts rawPreviewFacts(const ie::io::Metadata& metadata, int width, int height) {
    const ie::io::ExifSummary exif = ie::io::readExifSummary(metadata);
    RawPreviewFacts f;
    f.camera = QString::fromStdString(exif.model);
    // The make is prefixed only when the model does not already begin with it, so it never shows
    // twice.
    if (!exif.make.empty() && !f.camera.startsWith(QString::fromStdString(exif.make)))
        f.camera = (QString::fromStdString(exif.make) + " " + f.camera).trimmed();
    f.dimensions = QString("%1 x %2").arg(width).arg(height);
    const QDateTime taken
        = QDateTime::fromString(QString::fromStdString(exif.dateTime), "yyyy:MM:dd HH:mm:ss");
    if (taken.isValid()) f.date = QLocale().toString(taken.date(), QLocale::ShortFormat);
    f.lens = QString("%1 %2")
                 .arg(QString::fromStdString(exif.lensMake), QString::fromStdString(exif.lensModel))
                 .trimmed();
    // Three significant digits in the user's locale: 5.6 shows as f/5.6 and 11 as f/11.
    if (exif.fNumber > 0) f.aperture = "f/" + QLocale().toString(exif.fNumber, 'g', 3);
    // Focal lengths under 1 mm are treated as absent.
    if (exif.focalLength >= 1) f.focalLength = QString("%1 mm").arg(rounded(exif.focalLength));
    return f;
}

} // namespace vst::dialogs
