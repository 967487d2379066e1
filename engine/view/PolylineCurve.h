// Turning a polyline point into a curve: the corner becomes a smooth bend through a chosen point.
#pragma once

#include <QPointF>
#include <vector>

namespace ie {

/// The points with point `i` replaced by a curve from its previous to its next point that passes
/// through `through` (a quadratic Bezier, sampled finely enough to look smooth). A closed
/// polyline wraps around; the end points of an open one have no curve to make and just move to
/// `through`.
std::vector<QPointF> curvePoint(
    const std::vector<QPointF>& points, std::size_t i, QPointF through, bool closed);

} // namespace ie
