// The sort entries of the browser's thumbnail strip.
#pragma once

#include "dialogs/FolderEntry.h"

#include <vector>

namespace vst::dialogs {

/// The strip's sort order, in the order of the sort box's entries.
enum StripSortBy {
    iesbNone = 0, ///< no chosen key: the natural order of the names, as a file manager shows them
    iesbFilename,
    iesbFileExtension,
    iesbFileSize,
    iesbCreateDate,
    iesbEditDate,
};

inline constexpr int kStripSortCount = 6;

/// The sort box's entries, English (translated when shown).
const char* stripSortCaption(StripSortBy order);

/// Sorts `entries` stably by `order`; ties (same size, date or extension) fall back to the
/// natural order of the names, so the strip never looks shuffled. "None" orders by name too:
/// directory listings come in no useful order on this platform.
void sortEntries(std::vector<FolderEntry>& entries, StripSortBy order);

} // namespace vst::dialogs
