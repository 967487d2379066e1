// The three preset files of the samples folder: UTF-8 lines read and written whole, and the
// preset list made of the names file and the data file side by side.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace vst::adjust {

inline constexpr const char* kPresetsDataFile = "presetsdata.dat";
inline constexpr const char* kPresetsNamesFile = "presetsnames.dat";
inline constexpr const char* kSelectedPresetsFile = "selectedpresets.dat";

/// The lines of a preset file: UTF-8 with or without a byte-order mark; CR LF, LF or CR ends a
/// line. None when the file does not exist; throws ie::Error when it exists but cannot be read.
std::optional<QStringList> readPresetLines(const QString& path);

/// Rewrites the file whole: a byte-order mark, then each line followed by CR LF. Creates the
/// file's folder (one level) when missing. Throws ie::Error, leaving the old file whole, when it
/// cannot be written.
void writePresetLines(const QString& path, const QStringList& lines);

/// A preset: a name and the text form of one image effect.
struct Preset {
    QString name;
    QString effectText;
    friend bool operator==(const Preset&, const Preset&) = default;
};

/// The presets of a samples folder, in file order.
struct PresetList {
    std::vector<Preset> presets;
    /// The names file and the data file had different lengths; the shorter count was kept.
    bool lengthsDiffer = false;

    QStringList names() const;
    /// Position of the first preset named `name` ignoring letter case; -1 when none.
    int indexOfName(const QString& name) const;
};

/// Reads the names and data files of `folder` (a missing file reads as empty).
PresetList loadPresets(const QString& folder);

/// Rewrites both files of `folder` from `presets`, so they always have the same length.
void savePresets(const QString& folder, const std::vector<Preset>& presets);

/// The ticked names of the selection dialog (empty when the file is missing).
QStringList loadSelectedPresetNames(const QString& folder);
void saveSelectedPresetNames(const QString& folder, const QStringList& names);

} // namespace vst::adjust
