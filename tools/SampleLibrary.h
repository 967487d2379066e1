// The graphic library: category folders of sample images and one-variant projects, placing
// samples into a variant's layers and saving a variant as a sample.
#pragma once

#include "layers/LayerStack.h"

#include <QImage>
#include <QString>
#include <QStringList>

namespace vst::tools {

/// The categories: the direct sub-folders of `library`, in the order of the folder listing.
QStringList sampleCategoryNames(const QString& library);

/// The sample files of a category folder (files only), in natural name order.
QStringList sampleFiles(const QString& categoryFolder);

/// The file a sample saved from a variant gets: the category folder, the name and ".vstl".
QString sampleProjectPath(const QString& categoryFolder, const QString& name);

/// Adds one sample on top of `layers`: an image file as one image layer in the background's
/// pixel format; a ".vstl" sample as its layers without its own background, unlocked, with
/// its layer groups moved above the highest group below them so they never join the
/// project's. Throws when the file can't be read; `layers` is then left as it was.
void placeSample(ie::LayerStack& layers, const QString& file);

/// Writes `layers` as a one-variant sample project, atomically. Throws ie::Error.
void saveSample(const QString& path, const ie::LayerStack& layers, const QString& description);

/// Why a category command refused a name (empty when it is accepted).
enum class LibraryNameCheck { Accepted, Empty, InvalidCharacters, Taken };
/// Checks a category name typed for `library`; `current` is the category being renamed.
LibraryNameCheck checkCategoryName(
    const QString& library, const QString& name, const QString& current = {});

/// The folder of category `name`, when it lies directly inside `library`; empty otherwise
/// (a name with a separator or "..", or one that is not a folder there).
QString categoryFolder(const QString& library, const QString& name);

/// Creates, renames and removes categories; each acts only on a folder directly inside
/// `library` and returns false when the name is refused or the file system fails.
bool addCategory(const QString& library, const QString& name);
bool renameCategory(const QString& library, const QString& from, const QString& to);
bool removeCategory(const QString& library, const QString& name);

/// Renames a sample file in place, keeping its folder and extension; false when the new name
/// is refused (empty, an invalid character, "." or "..", taken) or the rename fails.
bool renameSample(const QString& path, const QString& newName);

/// The thumbnail of a sample fitted into `side` x `side` (small ones stretched): a project's from
/// the thumbnail its stream carries (read from offset 0, without its layers), an image file's
/// reduced. Null when the file can't be read. Safe on any thread.
QImage sampleThumbnail(const QString& path, int side);

} // namespace vst::tools
