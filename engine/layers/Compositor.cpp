#include "layers/Compositor.h"

#include "imaging/Error.h"
#include "imaging/Parallel.h"
#include "layers/Blend.h"
#include "layers/CompositeCache.h"
#include "layers/ImageLayer.h"
#include "layers/LayerSampler.h"
#include "layers/PreparedLayer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace ie {

namespace {

// A layer with effects is drawn at its position rounded to this fraction of an output pixel:
// its prepared planes then stay valid while it moves by whole output pixels.
constexpr double kPhaseSteps = 64;
// A layer with effects that is resampled to the output scale is prepared whole up to this many
// output pixels, so that its prepared pixels serve every part of the view.
constexpr std::int64_t kWholeLayerPixels = 8'000'000;

// Everything the row loop needs about one drawn layer.
struct Drawn {
    std::shared_ptr<const PreparedLayer> p;
    std::size_t orderPos = 0; // position in the composite's order of layers
    int dx = 0, dy = 0; // output pixel = prepared pixel + (dx, dy)
    int opacity = 255;
    BlendOperation op = BlendOperation::Normal;
    PixelBox visible; // output pixels the layer draws
    PixelBox region; // output pixels anything of the layer (its shadow too) may draw
};

struct Scratch : RowScratch {
    std::vector<std::uint8_t> cov, tinted;
};

// True when the layer hides everything below it inside the output region.
bool covers(const Layer& l, bool masked, const PixelBox& region, const OutputMapping& m) {
    if (l.kind() != LayerKind::Image || masked || hasEffects(l) || l.rotation != 0) return false;
    if (l.blendOperation != BlendOperation::Normal || l.effectiveOpacity() < 1) return false;
    const Bitmap& b = static_cast<const ImageLayer&>(l).bitmap;
    if (b.isNull() || b.hasAlpha()) return false;
    const PixelBox box = m.pixelsOf(l.x, l.y, l.width, l.height);
    return box.x0 <= region.x0 && box.y0 <= region.y0 && box.x1 >= region.x1 && box.y1 >= region.y1;
}

PixelBox shifted(const PixelBox& b, int dx, int dy) {
    return { b.x0 + dx, b.y0 + dy, b.x1 + dx, b.y1 + dy };
}

bool contains(const PixelBox& outer, const PixelBox& inner) {
    return inner.isEmpty()
        || (outer.x0 <= inner.x0 && outer.y0 <= inner.y0 && outer.x1 >= inner.x1
            && outer.y1 >= inner.y1);
}

// Blends one layer's part of output row y into `dst` (RGBA of the output row).
void drawRow(const Drawn& d, int y, int x0, int x1, std::uint8_t* dst, Scratch& s) {
    const PreparedLayer& p = *d.p;
    const int ly = y - d.dy;
    if (p.shadow && d.region.containsRow(y) && p.shadow->box.containsRow(ly)) {
        const int a0 = std::max({ x0, d.region.x0, p.shadow->box.x0 + d.dx });
        const int a1 = std::min({ x1, d.region.x1, p.shadow->box.x1 + d.dx });
        if (a1 > a0) {
            s.cov.resize(std::size_t(a1 - a0));
            const std::uint8_t* src = p.shadow->row(ly) + (a0 - d.dx - p.shadow->box.x0);
            for (int i = 0; i < a1 - a0; ++i)
                s.cov[i] = std::uint8_t(div255(src[i] * d.opacity));
            const std::uint8_t colour[3] = { p.shadowColor.r, p.shadowColor.g, p.shadowColor.b };
            blendSpan(BlendOperation::Normal, dst + std::size_t(a0) * 4, colour, 0, s.cov.data(),
                a1 - a0, y);
        }
    }
    if (!d.visible.containsRow(y)) return;
    const int a0 = std::max(x0, d.visible.x0), a1 = std::min(x1, d.visible.x1);
    if (a1 <= a0) return;
    const int n = a1 - a0;
    const int la0 = a0 - d.dx, la1 = a1 - d.dx;
    LayerSampler::Run r = p.sampler->run(ly, la0, la1, s.pixels);
    const std::uint8_t* cov = nullptr;
    if (p.coverage) {
        const std::uint8_t* c = p.coverage->row(ly) - p.coverage->box.x0;
        s.cov.assign(c + la0, c + la1);
        cov = s.cov.data();
    } else if (p.mask) {
        s.cov.resize(std::size_t(n));
        layerAlphaRow(p, ly, la0, la1, s.cov.data(), s);
        r = p.sampler->run(ly, la0, la1, s.pixels); // layerAlphaRow may have reused the scratch
        cov = s.cov.data();
    } else if (r.alpha || d.opacity < 255) {
        s.cov.resize(std::size_t(n));
        for (int i = 0; i < n; ++i)
            s.cov[i] = r.alpha ? r.alpha[i * r.alphaStep] : 255;
        cov = s.cov.data();
    }
    if (cov && d.opacity < 255)
        for (int i = 0; i < n; ++i)
            s.cov[i] = std::uint8_t(div255(s.cov[i] * d.opacity));
    if (p.glow) {
        s.tinted.resize(std::size_t(n) * 3);
        const std::uint8_t* g = p.glow->row(ly) + (la0 - p.glow->box.x0);
        const std::uint8_t gc[3] = { p.glowColor.r, p.glowColor.g, p.glowColor.b };
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < 3; ++c)
                s.tinted[i * 3 + c]
                    = std::uint8_t(div255(r.rgb[i * r.rgbStep + c] * (255 - g[i]) + gc[c] * g[i]));
        r.rgb = s.tinted.data();
        r.rgbStep = 3;
    }
    blendSpan(d.op, dst + std::size_t(a0) * 4, r.rgb, r.rgbStep, cov, n, y);
}

// One composite's layers, prepared from the cache where it holds them.
class Preparer {
public:
    Preparer(const LayerStack& stack, const OutputMapping& m, const CompositeOptions& opt,
        const PixelBox& output, const PixelBox& canvas)
        : m_stack(stack)
        , m_m(m)
        , m_opt(opt)
        , m_output(output)
        , m_canvas(canvas) { }

    // The layer at `index` ready to draw; null when it draws nothing in the output.
    std::optional<Drawn> prepare(int index) {
        const Layer& l = m_stack.layer(index);
        Drawn d;
        d.region = (m_opt.cropToCanvas || l.cropped) ? m_output.intersected(m_canvas) : m_output;
        if (d.region.isEmpty()) return std::nullopt;
        const Layer* mask = maskOf(index);
        const double X0 = (l.x - m_m.originX) / m_m.stepX, Y0 = (l.y - m_m.originY) / m_m.stepY;
        if (hasEffects(l) && std::abs(X0) < 1e9 && std::abs(Y0) < 1e9) {
            if (!prepareWithEffects(d, l, mask, X0, Y0)) return std::nullopt;
        } else {
            prepareInPlace(d, l, mask, index == m_edited);
        }
        if (d.p->sampler->span().isEmpty()) return std::nullopt;
        d.opacity = static_cast<int>(std::lround(l.effectiveOpacity() * 255));
        d.op = l.blendOperation;
        d.visible = shifted(d.p->sampler->span(), d.dx, d.dy).intersected(d.region);
        return d;
    }

    const Layer* maskOf(int i) const {
        return i + 1 < m_stack.count() && m_stack.layer(i + 1).isMask ? &m_stack.layer(i + 1)
                                                                      : nullptr;
    }

    /// The layer being edited, whose prepared pixels are kept while only its opacity or
    /// blending changes (-1: none).
    void setEdited(int index) { m_edited = index; }

private:
    // Prepares the layer on the output's grid; the one being edited is kept for the same output,
    // position and look.
    void prepareInPlace(Drawn& d, const Layer& l, const Layer* mask, bool keep) {
        // Effects reach into the output from around it.
        PixelBox limit = d.region.expanded(effectMargin(l, 1 / m_m.stepX));
        if (m_opt.cropToCanvas || l.cropped) limit = limit.intersected(m_canvas);
        CompositeCache::EffectKey key;
        key.layer = &l;
        key.mask = mask;
        if (mask) key.maskDx = mask->x, key.maskDy = mask->y;
        key.stepX = m_m.stepX, key.stepY = m_m.stepY;
        key.phaseX = l.x, key.phaseY = l.y;
        key.filter = m_opt.filter;
        key.inPlace = true;
        key.originX = m_m.originX, key.originY = m_m.originY;
        keep = keep && m_opt.cache;
        if (keep) {
            auto kept = m_opt.cache->findEffects(key);
            if (kept && kept->window == limit) {
                d.p = std::move(kept);
                m_opt.cache->countEffectReuse();
                return;
            }
        }
        auto sampler = std::make_unique<LayerSampler>(l, l.x, l.y, m_m, m_opt.filter);
        auto maskSampler = mask
            ? std::make_unique<LayerSampler>(*mask, mask->x, mask->y, m_m, m_opt.filter)
            : nullptr;
        d.p = prepareLayer(
            l, std::move(sampler), mask, std::move(maskSampler), limit, 1 / m_m.stepX);
        if (keep) m_opt.cache->keepEffects(key, d.p);
    }

    // A layer with effects is prepared on a grid of its own: the output's grid moved by whole
    // pixels so that the layer's box corner lies within half a pixel of its origin, at a phase
    // rounded to 1/kPhaseSteps. What is prepared there depends on the layer's look and that
    // phase, not on its position, and each of its values on the window only where the
    // sampler resamples exactly the window: then the window is chosen the same way every time.
    bool prepareWithEffects(Drawn& d, const Layer& l, const Layer* mask, double X0, double Y0) {
        const double fx = std::floor(X0 + 0.5), fy = std::floor(Y0 + 0.5);
        d.dx = static_cast<int>(fx);
        d.dy = static_cast<int>(fy);
        CompositeCache::EffectKey key;
        key.layer = &l;
        key.mask = mask;
        key.stepX = m_m.stepX, key.stepY = m_m.stepY;
        key.phaseX = std::round((X0 - fx) * kPhaseSteps) / kPhaseSteps;
        key.phaseY = std::round((Y0 - fy) * kPhaseSteps) / kPhaseSteps;
        key.filter = m_opt.filter;
        const OutputMapping local { 0, 0, m_m.stepX, m_m.stepY };
        const double lx = key.phaseX * m_m.stepX, ly = key.phaseY * m_m.stepY;
        if (mask) key.maskDx = mask->x - l.x, key.maskDy = mask->y - l.y;

        auto sampler = std::make_unique<LayerSampler>(l, lx, ly, local, m_opt.filter);
        const PixelBox full = sampler->fullSpan();
        const PixelBox region = shifted(d.region, -d.dx, -d.dy);
        const PixelBox needed = full.intersected(region.expanded(effectMargin(l, 1 / m_m.stepX)));
        if (needed.isEmpty()) return false;
        std::unique_ptr<LayerSampler> maskSampler;
        if (mask)
            maskSampler = std::make_unique<LayerSampler>(
                *mask, lx + key.maskDx, ly + key.maskDy, local, m_opt.filter);
        const bool fixedWindow
            = sampler->resamplesRegion() || (maskSampler && maskSampler->resamplesRegion());

        auto kept = m_opt.cache ? m_opt.cache->findEffects(key) : nullptr;
        PixelBox window = needed;
        if (fixedWindow) {
            if (std::int64_t(full.width()) * full.height() <= kWholeLayerPixels) window = full;
            if (kept && kept->window == window) {
                d.p = kept;
                m_opt.cache->countEffectReuse();
                return true;
            }
        } else if (kept && !kept->anyWindow()) {
            kept = nullptr;
        } else if (kept) {
            if (contains(kept->window, needed)) {
                d.p = kept;
                m_opt.cache->countEffectReuse();
                return true;
            }
            // The layer is being moved across the view: prepare beyond the view as well.
            const int slack = std::max(64, std::max(region.width(), region.height()) / 4);
            window = full.intersected(needed.expanded(slack));
        }
        d.p = prepareLayer(
            l, std::move(sampler), mask, std::move(maskSampler), window, 1 / m_m.stepX);
        if (m_opt.cache) m_opt.cache->keepEffects(key, d.p);
        return true;
    }

    const LayerStack& m_stack;
    const OutputMapping& m_m;
    const CompositeOptions& m_opt;
    PixelBox m_output, m_canvas;
    int m_edited = -1;
};

// Where the row loop starts and what it keeps: the rows of the layers below the first one that
// changed since the last composite of the same output are kept, so that while only that layer
// changes (its opacity or blending being dragged), the next composite starts from them.
struct BelowPlan {
    CompositeCache::Below* below = nullptr;
    std::size_t start = 0; // position in `order` the rows start from (0: from the background)
    std::size_t capture = 0; // position before which the rows are kept (0: none)
    int edited = -1; // the lowest drawn layer that changed since the last composite
};

// Below this many output pixels a composite is cheap enough without keeping anything.
constexpr std::int64_t kSmallestKeptOutput = 128 * 128;

BelowPlan planBelow(const LayerStack& stack, const std::vector<int>& order,
    const CompositeOptions& opt, const OutputMapping& m, int outW, int outH) {
    BelowPlan plan;
    if (!opt.cache || order.empty() || std::int64_t(outW) * outH < kSmallestKeptOutput) return plan;
    CompositeCache::OutputKey key { m.originX, m.originY, m.stepX, m.stepY, outW, outH,
        opt.withAlpha, opt.background, opt.filter, opt.cropToCanvas, opt.layers };
    CompositeCache::Below& below = opt.cache->below(key);
    plan.below = &below;
    int changed = 0;
    while (changed < stack.count() && changed < int(below.last.size())
        && below.last[std::size_t(changed)].sameAs(stack.layer(changed)))
        ++changed;
    // A mask changes the layer below it.
    if (changed > 0 && changed < stack.count() && stack.layer(changed).isMask) --changed;
    below.last.resize(std::size_t(stack.count()));
    for (int i = changed; i < stack.count(); ++i)
        below.last[std::size_t(i)] = LayerSnapshot(stack.layer(i));

    const auto at = [&](int layer) {
        return std::size_t(std::lower_bound(order.begin(), order.end(), layer) - order.begin());
    };
    const bool valid = below.splitLayer >= 0 && below.splitLayer <= changed
        && std::equal(below.order.begin(), below.order.end(), order.begin(),
            order.begin() + std::ptrdiff_t(at(below.splitLayer)));
    if (valid) {
        plan.start = at(below.splitLayer);
        opt.cache->countBelowReuse();
    }
    const std::size_t want = at(changed);
    if (want < order.size()) plan.edited = order[want];
    if (want > 0 && want < order.size() && (!valid || want > plan.start)) plan.capture = want;
    if (!valid) {
        below.splitLayer = -1;
        below.rgba.clear();
    }
    return plan;
}

} // namespace

Bitmap composite(const LayerStack& stack, double srcX, double srcY, double srcW, double srcH,
    int outW, int outH, const CompositeOptions& opt) {
    Plane::checkSize(outW, outH);
    if (!(srcW > 0 && srcH > 0) || !std::isfinite(srcX + srcY + srcW + srcH))
        throw Error("Invalid rectangle to composite");
    const OutputMapping m { srcX, srcY, srcW / outW, srcH / outH };
    const PixelBox output { 0, 0, outW, outH };
    const PixelBox canvas = m.pixelsOf(0, 0, stack.canvasWidth(), stack.canvasHeight());

    std::vector<bool> listed(stack.count(), opt.layers.empty());
    for (int i : opt.layers)
        if (i >= 0 && i < stack.count()) listed[i] = true;
    Preparer preparer(stack, m, opt, output, canvas);

    std::vector<int> order;
    for (int i = 0; i < stack.count(); ++i) {
        const Layer& l = stack.layer(i);
        if (listed[i] && l.visible && !l.isMask && l.effectiveOpacity() > 0) order.push_back(i);
    }
    // Layers under an opaque full cover are never seen.
    for (std::size_t k = order.size(); k-- > 1;) {
        const Layer& l = stack.layer(order[k]);
        const PixelBox region = opt.cropToCanvas ? output.intersected(canvas) : output;
        if (covers(l, preparer.maskOf(order[k]) != nullptr, region, m)) {
            order.erase(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(k));
            break;
        }
    }

    BelowPlan plan = planBelow(stack, order, opt, m, outW, outH);
    preparer.setEdited(plan.edited);
    std::vector<Drawn> drawn;
    for (std::size_t k = plan.start; k < order.size(); ++k)
        if (auto d = preparer.prepare(order[k])) {
            d->orderPos = k;
            drawn.push_back(std::move(*d));
        }

    const std::size_t rowBytes = std::size_t(outW) * 4;
    std::vector<std::uint8_t> kept;
    if (plan.capture > 0) kept.resize(rowBytes * std::size_t(outH));
    Bitmap out(outW, outH, PixelFormat::Rgb24);
    if (opt.withAlpha) out.addAlphaPlane(0);
    out.detach();
    parallelFor(
        0, outH,
        [&](int y0, int y1) {
            Scratch s;
            std::vector<std::uint8_t> row(rowBytes);
            for (int y = y0; y < y1; ++y) {
                if (plan.start > 0) {
                    std::memcpy(row.data(), plan.below->rgba.data() + rowBytes * y, rowBytes);
                } else {
                    const Rgb bg = opt.background;
                    const std::uint8_t init[4] = { opt.withAlpha ? std::uint8_t(0) : bg.r,
                        opt.withAlpha ? std::uint8_t(0) : bg.g,
                        opt.withAlpha ? std::uint8_t(0) : bg.b,
                        opt.withAlpha ? std::uint8_t(0) : std::uint8_t(255) };
                    for (int x = 0; x < outW; ++x)
                        std::memcpy(&row[std::size_t(x) * 4], init, 4);
                }
                bool captured = plan.capture == 0;
                for (const Drawn& d : drawn) {
                    if (!captured && d.orderPos >= plan.capture) {
                        std::memcpy(kept.data() + rowBytes * y, row.data(), rowBytes);
                        captured = true;
                    }
                    drawRow(d, y, 0, outW, row.data(), s);
                }
                if (!captured) std::memcpy(kept.data() + rowBytes * y, row.data(), rowBytes);
                std::uint8_t* rgb = out.mutableScanline(y);
                std::uint8_t* alpha = opt.withAlpha ? out.mutableAlphaLine(y) : nullptr;
                for (int x = 0; x < outW; ++x) {
                    const std::uint8_t* p = &row[std::size_t(x) * 4];
                    rgb[x * 3] = p[0], rgb[x * 3 + 1] = p[1], rgb[x * 3 + 2] = p[2];
                    if (alpha) alpha[x] = p[3];
                }
            }
        },
        8);
    if (plan.capture > 0) {
        plan.below->rgba = std::move(kept);
        plan.below->splitLayer = order[plan.capture];
        plan.below->order.assign(order.begin(), order.begin() + std::ptrdiff_t(plan.capture));
    }
    if (opt.cache) opt.cache->trim();
    return out;
}

Bitmap composite(
    const LayerStack& stack, const Rect& rect, double scale, const CompositeOptions& opt) {
    if (!(scale > 0) || !std::isfinite(scale)) throw Error("Invalid scale to composite");
    const int w = std::max(1, static_cast<int>(std::lround(rect.w * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(rect.h * scale)));
    return composite(stack, rect.x, rect.y, rect.w, rect.h, w, h, opt);
}

Bitmap compositeAll(const LayerStack& stack, const CompositeOptions& opt) {
    if (stack.isEmpty()) throw Error("There are no layers to composite");
    const int w = std::max(1, stack.canvasWidth()), h = std::max(1, stack.canvasHeight());
    return composite(stack, 0, 0, w, h, w, h, opt);
}

} // namespace ie
