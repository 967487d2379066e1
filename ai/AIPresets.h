// AI preset categories: one text file per category in the samples folder's "ai_presets", one
// recolouring instruction per line; the category name is what the service must find.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace vst::ai {

/// One category file read for the menu.
struct AIPresetCategory {
    QString name;
    QStringList presets; ///< the lines that are not blank, exactly as written
};

/// The category names of `folder` ("*.txt" files, directories skipped) in the file system's
/// order; empty files included.
QStringList aiPresetCategoryNames(const QString& folder);

/// The categories with at least one line, for the menu; an absent folder gives none.
std::vector<AIPresetCategory> loadAIPresetCategories(const QString& folder);

/// The file of category `name` in `folder`.
QString aiPresetFile(const QString& folder, const QString& name);

/// The lines of a category file (a byte-order mark chooses the encoding, else UTF-8).
QStringList readAIPresetLines(const QString& path);
/// The text as typed, lines joined by CR LF without one after the last, written atomically.
/// Throws std::runtime_error when it cannot be written.
void writeAIPresetText(const QString& path, const QString& text);

/// What a new or changed category name comes to.
enum class AIPresetNameCheck { Accepted, Blank, ForbiddenCharacter, Taken };
/// Checks `name` for a category in `folder`; `oldName` is the category being renamed (empty
/// when adding).
AIPresetNameCheck checkAIPresetName(
    const QString& folder, const QString& name, const QString& oldName = {});

} // namespace vst::ai
