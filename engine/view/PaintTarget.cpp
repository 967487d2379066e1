/*
 * Picks the document's current layer when it is a visible image layer with a non-null bitmap, and
 * records how many bitmap pixels span one canvas pixel on each axis. toBitmap and toCanvas map
 * between the two spaces using the layer's x/y offset and those factors.
 */
#include "view/PaintTarget.h"

#include "document/Document.h"
#include "layers/ImageLayer.h"

namespace ie {

PaintTarget PaintTarget::current(Document& doc) {
    PaintTarget t;
    auto* img = dynamic_cast<ImageLayer*>(doc.layers().current());
    // Otherwise the target stays null (no layer), and paint tools skip it.
    if (!img || !img->visible || img->bitmap.isNull()) return t;
    t.m_layer = img;
    // The same factors as the layer's stretch of its bitmap over its box.
    t.m_sx = img->width > 0 ? img->bitmap.width() / img->width : 1;
    t.m_sy = img->height > 0 ? img->bitmap.height() / img->height : 1;
    return t;
}

Bitmap& PaintTarget::bitmap() const {
    return m_layer->bitmap;
}

Guid PaintTarget::layerId() const {
    return m_layer->id;
}

QPointF PaintTarget::toBitmap(QPointF canvas) const {
    return { (canvas.x() - m_layer->x) * m_sx, (canvas.y() - m_layer->y) * m_sy };
}

QRectF PaintTarget::toCanvas(const Rect& r) const {
    return { m_layer->x + r.x / m_sx, m_layer->y + r.y / m_sy, r.w / m_sx, r.h / m_sy };
}

} // namespace ie
