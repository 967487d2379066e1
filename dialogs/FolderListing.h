// Lists the files of one folder for the thumbnail strip.
#pragma once

#include "dialogs/FileTypeFilter.h"
#include "dialogs/FolderEntry.h"

#include <vector>

namespace vst::dialogs {

/// The files of `folder` the filter accepts, in the order the file system gives them; folders,
/// hidden files and video files are left out. Empty when the folder can't be read.
std::vector<FolderEntry> listFolder(const QString& folder, const FileTypeFilterEntry& filter);

} // namespace vst::dialogs
