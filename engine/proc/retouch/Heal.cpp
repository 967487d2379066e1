/*
 * Heals painted dabs. The union of their clipped rectangles is the hole, and a crop with a margin
 * around it is inpainted against a mask of the dabs. Only the hole's box is copied back, and heal
 * returns that box.
 */
#include "proc/retouch/Heal.h"

#include "imaging/BitmapOps.h"

#include <algorithm>
#include <cmath>

namespace ie::proc {

Rect healedRect(const std::vector<Dab>& dabs, const Rect& bounds) {
    Rect box;
    for (const Dab& d : dabs) {
        const Rect r = d.rect().intersected(bounds);
        if (r.isEmpty()) continue;
        if (box.isEmpty()) {
            box = r;
            continue;
        }
        // Grows the box to cover both: (0, 0, 4, 4) and (2, 6, 4, 2) give (0, 0, 6, 8).
        const int x1 = std::max(box.right(), r.right()), y1 = std::max(box.bottom(), r.bottom());
        box.x = std::min(box.x, r.x);
        box.y = std::min(box.y, r.y);
        box.w = x1 - box.x;
        box.h = y1 - box.y;
    }
    return box;
}

Rect heal(Bitmap& image, const std::vector<Dab>& dabs, double range, InpaintMethod method) {
    const Rect holes = healedRect(dabs, image.rect());
    if (holes.isEmpty()) return {};
    // Enough surroundings for the range the filling looks at, and for its gradients.
    const int margin = int(std::ceil(std::max(range, 1.0))) * 2 + 4;
    const Rect work
        = Rect { holes.x - margin, holes.y - margin, holes.w + 2 * margin, holes.h + 2 * margin }
              .intersected(image.rect());
    Bitmap part = crop(image, work);
    Bitmap mask(work.w, work.h, PixelFormat::Gray8);
    mask.fill({ 0, 0, 0, 255 });
    for (const Dab& d : dabs) {
        const Rect r = d.rect().intersected(work);
        if (r.isEmpty()) continue;
        const std::vector<std::uint8_t> s = dabStrength(d, r);
        for (int y = 0; y < r.h; ++y) {
            std::uint8_t* m = mask.mutableScanline(r.y - work.y + y) + (r.x - work.x);
            for (int x = 0; x < r.w; ++x)
                m[x] = std::max(m[x], s[std::size_t(y) * r.w + x] ? std::uint8_t(255) : m[x]);
        }
    }
    inpaint(part, mask, range, method);
    copyRect(
        part, { holes.x - work.x, holes.y - work.y, holes.w, holes.h }, image, holes.x, holes.y);
    return holes;
}

} // namespace ie::proc
