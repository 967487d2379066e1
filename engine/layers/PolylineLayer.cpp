/*
 * Draws a polyline layer whose points are fractions of its box, working in box-local pixels, and
 * compares its polyline properties with another layer's. paint insets the points by half the
 * border so the stroke stays inside the box. It fills only closed, non-guide polylines of three or
 * more points, then strokes over them.
 */
#include "layers/PolylineLayer.h"

#include "layers/PaintStyle.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace ie {

// points.at throws for an index past the end; for example (0.5, 0.25) in a 200 by 100 box at (10,
// 20) gives (110, 45).
PointF PolylineLayer::canvasPoint(std::size_t i) const {
    const PointF& p = points.at(i);
    return { x + p.x * width, y + p.y * height };
}

void PolylineLayer::paint(QPainter& painter) const {
    if (points.empty()) return;
    // Only a drawn border insets the points: a 6-pixel border insets by 3, so in a 100-pixel-wide
    // box x runs from 3 to 97.
    const double inset = isColor(borderColor) ? std::max(0, borderWidth) / 2.0 : 0.0;
    const double w = std::max(0.0, width - 2 * inset), h = std::max(0.0, height - 2 * inset);
    QPainterPath path;
    path.moveTo(inset + points[0].x * w, inset + points[0].y * h);
    for (std::size_t i = 1; i < points.size(); ++i)
        path.lineTo(inset + points[i].x * w, inset + points[i].y * h);
    if (closed) path.closeSubpath();
    const int fillAlpha = static_cast<int>(std::lround(std::clamp(fillOpacity, 0.0, 1.0) * 255));
    // The fill is painted before the stroke so the outline lies on top of it.
    if (closed && !isPath && fillAlpha > 0 && points.size() > 2) {
        const QRectF box(inset, inset, w, h);
        painter.fillPath(
            path, makeFill(box, fillColor, fillColor2, fillGradient, fillAlpha, fillAlpha));
    }
    painter.strokePath(path, makePen(borderColor, borderWidth, lineStyle, Qt::RoundJoin));
}

bool PolylineLayer::sameKindLook(const VectorLayer& drawn) const {
    // Only the PolylineProperties parts are compared, and drawn is cast to PolylineLayer, so it
    // must be one.
    return static_cast<const PolylineProperties&>(*this)
        == static_cast<const PolylineProperties&>(static_cast<const PolylineLayer&>(drawn));
}

} // namespace ie
