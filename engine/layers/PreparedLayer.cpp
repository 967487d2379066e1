/*
 * Readies a layer for compositing row by row. prepareLayer prepares the layer's sampler, and the
 * mask sampler when a mask layer is given, for one output window. For layers with feathering,
 * inner glow or soft shadow it then builds whole-plane images, starting from layerAlphaRow (the
 * layer's alpha times the mask value) over the span grown by the blurs' reach. effectMargin
 * computes that same reach in advance, with the shadow offset added, and memoryBytes totals what
 * the prepared layer holds.
 */
#include "layers/PreparedLayer.h"

#include "imaging/Parallel.h"
#include "layers/AlphaBlur.h"
#include "layers/Blend.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ie {

namespace {

// Radii beyond this blur a layer into nothing anyway; the cap keeps the reach bounded.
constexpr double kMaxRadius = 1e4;

// The feathering setting is capped at 255 canvas pixels of blur radius before it is scaled.
double featherRadius(const Layer& l) {
    return std::min(l.alphaEdgeFeathering, 255);
}

double clampedRadius(double r) {
    return std::min(r, kMaxRadius);
}

bool drawsGlow(const Layer& l) {
    return l.innerGlow.enabled && l.innerGlow.radius > 0;
}

// Mask values of [x0, x1) of row y: the mask layer's luminance times its alpha (inverted
// luminance for an inverted mask); 0 outside the mask layer.
void maskRow(const LayerSampler& mask, bool inverted, int y, int x0, int x1, std::uint8_t* out,
    std::vector<std::uint8_t>& scratch) {
    // The row is zeroed first, so pixels outside the mask's span hide the layer completely.
    std::memset(out, 0, std::size_t(x1 - x0));
    const PixelBox& s = mask.span();
    if (!s.containsRow(y)) return;
    const int a0 = std::max(x0, s.x0), a1 = std::min(x1, s.x1);
    if (a1 <= a0) return;
    const LayerSampler::Run r = mask.run(y, a0, a1, scratch);
    for (int i = a0; i < a1; ++i) {
        const std::uint8_t* p = r.rgb + std::size_t(i - a0) * r.rgbStep;
        // A run without an alpha channel counts as opaque; each value is alpha times luminance, or
        // alpha times 255 minus luminance when inverted.
        const int a = r.alpha ? r.alpha[(i - a0) * r.alphaStep] : 255;
        const int luma = lumaOf(p[0], p[1], p[2]);
        out[i - x0] = static_cast<std::uint8_t>(div255(a * (inverted ? 255 - luma : luma)));
    }
}

// Builds the coverage, glow and shadow planes of a layer with effects, over its span grown by
// the reach of the blurs.
void prepareEffects(PreparedLayer& d, const Layer& l, double scale) {
    const int feather = l.alphaEdgeFeathering > 0 ? blurSupport(featherRadius(l) * scale) : 0;
    const int glow = drawsGlow(l) ? blurSupport(clampedRadius(l.innerGlow.radius) * scale) : 0;
    const int shadow
        = l.softShadow.enabled ? blurSupport(clampedRadius(l.softShadow.radius) * scale) : 0;
    // Each reach is the blur support at that radius in output pixels; the box grows by the feather
    // reach, plus the larger of the glow and shadow reaches, plus one pixel.
    const PixelBox box = d.sampler->span().expanded(feather + std::max(glow, shadow) + 1);
    AlphaPlane cov { box, std::vector<std::uint8_t>(std::size_t(box.width()) * box.height()) };
    // Rows are split among threads, and each chunk keeps its own scratch, so the threads share
    // only the output plane and write separate rows of it.
    parallelFor(box.y0, box.y1, [&](int y0, int y1) {
        RowScratch s;
        for (int y = y0; y < y1; ++y)
            layerAlphaRow(d, y, box.x0, box.x1, cov.row(y), s);
    });
    if (l.alphaEdgeFeathering > 0) {
        // Inside the edge the blurred alpha falls from 255 to about 128; stretching that fall
        // to 255..0 gives a ramp ending at the edge.
        std::vector<std::uint8_t> blurred = cov.values;
        blurAlpha(blurred, box.width(), box.height(), featherRadius(l) * scale);
        // For example a blurred value of 200 gives 2*200-255 = 145, so a fully covered pixel keeps
        // about 145/255 of its alpha; blurred values of 127 or less give 0.
        for (std::size_t i = 0; i < blurred.size(); ++i)
            cov.values[i] = std::uint8_t(div255(cov.values[i] * std::max(0, 2 * blurred[i] - 255)));
    }
    if (drawsGlow(l)) {
        // The glow blurs a copy of the feathered coverage; 2*cov*(255-blurred), capped at 255, is
        // strong near the edge, where the blur drops, and zero deep inside, where it stays 255;
        // for example cov 255 with blurred 200 gives 110.
        AlphaPlane g { box, cov.values };
        blurAlpha(g.values, box.width(), box.height(), clampedRadius(l.innerGlow.radius) * scale);
        for (std::size_t i = 0; i < g.values.size(); ++i)
            g.values[i]
                = std::uint8_t(std::min(255, 2 * div255(cov.values[i] * (255 - g.values[i]))));
        d.glow = std::move(g);
        d.glowColor = l.innerGlow.color;
    }
    if (l.softShadow.enabled) {
        const int dx = static_cast<int>(std::lround(l.softShadow.offsetX * scale));
        const int dy = static_cast<int>(std::lround(l.softShadow.offsetY * scale));
        // The shadow plane has the coverage's size, its box shifted by the offset rounded to
        // output pixels; its values are then blurred in place.
        AlphaPlane sh { { box.x0 + dx, box.y0 + dy, box.x1 + dx, box.y1 + dy }, cov.values };
        blurAlpha(sh.values, box.width(), box.height(), clampedRadius(l.softShadow.radius) * scale);
        // Intensity acts as a percentage: 100 keeps the blurred alpha, 200 doubles it up to 255,
        // and negative values count as 0.
        const int k = std::max(0, l.softShadow.intensity);
        for (auto& v : sh.values)
            v = std::uint8_t(std::min(255, v * k / 100));
        d.shadow = std::move(sh);
        d.shadowColor = l.softShadow.color;
    }
    d.coverage = std::move(cov);
}

std::size_t planeBytes(const std::optional<AlphaPlane>& p) {
    return p ? p->values.size() : 0;
}

} // namespace

bool hasEffects(const Layer& l) {
    // Feathering counts only when positive, while an enabled glow counts even at radius 0, though
    // prepareEffects builds no glow plane for that glow.
    return l.alphaEdgeFeathering > 0 || l.innerGlow.enabled || l.softShadow.enabled;
}

int effectMargin(const Layer& l, double scale) {
    if (!hasEffects(l)) return 0;
    // The glow and the shadow blur the feathered alpha: their reaches add up.
    const int feather = l.alphaEdgeFeathering > 0 ? blurSupport(featherRadius(l) * scale) : 0;
    int after = drawsGlow(l) ? blurSupport(clampedRadius(l.innerGlow.radius) * scale) : 0;
    if (l.softShadow.enabled) {
        // Offsets are taken as absolute values and capped at 1e5 before scaling; the shadow's
        // reach is its blur support plus the larger offset.
        const int dx
            = static_cast<int>(std::lround(std::min(1e5, std::abs(l.softShadow.offsetX)) * scale));
        const int dy
            = static_cast<int>(std::lround(std::min(1e5, std::abs(l.softShadow.offsetY)) * scale));
        after = std::max(
            after, blurSupport(clampedRadius(l.softShadow.radius) * scale) + std::max(dx, dy));
    }
    // For example feather 4, glow 6 and a shadow of support 3 with offset 5 give 4 + max(6, 8) + 1
    // = 13.
    return feather + after + 1;
}

void layerAlphaRow(
    const PreparedLayer& p, int y, int x0, int x1, std::uint8_t* out, RowScratch& s) {
    // The sampler writes the layer's alpha first; without a mask that alpha is the result.
    p.sampler->alphaInto(y, x0, x1, out, s.pixels);
    if (!p.mask) return;
    s.mask.resize(std::size_t(x1 - x0));
    maskRow(*p.mask, p.maskInverted, y, x0, x1, s.mask.data(), s.maskPixels);
    for (int i = 0; i < x1 - x0; ++i)
        out[i] = std::uint8_t(div255(out[i] * s.mask[i]));
}

bool PreparedLayer::anyWindow() const {
    return !sampler->resamplesRegion() && !(mask && mask->resamplesRegion());
}

std::size_t PreparedLayer::memoryBytes() const {
    // Adds what the samplers own to one byte per pixel for each effect plane present.
    return sampler->ownBytes() + (mask ? mask->ownBytes() : 0) + planeBytes(coverage)
        + planeBytes(glow) + planeBytes(shadow);
}

std::shared_ptr<PreparedLayer> prepareLayer(const Layer& layer,
    std::unique_ptr<LayerSampler> sampler, const Layer* mask,
    std::unique_ptr<LayerSampler> maskSampler, const PixelBox& window, double scale) {
    auto p = std::make_shared<PreparedLayer>();
    p->window = window;
    p->sampler = std::move(sampler);
    // The sampler must be prepared before its span is read; an empty span returns the layer with
    // no mask and no effect planes.
    p->sampler->prepare(window);
    if (p->sampler->span().isEmpty()) return p;
    if (mask) {
        p->mask = std::move(maskSampler);
        // The mask is prepared for the same window, and its inversion flag is taken from the mask
        // layer.
        p->mask->prepare(window);
        p->maskInverted = mask->maskInverted;
    }
    if (hasEffects(layer)) prepareEffects(*p, layer, scale);
    return p;
}

} // namespace ie
