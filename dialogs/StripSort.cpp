/*
 * Supplies the sort box captions and sorts the strip's folder entries by one key with a stable
 * sort, falling back to the natural order of the names.
 */
#include "dialogs/StripSort.h"

#include "dialogs/NaturalOrder.h"

#include <QFileInfo>
#include <algorithm>

namespace vst::dialogs {

const char* stripSortCaption(StripSortBy order) {
    static const char* const kCaptions[kStripSortCount] = { "None", "File Name", "File Extension",
        "File Size", "Date of Creation", "Date of Modification" };
    // An out-of-range order is clamped to the nearest caption instead of reading past the table.
    return kCaptions[std::clamp(int(order), 0, kStripSortCount - 1)];
}

namespace {

/// Compares by the order's key only: 0 when the key does not decide.
int keyCompare(
    const FolderEntry& a, const FolderEntry& b, StripSortBy order, const NaturalOrder& natural) {
    // Three-way result from operator< alone: -1, 1, or 0 when neither is less.
    const auto threeWay = [](const auto& x, const auto& y) { return x < y ? -1 : (y < x ? 1 : 0); };
    switch (order) {
    case iesbFileExtension:
        return natural.compare(QFileInfo(a.name).suffix(), QFileInfo(b.name).suffix());
    case iesbFileSize:
        return threeWay(a.size, b.size);
    case iesbCreateDate:
        return threeWay(a.created, b.created);
    case iesbEditDate:
        return threeWay(a.modified, b.modified);
    // None and File Name have no key of their own: they tie here and so sort by name.
    default:
        return 0;
    }
}

} // namespace

void sortEntries(std::vector<FolderEntry>& entries, StripSortBy order) {
    const NaturalOrder natural;
    std::stable_sort(
        entries.begin(), entries.end(), [&](const FolderEntry& a, const FolderEntry& b) {
            const int byKey = keyCompare(a, b, order, natural);
            return byKey != 0 ? byKey < 0 : natural.compare(a.name, b.name) < 0;
        });
}

} // namespace vst::dialogs
