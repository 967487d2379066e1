// In which order the strip asks for thumbnails: what is on screen first, then outwards.
#pragma once

#include <vector>

namespace vst::dialogs {

/// Rows of a strip of `count` items to make thumbnails for, at most `limit`: the visible rows
/// `first` to `last` from the left, then alternately the next row to the right and to the left
/// of them, so what scrolling brings in next is ready soonest.
std::vector<int> thumbnailRequestOrder(int count, int first, int last, int limit);

} // namespace vst::dialogs
