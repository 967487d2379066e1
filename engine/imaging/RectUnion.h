// The smallest rectangle holding two others, for growing the changed area of a stroke.
#pragma once

#include "imaging/Bitmap.h"

#include <algorithm>

namespace ie {

/// The bounding rectangle of `a` and `b`; an empty side gives the other.
inline Rect united(Rect a, const Rect& b) {
    if (a.isEmpty()) return b;
    if (b.isEmpty()) return a;
    const int x1 = std::max(a.right(), b.right()), y1 = std::max(a.bottom(), b.bottom());
    a.x = std::min(a.x, b.x);
    a.y = std::min(a.y, b.y);
    return { a.x, a.y, x1 - a.x, y1 - a.y };
}

} // namespace ie
