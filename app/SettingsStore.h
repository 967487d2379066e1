// The settings store: every remembered option read once at start and written once at closing,
// under the value names and types the program has always used.
#pragma once

#include "app/OptionFields.h"

#include <QString>
#include <climits>
#include <memory>
#include <vector>

class QSettings;

namespace vst::app {

/// How a value is stored and what it restores.
enum class SettingKind {
    Integer,
    ResampleFilter, ///< an integer naming an ie::ResampleFilter
    Color, ///< integer 0x00BBGGRR
    Boolean, ///< integer 0 or 1, any non-zero reads as true
    String,
    FontStyle, ///< "101": bold, italic, underline
    WindowLeft,
    WindowTop,
    WindowWidth,
    WindowHeight,
    WindowMaximized, ///< "window_m": 1 maximised
    StayOnTop, ///< exactly 1 is true
    Language, ///< the process-wide language code
};

/// One stored value: its name, how it is stored and the field it restores.
struct SettingDef {
    const char* name;
    SettingKind kind;
    int OptionFields::*integer = nullptr;
    TColor OptionFields::*color = nullptr;
    bool OptionFields::*boolean = nullptr;
    QString OptionFields::*string = nullptr;
    FontStyle OptionFields::*fontStyle = nullptr;
    ie::ResampleFilter OptionFields::*resampleFilter = nullptr;
    /// Integers outside this range keep their default: a damaged or hand-edited value must not
    /// reach code that indexes lists with it.
    int min = INT_MIN;
    int max = INT_MAX;
};

/// The 122 values in the order they are written.
const std::vector<SettingDef>& settingsSchema();

/// The store the program uses: an INI file under the user's configuration folder.
std::unique_ptr<QSettings> openSettingsStore();

/// True when the store holds any value (false on a first run).
bool settingsKeyExists(QSettings& store);

/// Reads every stored value into `fields`; absent values keep what `fields` holds (the
/// defaults). A value of the wrong type stops the read there: earlier values are kept, later
/// ones keep their defaults, and `stoppedAt` (when given) names the value. Returns false on a
/// first run, when nothing changes.
bool LoadSettingsFromRegistry(QSettings& store, OptionFields& fields, QString* stoppedAt = nullptr);

/// Writes every value of the schema in order. Errors are swallowed. A plain-text "APIKey" left
/// by older versions is removed: the key lives in the AI client's own key store.
void SaveSettingsInRegistry(QSettings& store, const OptionFields& fields);

/// "101" style text of a font style, and back (missing characters count as "0").
QString fontStyleToText(const FontStyle& style);
FontStyle fontStyleFromText(const QString& text);

} // namespace vst::app
