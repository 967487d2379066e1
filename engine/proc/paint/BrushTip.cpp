/*
 * Renders a tip once. Each pixel of the rotated tip's bounding box is turned back into the
 * unrotated frame, and its inward distance to the outline becomes coverage through a linear
 * feather ramp. Image and gradient fills also store a colour per pixel. Image tips sample the
 * image by nearest pixel and scale coverage by its alpha.
 */
#include "proc/paint/BrushTip.h"

#include "proc/paint/GradientFill.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ie::proc {

namespace {

// Distance (pixels) from point (u, v) to the tip's edge, inwards positive; (u, v) is relative
// to the centre of an unrotated w x h tip.
double insideDistance(BrushShape shape, double w, double h, double u, double v) {
    const double rx = w / 2, ry = h / 2;
    switch (shape) {
    case BrushShape::Rectangle:
    case BrushShape::Default:
        return std::min(rx - std::fabs(u), ry - std::fabs(v));
    case BrushShape::RoundRect: {
        // Corners of a fifth of the size, as the textured tip's mask draws them.
        const double cx = w / 10, cy = h / 10;
        const double du = std::fabs(u) - (rx - cx), dv = std::fabs(v) - (ry - cy);
        // Outside the corner squares the straight sides decide; inside one, the distance comes
        // from an elliptical corner with radii w / 10 and h / 10.
        if (du <= 0 || dv <= 0) return std::min(rx - std::fabs(u), ry - std::fabs(v));
        const double nu = du / std::max(cx, 0.5), nv = dv / std::max(cy, 0.5);
        return (1 - std::sqrt(nu * nu + nv * nv)) * std::min(cx, cy);
    }
    case BrushShape::Circle:
    default: {
        // A normalised-radius estimate of the distance, exact on the axes of a circle: u = 5, v =
        // 0 on a 20 x 20 tip gives 0.5 * 10 = 5. The 0.5 floor avoids dividing by zero for tips
        // under a pixel.
        const double nu = u / std::max(rx, 0.5), nv = v / std::max(ry, 0.5);
        return (1 - std::sqrt(nu * nu + nv * nv)) * std::min(rx, ry);
    }
    }
}

Rgba lerp(Rgba a, Rgba b, double t) {
    const auto mix = [t](int x, int y) { return std::uint8_t(std::lround(x + (y - x) * t)); };
    return { mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a) };
}

} // namespace

BrushTip makeBrushTip(const BrushSettings& brush) {
    const int w = brush.tipWidth(), h = brush.tipHeight();
    const bool spray = brush.fill == BrushFill::Spray;
    const double angle = spray ? 0 : brush.rotate * std::numbers::pi / 180;
    const double c = std::cos(angle), s = std::sin(angle);
    BrushTip tip;
    // The rotated tip's bounding box.
    tip.width = std::max(1, int(std::ceil(std::fabs(w * c) + std::fabs(h * s) - 1e-9)));
    tip.height = std::max(1, int(std::ceil(std::fabs(w * s) + std::fabs(h * c) - 1e-9)));
    tip.coverage.resize(std::size_t(tip.width) * tip.height);
    const bool imageTip = brush.fill == BrushFill::Image && !brush.image.isNull();
    const bool gradient = brush.fill == BrushFill::Gradient;
    if (imageTip || gradient) tip.colors.resize(tip.coverage.size());
    // Spray tips and default tips without an image become circles. An image tip with the default
    // shape keeps its whole box, which insideDistance treats as a rectangle.
    const BrushShape shape = spray || (brush.shape == BrushShape::Default && !imageTip)
        ? BrushShape::Circle
        : brush.shape;
    const double feather = std::max(0, brush.feathering);
    const Rect box { 0, 0, w, h };
    for (int y = 0; y < tip.height; ++y)
        for (int x = 0; x < tip.width; ++x) {
            // Back into the unrotated tip's frame (counter-clockwise on screen).
            const double dx = x + 0.5 - tip.width / 2.0, dy = y + 0.5 - tip.height / 2.0;
            const double u = dx * c - dy * s, v = dx * s + dy * c;
            const double inside = insideDistance(shape, w, h, u, v);
            // Example: feathering 4 and 2 pixels inside give 0.5, stored as 128; with no
            // feathering the edge is hard.
            double cov = feather > 0 ? inside / feather : (inside > 0 ? 1 : 0);
            cov = std::clamp(cov, 0.0, 1.0);
            const std::size_t i = std::size_t(y) * tip.width + x;
            const double tx = u + w / 2.0, ty = v + h / 2.0; // tip pixel position
            if (imageTip && cov > 0) {
                const int ix
                    = std::clamp(int(tx * brush.image.width() / w), 0, brush.image.width() - 1);
                const int iy
                    = std::clamp(int(ty * brush.image.height() / h), 0, brush.image.height() - 1);
                tip.colors[i] = brush.image.pixel(ix, iy);
                cov *= tip.colors[i].a / 255.0;
            } else if (gradient) {
                tip.colors[i] = lerp(brush.color, brush.color2,
                    std::clamp(gradientPosition(brush.gradient, box, tx, ty), 0.0, 1.0));
            }
            tip.coverage[i] = std::uint8_t(std::lround(cov * 255));
        }
    return tip;
}

} // namespace ie::proc
