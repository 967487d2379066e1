#include "view/PolylineCurve.h"

#include <QLineF>
#include <algorithm>
#include <cmath>

namespace ie {

namespace {

constexpr double kSampleSpacing = 6; // canvas pixels between samples of the curve
constexpr int kMinSegments = 8, kMaxSegments = 64;

} // namespace

std::vector<QPointF> curvePoint(
    const std::vector<QPointF>& points, std::size_t i, QPointF through, bool closed) {
    std::vector<QPointF> out = points;
    if (i >= points.size()) return out;
    const std::size_t n = points.size();
    const bool inner = i > 0 && i + 1 < n;
    if (!inner && !(closed && n >= 3)) {
        out[i] = through;
        return out;
    }
    const QPointF a = points[(i + n - 1) % n], b = points[(i + 1) % n];
    // The control point that puts the curve's middle (t = 1/2) on `through`.
    const QPointF c = 2 * through - (a + b) / 2;
    const double length = QLineF(a, through).length() + QLineF(through, b).length();
    int segments
        = std::clamp(int(std::lround(length / kSampleSpacing)), kMinSegments, kMaxSegments);
    segments += segments % 2; // even, so one sample falls exactly on `through`
    std::vector<QPointF> bend;
    for (int k = 1; k < segments; ++k) {
        const double t = double(k) / segments, u = 1 - t;
        bend.push_back(u * u * a + 2 * u * t * c + t * t * b);
    }
    out.erase(out.begin() + std::ptrdiff_t(i));
    out.insert(out.begin() + std::ptrdiff_t(i), bend.begin(), bend.end());
    return out;
}

} // namespace ie
