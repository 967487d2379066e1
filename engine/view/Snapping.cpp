/*
 * Collects the vertical and horizontal lines that moving layers can snap to, and finds the
 * shortest shift that puts one of a moving layer's edges on one of those lines.
 */
#include "view/Snapping.h"

#include "view/LayerGeometry.h"

#include <algorithm>
#include <cmath>

namespace ie {

SnapTargets snapTargets(const LayerStack& stack, const std::vector<int>& moving) {
    SnapTargets t;
    const double w = stack.canvasWidth(), h = stack.canvasHeight();
    t.xs = { 0, w / 2, w };
    t.ys = { 0, h / 2, h };
    // The loop starts at index 1, skipping layer 0. Each visible layer that is not being moved
    // adds its two edges and its centre on each axis.
    for (int i = 1; i < stack.count(); ++i) {
        const Layer& l = stack.layer(i);
        if (!l.visible || std::find(moving.begin(), moving.end(), i) != moving.end()) continue;
        const QRectF b = layerBounds(l);
        t.xs.insert(t.xs.end(), { b.left(), b.center().x(), b.right() });
        t.ys.insert(t.ys.end(), { b.top(), b.center().y(), b.bottom() });
    }
    return t;
}

double snapShift(
    const std::vector<double>& edges, const std::vector<double>& targets, double reach) {
    // best starts beyond reach, so a result of 0 means nothing was in reach. For example, edges
    // {10, 50} and targets {0, 48} give a closest gap of 48 - 50, and a reach of 5 returns -2; a
    // reach of 1 returns 0.
    double best = reach + 1, shift = 0;
    for (double e : edges)
        for (double t : targets)
            if (std::abs(t - e) < best) {
                best = std::abs(t - e);
                shift = t - e;
            }
    return best <= reach ? shift : 0;
}

} // namespace ie
