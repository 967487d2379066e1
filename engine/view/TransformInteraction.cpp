/*
 * Lets the user bend an area of the canvas through grips on its border. m_area and the grip count
 * fix where the grips rest. A press either picks a grip (m_drag holds its index) or starts a new
 * area (m_drag is -2). Moves then update that grip or the area until the release sets m_drag back
 * to -1. Enter turns the border into a full grid with gridFromBorder, hands it to onApply and
 * rests the grips again, while Esc only rests them; every change repaints the viewport and calls
 * onChanged.
 */
#include "view/TransformInteraction.h"

#include "view/Grips.h"
#include "view/ImageView.h"

#include <QKeyEvent>
#include <QPainter>
#include <cmath>

namespace ie {

// Reads the clockwise border as four edges: with n = 3 (8 points) top is 0,1,2, right 2,3,4,
// bottom from its left end 6,5,4, and left from the top 0,7,6, so neighbouring edges share their
// corners. Needs n of at least 2 and exactly 4 (n - 1) points.
std::vector<QPointF> gridFromBorder(const std::vector<QPointF>& border, int n) {
    const int count = 4 * (n - 1);
    const auto top = [&](int i) { return border[std::size_t(i)]; };
    const auto right = [&](int j) { return border[std::size_t(n - 1 + j)]; };
    const auto bottom = [&](int i) { return border[std::size_t(2 * (n - 1) + (n - 1 - i))]; };
    // left(0) is the top-left corner, border[0]; count - 0 would be one past the end.
    const auto left = [&](int j) { return j == 0 ? border[0] : border[std::size_t(count - j)]; };
    const QPointF tl = top(0), tr = top(n - 1), br = bottom(n - 1), bl = bottom(0);
    std::vector<QPointF> grid;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            // Each point is the vertical plus the horizontal blend of opposite edges, minus the
            // bilinear blend of the four corners. At u or v of 0 or 1 this returns the border
            // point itself, and an unmoved rectangular border gives the evenly spaced grid.
            const double u = double(i) / (n - 1), v = double(j) / (n - 1);
            grid.push_back((1 - v) * top(i) + v * bottom(i) + (1 - u) * left(j) + u * right(j)
                - ((1 - u) * (1 - v) * tl + u * (1 - v) * tr + (1 - u) * v * bl + u * v * br));
        }
    return grid;
}

void TransformInteraction::setGripCount(int count) {
    // Up to 6 grips gives side 2 (4 grips), up to 10 gives 3 (8 grips), and anything larger gives
    // 4 (12 grips); zero or negative counts also get 4 grips.
    const int n = count <= 6 ? 2 : count <= 10 ? 3 : 4;
    // The resize must come first: restingBorder reads side() from the current size of m_border, so
    // it would otherwise rebuild the old count.
    m_border.assign(std::size_t(4 * (n - 1)), {});
    m_border = restingBorder();
}

void TransformInteraction::setArea(const QRectF& area) {
    // Normalized so that a drag up or to the left still puts grip 0 on the top-left corner.
    m_area = area.normalized();
    m_border = restingBorder();
}

// Places points evenly along m_area in the order gridFromBorder expects: top row left to right,
// right column down, bottom row right to left, left column up, with each corner listed once.
std::vector<QPointF> TransformInteraction::restingBorder() const {
    const int n = side();
    std::vector<QPointF> out;
    const auto at = [&](int i, int j) {
        return QPointF(m_area.left() + m_area.width() * i / (n - 1),
            m_area.top() + m_area.height() * j / (n - 1));
    };
    for (int i = 0; i < n; ++i)
        out.push_back(at(i, 0));
    for (int j = 1; j < n; ++j)
        out.push_back(at(n - 1, j));
    for (int i = n - 2; i >= 0; --i)
        out.push_back(at(i, n - 1));
    for (int j = n - 2; j >= 1; --j)
        out.push_back(at(0, j));
    return out;
}

bool TransformInteraction::moved() const {
    // Exact comparison: a grip set off its resting point by even a fraction of a pixel counts as
    // moved.
    return m_border != restingBorder();
}

void TransformInteraction::cancel(ImageView& view) {
    m_border = restingBorder();
    m_drag = -1;
    view.viewport()->update();
    if (onChanged) onChanged();
}

bool TransformInteraction::apply(ImageView& view) {
    // An area of zero width or height, as left by a click outside the grips, never warps.
    if (!moved() || m_area.isEmpty()) return false;
    // The grid and a copy of the area are taken before the grips rest again, because resting them
    // drops the moved positions.
    const std::vector<QPointF> grid = gridFromBorder(m_border, side());
    const QRectF area = m_area;
    m_border = restingBorder();
    if (onApply) onApply(area, side(), grid);
    view.viewport()->update();
    if (onChanged) onChanged();
    return true;
}

int TransformInteraction::gripAtViewport(const ImageView& view, QPointF pos) const {
    for (std::size_t i = 0; i < m_border.size(); ++i) {
        const QPointF d = view.toViewport(m_border[i]) - pos;
        // The hit area is a square reaching kGripSize + 2 viewport pixels each way; where grips
        // overlap, the lowest index wins.
        if (std::abs(d.x()) <= kGripSize + 2 && std::abs(d.y()) <= kGripSize + 2) return int(i);
    }
    return -1;
}

bool TransformInteraction::mousePress(ImageView& view, const ToolEvent& event) {
    if (event.button != Qt::LeftButton) return false;
    m_drag = gripAtViewport(view, event.viewport);
    if (m_drag < 0) {
        // Outside the grips: a new area is drawn.
        m_drag = -2;
        m_start = event.canvas;
        // The zero-size area at the press puts every grip on that point until the next move.
        setArea(QRectF(m_start, m_start));
    }
    return true;
}

bool TransformInteraction::mouseMove(ImageView& view, const ToolEvent& event) {
    // With no press in progress, the move is left to others.
    if (m_drag == -1) return false;
    // Redrawing the area rests the grips on each move. A grip drag follows the pointer in canvas
    // pixels with no limit.
    if (m_drag == -2)
        setArea(QRectF(m_start, event.canvas));
    else
        m_border[std::size_t(m_drag)] = event.canvas;
    view.viewport()->update();
    if (onChanged) onChanged();
    return true;
}

bool TransformInteraction::mouseRelease(ImageView& view, const ToolEvent& event) {
    // Ends the drag only; the area and the grips stay for Enter or Esc.
    if (m_drag == -1 || event.button != Qt::LeftButton) return false;
    m_drag = -1;
    view.viewport()->update();
    if (onChanged) onChanged();
    return true;
}

bool TransformInteraction::keyPress(ImageView& view, QKeyEvent& event) {
    // Enter is consumed only when apply warps, so an Enter with nothing moved passes on.
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) return apply(view);
    if (event.key() == Qt::Key_Escape) {
        cancel(view);
        return true;
    }
    return false;
}

void TransformInteraction::paintOverlay(ImageView& view, QPainter& painter) {
    if (m_area.isEmpty()) return;
    const int n = side();
    const std::vector<QPointF> grid = gridFromBorder(m_border, n);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(255, 255, 255, 180), 1));
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            // The grid runs row by row, so j * n + i is row j, column i; each point draws the line
            // to its right and the one below.
            const QPointF p = view.toViewport(grid[std::size_t(j * n + i)]);
            if (i + 1 < n) painter.drawLine(p, view.toViewport(grid[std::size_t(j * n + i + 1)]));
            if (j + 1 < n) painter.drawLine(p, view.toViewport(grid[std::size_t((j + 1) * n + i)]));
        }
    for (const QPointF& g : m_border)
        paintGrip(painter, view.toViewport(g), GripShape::Circle);
}

QCursor TransformInteraction::cursor(const ImageView& view, QPointF pos) const {
    return QCursor(gripAtViewport(view, pos) >= 0 ? Qt::SizeAllCursor : Qt::CrossCursor);
}

} // namespace ie
