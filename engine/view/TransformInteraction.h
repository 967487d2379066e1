// The warp and perspective tool on a view: an area of the current layer with grips on its border
// that bend it (4 grips: perspective; 8 or 12: warp).
#pragma once

#include "view/Interaction.h"

#include <QPolygonF>
#include <QRect>
#include <functional>
#include <vector>

namespace ie {

/// The full grid of `side` x `side` points whose border is `border` (clockwise from the top-left,
/// 4 (side - 1) points), the inner points blended from the border (a Coons patch).
std::vector<QPointF> gridFromBorder(const std::vector<QPointF>& border, int side);

/// Grips along the border of an area; dragging on the image outside it selects a new area. Enter
/// asks for the warp (onApply), Esc puts the grips back. Works in canvas pixels; the owner maps
/// them to the layer.
class TransformInteraction : public Interaction {
public:
    QString name() const override { return QStringLiteral("transform"); }

    /// 4, 8 or 12 grips (other values take the nearest of them).
    void setGripCount(int count);
    int gripCount() const { return int(m_border.size()); }
    /// The area to bend, canvas pixels; the grips go back to its border.
    void setArea(const QRectF& area);
    QRectF area() const { return m_area; }
    /// The grips, clockwise from the top-left corner.
    const std::vector<QPointF>& grips() const { return m_border; }
    void setGrip(int i, QPointF p) { m_border[std::size_t(i)] = p; }
    /// Points per side of the grid the grips stand for (2, 3 or 4).
    int side() const { return int(m_border.size()) / 4 + 1; }
    bool moved() const;

    /// Puts the grips back on the area's border (Esc).
    void cancel(ImageView& view);
    /// Asks for the warp (Enter); false when no grip moved.
    bool apply(ImageView& view);

    std::function<void()> onChanged;
    /// The area and the full grid of side() x side() moved points, row by row.
    std::function<void(const QRectF&, int side, const std::vector<QPointF>&)> onApply;

    bool mousePress(ImageView& view, const ToolEvent& event) override;
    bool mouseMove(ImageView& view, const ToolEvent& event) override;
    bool mouseRelease(ImageView& view, const ToolEvent& event) override;
    bool keyPress(ImageView& view, QKeyEvent& event) override;
    void paintOverlay(ImageView& view, QPainter& painter) override;
    QCursor cursor(const ImageView& view, QPointF pos) const override;

private:
    std::vector<QPointF> restingBorder() const;
    int gripAtViewport(const ImageView& view, QPointF pos) const;

    QRectF m_area;
    std::vector<QPointF> m_border = std::vector<QPointF>(4);
    int m_drag = -1; // grip index, or -2 while a new area is drawn
    QPointF m_start;
};

} // namespace ie
