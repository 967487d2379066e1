/*
 * Orders strip rows for thumbnail requests: the visible range, clamped to the strip, comes first,
 * then rows alternately right and left of it, stopping once `limit` rows are listed.
 */
#include "dialogs/ThumbnailPriority.h"

#include <algorithm>

namespace vst::dialogs {

std::vector<int> thumbnailRequestOrder(int count, int first, int last, int limit) {
    std::vector<int> rows;
    if (count <= 0 || limit <= 0) return rows;
    first = std::clamp(first, 0, count - 1);
    last = std::clamp(last, first, count - 1);
    const auto add = [&](int row) {
        if (int(rows.size()) < limit) rows.push_back(row);
    };
    for (int row = first; row <= last; ++row)
        add(row);
    // Example: count 6 with rows 2 to 3 visible gives 2, 3, then 4, 1, then 5, 0.
    for (int right = last + 1, left = first - 1; right < count || left >= 0; ++right, --left) {
        if (right < count) add(right);
        if (left >= 0) add(left);
    }
    return rows;
}

} // namespace vst::dialogs
