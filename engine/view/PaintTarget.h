// The current image layer of a view as a paint tool sees it: its bitmap and the mapping to it.
#pragma once

#include "imaging/Bitmap.h"
#include "layers/Guid.h"

#include <QPointF>
#include <QRectF>

namespace ie {

class Document;
class ImageLayer;

/// Where pointer positions land in the current layer's bitmap. Null when the current layer is
/// not a visible image layer, which paint tools leave alone.
class PaintTarget {
public:
    static PaintTarget current(Document& doc);

    explicit operator bool() const { return m_layer != nullptr; }
    ImageLayer& layer() const { return *m_layer; }
    Bitmap& bitmap() const;
    Guid layerId() const;
    /// Canvas point to bitmap pixels (sub-pixel), and a bitmap rectangle back to the canvas.
    QPointF toBitmap(QPointF canvas) const;
    QRectF toCanvas(const Rect& bitmapRect) const;
    /// Bitmap pixels per canvas pixel, across.
    double scaleX() const { return m_sx; }

private:
    ImageLayer* m_layer = nullptr;
    double m_sx = 1, m_sy = 1;
};

} // namespace ie
