/*
 * Makes a same-sized bitmap with matching format, palette and resolution, copying only its alpha
 * plane, width bytes per row.
 */
#include "proc/FreshBitmap.h"

#include <cstring>

namespace ie::proc {

Bitmap freshColorLike(const Bitmap& like) {
    Bitmap out(like.width(), like.height(), like.pixelFormat());
    out.setPalette(like.palette());
    out.setDpi(like.dpiX(), like.dpiY());
    if (like.hasAlphaPlane()) {
        out.addAlphaPlane();
        for (int y = 0; y < like.height(); ++y)
            std::memcpy(out.mutableAlphaLine(y), like.alphaLine(y), std::size_t(like.width()));
    }
    return out;
}

} // namespace ie::proc
