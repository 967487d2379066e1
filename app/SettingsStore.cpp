/*
 * Maps every remembered option to a named value in an INI-format QSettings store and back, driven
 * by one table of SettingDef entries. buildSchema lists each entry with its kind, its OptionFields
 * member pointer and, for integers, the accepted range; settingsSchema builds that table once.
 * LoadSettingsFromRegistry walks the table in order and turns each present value into a field
 * through readValue. readValue throws WrongType for an unreadable value and leaves the field
 * unchanged for an out-of-range number. SaveSettingsInRegistry walks the same table through
 * storedValue, so both directions share names, order and encoding, while window geometry,
 * stay-on-top and language use special kinds with no member pointer.
 */
#include "app/SettingsStore.h"

#include "app/Translation.h"
#include "imaging/Error.h"
#include "imaging/Resample.h"

#include <QFileInfo>
#include <QSettings>
#include <optional>

namespace vst::app {

namespace {

using F = OptionFields;

// An integer entry; left without bounds it takes the whole int range, so any readable value is
// accepted, as for the CurrentRetouch_ values.
SettingDef integer(const char* name, int F::*field, int min = INT_MIN, int max = INT_MAX) {
    SettingDef d { name, SettingKind::Integer };
    d.integer = field;
    d.min = min;
    d.max = max;
    return d;
}

// A stored number below 0 or at or above kResampleFilterCount keeps the default filter instead of
// naming one that does not exist.
SettingDef resampleFilter(const char* name, ie::ResampleFilter F::*field) {
    SettingDef d { name, SettingKind::ResampleFilter };
    d.resampleFilter = field;
    d.min = 0;
    d.max = ie::kResampleFilterCount - 1;
    return d;
}

// Only 0 to 0xFFFFFF is accepted, so a stored value with any bit above the low 24 set, including
// every negative one, keeps the default colour.
SettingDef color(const char* name, TColor F::*field) {
    SettingDef d { name, SettingKind::Color };
    d.color = field;
    d.min = 0;
    d.max = 0xFFFFFF;
    return d;
}

// Booleans carry no range: readValue treats any non-zero integer as true.
SettingDef boolean(const char* name, bool F::*field) {
    SettingDef d { name, SettingKind::Boolean };
    d.boolean = field;
    return d;
}

SettingDef string(const char* name, QString F::*field) {
    SettingDef d { name, SettingKind::String };
    d.string = field;
    return d;
}

SettingDef fontStyle(const char* name, FontStyle F::*field) {
    SettingDef d { name, SettingKind::FontStyle };
    d.fontStyle = field;
    return d;
}

// Special entries carry only a name and a kind; every member pointer stays null and readValue and
// storedValue reach their targets through the kind alone.
SettingDef special(const char* name, SettingKind kind) {
    return SettingDef { name, kind };
}

// Sizes of tool tips and shapes, and percentages.
constexpr int kMaxSize = 10000;

// The order of this list is both the writing order and the reading order, so a wrong-typed value
// stops the load at its own position and every entry after it keeps its default. Stored names are
// kept apart from field names, as CurrentBrushTransparency filling fCurrentBrushOpacity shows, so
// renaming a field must leave its string alone.
std::vector<SettingDef> buildSchema() {
    return {
        special("window_x", SettingKind::WindowLeft),
        special("window_y", SettingKind::WindowTop),
        special("window_w", SettingKind::WindowWidth),
        special("window_h", SettingKind::WindowHeight),
        special("window_m", SettingKind::WindowMaximized),
        color("background_normal", &F::fBackgroundColor_Normal),
        color("background_fullscreen", &F::fBackgroundColor_FullScreen),
        resampleFilter("zoomfilter", &F::fZoomFilter),
        special("CurrentLanguage", SettingKind::Language),
        string("SaveFile_RecentExtension", &F::fSaveFile_RecentExtension),
        string("SaveFile_RecentFolder", &F::fSaveFile_RecentFolder),
        string("OpenFile_RecentFolder", &F::fOpenFile_RecentFolder),
        integer("CurrentBrushType", &F::fCurrentBrushType, 0, 3),
        color("CurrentBrushColor", &F::fCurrentBrushColor),
        color("CurrentBrushGradient_Color1", &F::fCurrentBrushGradient_Color1),
        color("CurrentBrushGradient_Color2", &F::fCurrentBrushGradient_Color2),
        string("CurrentBrushTexture_Name", &F::fCurrentBrushTexture_Name),
        integer("CurrentBrushTexture_Step", &F::fCurrentBrushTexture_Step, 0, kMaxSize),
        integer("CurrentBrushSpray_Density", &F::fCurrentBrushSpray_Density, 0, kMaxSize),
        string("CurrentBrushShape_Name", &F::fCurrentBrushShape_Name),
        integer("CurrentBrushWidth", &F::fCurrentBrushWidth, 1, kMaxSize),
        integer("CurrentBrushHeight", &F::fCurrentBrushHeight, 1, kMaxSize),
        integer("CurrentBrushFeather", &F::fCurrentBrushFeather, 0, kMaxSize),
        integer("CurrentBrushAngle", &F::fCurrentBrushAngle, -360, 360),
        integer("CurrentBrushTransparency", &F::fCurrentBrushOpacity, 0, 100),
        integer("CurrentBrushOperation", &F::fCurrentBrushOperation, 0, 255),
        integer("CurrentRetouch_SmudgePressure", &F::fCurrentRetouch_SmudgePressure),
        integer("CurrentRetouch_SmudgeBlur", &F::fCurrentRetouch_SmudgeBlur),
        integer("CurrentRetouch_BlurRadius", &F::fCurrentRetouch_BlurRadius),
        integer("CurrentRetouch_MotionBlurAngle", &F::fCurrentRetouch_MotionBlurAngle),
        integer("CurrentRetouch_MotionBlurSigma", &F::fCurrentRetouch_MotionBlurSigma),
        integer("CurrentRetouch_MotionBlurRadius", &F::fCurrentRetouch_MotionBlurRadius),
        integer("CurrentRetouch_AutoSharpenRate", &F::fCurrentRetouch_AutoSharpenRate),
        integer("CurrentRetouch_AutosharpenIntensity", &F::fCurrentRetouch_AutosharpenIntensity),
        integer("CurrentRetouch_SharpenNeighbourhood", &F::fCurrentRetouch_SharpenNeighbourhood),
        integer("CurrentRetouch_SharpenIntensity", &F::fCurrentRetouch_SharpenIntensity),
        integer("CurrentRetouch_UnsharpenRadius", &F::fCurrentRetouch_UnsharpenRadius),
        integer("CurrentRetouch_UnsharpenThreshold", &F::fCurrentRetouch_UnsharpenThreshold),
        integer("CurrentRetouch_UnsharpenAmount", &F::fCurrentRetouch_UnsharpenAmount),
        integer("CurrentRetouch_SmoothRadius", &F::fCurrentRetouch_SmoothRadius),
        integer("CurrentRetouch_PixelizeBlockSize", &F::fCurrentRetouch_PixelizeBlockSize),
        integer(
            "CurrentRetouch_BrightnessAdjustment_Up", &F::fCurrentRetouch_BrightnessAdjustment_Up),
        integer("CurrentRetouch_BrightnessAdjustment_Down",
            &F::fCurrentRetouch_BrightnessAdjustment_Down),
        integer("CurrentRetouch_SaturationAmount_Up", &F::fCurrentRetouch_SaturationAmount_Up),
        integer("CurrentRetouch_SaturationAmount_Down", &F::fCurrentRetouch_SaturationAmount_Down),
        integer("CurrentRetouch_WaveLength", &F::fCurrentRetouch_WaveLength),
        integer("CurrentRetouch_WavePhase", &F::fCurrentRetouch_WavePhase),
        integer("CurrentRetouch_WaveAmplitude", &F::fCurrentRetouch_WaveAmplitude),
        integer("CurrentRetouchType", &F::fCurrentRetouchType, 0, 12),
        integer("CurrentRetouchHeight", &F::fCurrentRetouchHeight, 1, kMaxSize),
        integer("CurrentRetouchWidth", &F::fCurrentRetouchWidth, 1, kMaxSize),
        integer("CurrentRetouchShape", &F::fCurrentRetouchShape, 0, 1),
        integer("CurrentRetouchFeathering", &F::fCurrentRetouchFeathering, 0, kMaxSize),
        integer("CurrentPencilSize", &F::fCurrentPencilSize, 1, kMaxSize),
        integer("CurrentCloneWidth", &F::fCurrentCloneWidth, 1, kMaxSize),
        integer("CurrentCloneHeight", &F::fCurrentCloneHeight, 1, kMaxSize),
        integer("CurrentCloneFeathering", &F::fCurrentCloneFeathering, 0, kMaxSize),
        integer("CurrentCloneShape", &F::fCurrentCloneShape, 0, 1),
        integer("CurrentEraser", &F::fCurrentEraserType, 0, 1),
        integer("CurrentEraserShape", &F::fCurrentEraserShape, 0, 1),
        integer("CurrentEraserWidth", &F::fCurrentEraserWidth, 1, kMaxSize),
        integer("CurrentEraserHeight", &F::fCurrentEraserHeight, 1, kMaxSize),
        integer("CurrentEraser_Standard_Feathering", &F::fCurrentEraser_Standard_Feathering, 0,
            kMaxSize),
        integer("CurrentEraser_Smart_Tolerance", &F::fCurrentEraser_Smart_Tolerance, 0, 100),
        integer("CurrentEraserTransparency", &F::fCurrentEraserTransparency, 0, 100),
        integer("CurrentShape", &F::fCurrentShape, 0, 255),
        color("CurrentShapeBorderColor", &F::fCurrentShapeBorderColor),
        integer("CurrentShapeBorderWidth", &F::fCurrentShapeBorderWidth, 0, kMaxSize),
        boolean("CurrentShapeFill", &F::fCurrentShapeFilledByColor),
        color("CurrentShapeFillColor1", &F::fCurrentShapeFillColor1),
        color("CurrentShapeFillColor2", &F::fCurrentShapeFillColor2),
        integer("CurrentShapeGradient", &F::fCurrentShapeGradient, 0, 255),
        color("CurrentLineColor", &F::fCurrentLineColor),
        integer("CurrentLineWidth", &F::fCurrentLineWidth, 0, kMaxSize),
        integer("CurrentLineCurve", &F::fCurrentLineCurveSize, -1000, 1000),
        integer("CurrentLineShapeSize", &F::fCurrentLineShapeSize, 0, kMaxSize),
        integer("CurrentLineStyle", &F::fCurrentLineStyle, 0, 255),
        integer("CurrentLineStartShape", &F::fCurrentLineStartShape, 0, 255),
        integer("CurrentLineEndShape", &F::fCurrentLineEndShape, 0, 255),
        integer("CurrentPolylineInputMethod", &F::fCurrentPolylineInputMethod, 0, 1),
        boolean("CurrentPolylineFilled", &F::fCurrentPolylineFilledByColor),
        boolean("CurrentPolylineClosed", &F::fCurrentPolylineClosed),
        color("CurrentPolylineColor1", &F::fCurrentPolylineColor1),
        color("CurrentPolylineColor2", &F::fCurrentPolylineColor2),
        integer("CurrentPolylineBorderWidth", &F::fCurrentPolylineBorderWidth, 0, kMaxSize),
        color("CurrentPolylineBorderColor", &F::fCurrentPolylineBorderColor),
        integer("CurrentPolylineGradient", &F::fCurrentPolylineGradient, 0, 255),
        boolean("CurrentPathClosed", &F::fCurrentPathClosed),
        boolean("CurrentText_HeaderFontFilledByColor", &F::fCurrentText_HeaderFontFilledByColor),
        string("CurrentText_HeaderFontName", &F::fCurrentText_HeaderFontName),
        integer("CurrentText_HeaderFontSize", &F::fCurrentText_HeaderFontSize, 1, kMaxSize),
        color("CurrentText_HeaderFontColor1", &F::fCurrentText_HeaderFontColor1),
        color("CurrentText_HeaderFontColor2", &F::fCurrentText_HeaderFontColor2),
        integer("CurrentText_HeaderFontGradient", &F::fCurrentText_HeaderFontGradient, 0, 255),
        fontStyle("CurrentText_HeaderFontStyle", &F::fCurrentText_HeaderFontStyle),
        integer("CurrentText_HeaderFontBorder", &F::fCurrentText_HeaderFontBorder, 0, kMaxSize),
        color("CurrentText_HeaderFontBorderColor", &F::fCurrentText_HeaderFontBorderColor),
        integer("CurrentText_FormattedAlignment", &F::fCurrentText_FormattedAlignment, 0, 3),
        string("CurrentText_FormattedFontName", &F::fCurrentText_FormattedFontName),
        integer("CurrentText_FormattedFontSize", &F::fCurrentText_FormattedFontSize, 1, kMaxSize),
        color("CurrentText_FormattedFontColor", &F::fCurrentText_FormattedFontColor),
        fontStyle("CurrentText_FormattedFontStyle", &F::fCurrentText_FormattedFontStyle),
        integer("CurrentText_FormattedNumbering", &F::fCurrentText_FormattedNumbering, 0, 255),
        integer("CurrentText_FormattedLineSpacing", &F::fCurrentText_FormattedLineSpacing, 0, 2),
        integer("CurrentFillMode", &F::fCurrentFillMode, 0, 1),
        integer("CurrentFillOpacityValue", &F::fCurrentFillOpacityValue, 0, 100),
        integer("CurrentFillTolerance", &F::fCurrentFillTolerance, 0, 100),
        integer("CurrentMeasure", &F::fCurrentMeasure, 0, 2),
        integer("CurrentHorizon", &F::fCurrentHorizonType, 0, 255),
        boolean("CurrentHorizonAutoCrop", &F::fCurrentHorizonAutoCrop),
        boolean("CurrentHorizonFill", &F::fCurrentHorizonFill),
        color("CurrentHorizonFillColor", &F::fCurrentHorizonFillColor),
        special("StayOnTop", SettingKind::StayOnTop),
        boolean("CurrentShowRulers", &F::fCurrentShowRulers),
        integer("CurrentShowRulersUnits", &F::fCurrentShowRulersUnits, 0, 3),
        integer("CurrentHealingWidth", &F::fCurrentHealingWidth, 1, kMaxSize),
        integer("CurrentHealingHeight", &F::fCurrentHealingHeight, 1, kMaxSize),
        integer("CurrentHealing_Range", &F::fCurrentHealing_Range, 0, kMaxSize),
        integer("CurrentHealingMethod", &F::fCurrentHealingMethod, 0, 1),
        string("AIBaseURL", &F::fAIBaseURL),
        integer("CurrentBrushGradient_Type", &F::fCurrentBrushGradient_Type, 0, 255),
        boolean("AIResultInNewVariant", &F::fAIResultInNewVariant),
        integer("AutoSaveMinutes", &F::fAutoSaveMinutes, 0, 24 * 60),
    };
}

// Thrown when a stored value cannot be read as the kind its entry expects;
// LoadSettingsFromRegistry catches it and ends the read there.
struct WrongType { };

// Integers and Booleans are numbers; the INI layer hands them over as text.
int readInteger(const QVariant& value) {
    // Text is trimmed before parsing, so " 42 " reads as 42; any other stored type goes through
    // QVariant's own conversion.
    bool ok = false;
    const qlonglong n = value.typeId() == QMetaType::QString
        ? value.toString().trimmed().toLongLong(&ok)
        : value.toLongLong(&ok);
    // The accepted span runs from INT_MIN to UINT_MAX so that both signed and unsigned writings of
    // 32 bits pass; 4294967295 and -1 both end as -1, which a Color entry's range then turns away.
    if (!ok || value.typeId() == QMetaType::QStringList || n < INT_MIN || n > UINT_MAX)
        throw WrongType {};
    // Colours above 0x7FFFFFFF written by older builds as unsigned still read as the same bits.
    return int(static_cast<std::int32_t>(static_cast<std::uint32_t>(n)));
}

// A list value is refused as wrong; any other value becomes its text form.
QString readString(const QVariant& value) {
    if (value.typeId() == QMetaType::QStringList) throw WrongType {};
    return value.toString();
}

// Both ends are inclusive: for 0 to 100, 0 and 100 pass and 101 keeps the default.
bool inRange(const SettingDef& d, int v) {
    return v >= d.min && v <= d.max;
}

// A number out of range leaves the field as it was without throwing, so the next entry is still
// read; only WrongType from readInteger or readString ends the load.
void readValue(const SettingDef& d, const QVariant& value, OptionFields& f) {
    switch (d.kind) {
    case SettingKind::Integer:
        if (const int v = readInteger(value); inRange(d, v)) f.*d.integer = v;
        break;
    case SettingKind::ResampleFilter:
        if (const int v = readInteger(value); inRange(d, v))
            f.*d.resampleFilter = ie::ResampleFilter(v);
        break;
    case SettingKind::Color:
        if (const int v = readInteger(value); inRange(d, v)) f.*d.color = TColor(v);
        break;
    case SettingKind::Boolean:
        // No range check: 1, 2 and -1 all read as true, 0 as false.
        f.*d.boolean = readInteger(value) != 0;
        break;
    case SettingKind::String:
        f.*d.string = readString(value);
        break;
    case SettingKind::FontStyle:
        // Only a '1' in each of the first three places sets a flag, so "11" gives bold and italic
        // without underline.
        f.*d.fontStyle = fontStyleFromText(readString(value));
        break;
    case SettingKind::WindowLeft:
        f.window.left = readInteger(value);
        break;
    case SettingKind::WindowTop:
        f.window.top = readInteger(value);
        break;
    case SettingKind::WindowWidth:
        f.window.width = std::max(0, readInteger(value));
        // Only the width decides whether a window size was stored: window_w = 800 with window_h =
        // 0 still counts as stored, while a width of 0 or less clears the flag.
        f.window.stored = f.window.width > 0;
        break;
    case SettingKind::WindowHeight:
        f.window.height = std::max(0, readInteger(value));
        break;
    case SettingKind::WindowMaximized:
        // Exactly 1 means maximised, unlike Boolean entries: a stored 2 reads false here, and
        // StayOnTop below follows the same rule.
        f.window.maximized = readInteger(value) == 1;
        break;
    case SettingKind::StayOnTop:
        f.fStayOnTop = readInteger(value) == 1;
        break;
    case SettingKind::Language:
        // Changes the process-wide language at once instead of a field of `fields`, and this stays
        // in effect even if a later entry stops the load.
        setCurrentLanguage(readString(value));
        break;
    }
}

// The inverse of readValue for each kind: numbers go out as int, every flag as 0 or 1, and text as
// QString, so flags written here read back unchanged.
QVariant storedValue(const SettingDef& d, const OptionFields& f) {
    switch (d.kind) {
    case SettingKind::Integer:
        return f.*d.integer;
    case SettingKind::ResampleFilter:
        return int(f.*d.resampleFilter);
    case SettingKind::Color:
        return int(f.*d.color);
    case SettingKind::Boolean:
        return f.*d.boolean ? 1 : 0;
    case SettingKind::String:
        return f.*d.string;
    case SettingKind::FontStyle:
        return fontStyleToText(f.*d.fontStyle);
    case SettingKind::WindowLeft:
        return f.window.left;
    case SettingKind::WindowTop:
        return f.window.top;
    case SettingKind::WindowWidth:
        return f.window.width;
    case SettingKind::WindowHeight:
        return f.window.height;
    case SettingKind::WindowMaximized:
        return f.window.maximized ? 1 : 0;
    case SettingKind::StayOnTop:
        return f.fStayOnTop ? 1 : 0;
    case SettingKind::Language:
        // Taken from the process-wide language rather than from `fields`, matching what readValue
        // does on the way in.
        return CurrentLanguage();
    }
    return {};
}

} // namespace

// Built on first call and kept for the life of the process; C++ makes that first initialisation
// run once even when called from several threads.
const std::vector<SettingDef>& settingsSchema() {
    static const std::vector<SettingDef> schema = buildSchema();
    return schema;
}

// Each call opens a fresh QSettings on the same user-scope INI file, named by the organisation and
// application strings given here; the caller owns it.
std::unique_ptr<QSettings> openSettingsStore() {
    return std::make_unique<QSettings>(
        QSettings::IniFormat, QSettings::UserScope, "Vistrelune", "Vistrelune");
}

// An existing but empty file still counts as a first run, and so does a missing file.
bool settingsKeyExists(QSettings& store) {
    return QFileInfo::exists(store.fileName()) && !store.allKeys().isEmpty();
}

// Returns true once the store exists, even when a WrongType ended the read early; only `stoppedAt`
// tells the two apart, and it is left untouched when every entry was read.
bool LoadSettingsFromRegistry(QSettings& store, OptionFields& fields, QString* stoppedAt) {
    if (!settingsKeyExists(store)) return false;
    for (const SettingDef& d : settingsSchema()) {
        const QVariant value = store.value(d.name);
        // A name absent from the file gives an invalid QVariant and the field keeps its default;
        // this is not an error.
        if (!value.isValid()) continue;
        try {
            readValue(d, value, fields);
        } catch (const WrongType&) {
            if (stoppedAt) *stoppedAt = d.name;
            break;
        }
    }
    return true;
}

void SaveSettingsInRegistry(QSettings& store, const OptionFields& fields) {
    try {
        // Every entry is written in table order, including special ones, and sync() then flushes
        // the store to its file.
        for (const SettingDef& d : settingsSchema())
            store.setValue(d.name, storedValue(d, fields));
        // Runs on each save, so an APIKey value put back into the file is gone again after the
        // next save.
        store.remove("APIKey");
        store.sync();
    } catch (...) {
        // A failed write leaves the store partly updated; nothing is reported.
    }
}

// Each flag becomes '1' or '0' in bold, italic, underline order; bold and underline alone give
// "101".
QString fontStyleToText(const FontStyle& s) {
    return QString("%1%2%3")
        .arg(s.bold ? '1' : '0')
        .arg(s.italic ? '1' : '0')
        .arg(s.underline ? '1' : '0');
}

FontStyle fontStyleFromText(const QString& text) {
    // The size check comes before indexing, so an empty or short text gives false for the missing
    // flags instead of reading past its end.
    const auto flag = [&](int i) { return text.size() > i && text[i] == '1'; };
    return FontStyle { flag(0), flag(1), flag(2) };
}

} // namespace vst::app
