// What the compositor keeps between composites of one view: the prepared layers with effects
// (sampled layer, coverage, glow and shadow planes), which survive moves, and the composite of
// the layers below the one being edited, which survives changes of that layer's opacity or
// blending. Both are used only where they give exactly what a fresh composite gives.
#pragma once

#include "imaging/Color.h"
#include "imaging/Resample.h"
#include "layers/LayerSampler.h"
#include "layers/LayerSnapshot.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ie {

struct PreparedLayer;

class CompositeCache {
public:
    /// A cache holding at most about `maxBytes` (a prepared layer in use is never dropped).
    explicit CompositeCache(std::size_t maxBytes = std::size_t(384) << 20);
    ~CompositeCache();
    CompositeCache(const CompositeCache&) = delete;
    CompositeCache& operator=(const CompositeCache&) = delete;

    void clear();
    /// Bytes held.
    std::size_t memoryBytes() const;
    /// How often a composite drew a layer with effects from what was kept, and how often it
    /// started from the kept layers below an edited one (tests and benchmarks).
    std::uint64_t effectReuses() const { return m_effectReuses; }
    std::uint64_t belowReuses() const { return m_belowReuses; }
    void countEffectReuse() { ++m_effectReuses; }
    void countBelowReuse() { ++m_belowReuses; }

    /// Which prepared layer fits: the layer and its mask look as recorded, and the layer sits at
    /// the same sub-pixel phase of the same output grid (or, for a layer prepared in place, at
    /// the same position of the same output).
    struct EffectKey {
        const Layer* layer = nullptr;
        const Layer* mask = nullptr;
        double maskDx = 0, maskDy = 0; ///< the mask's position relative to the layer
        double stepX = 1, stepY = 1;
        double phaseX = 0, phaseY = 0; ///< in place: the layer's position
        ResampleFilter filter = ResampleFilter::Nearest;
        bool inPlace = false; ///< prepared on the output's own grid
        double originX = 0, originY = 0; ///< in place: the output's origin
        friend bool operator==(const EffectKey& a, const EffectKey& b);
    };
    /// The kept prepared layer for `key` (whatever window it was made for), or null.
    std::shared_ptr<const PreparedLayer> findEffects(const EffectKey& key);
    /// Keeps `prepared` for `key` in place of what was kept for it.
    void keepEffects(const EffectKey& key, std::shared_ptr<const PreparedLayer> prepared);

    /// The output a composite of layers below a split is kept for.
    struct OutputKey {
        double originX = 0, originY = 0, stepX = 1, stepY = 1;
        int width = 0, height = 0;
        bool withAlpha = true;
        Rgb background;
        ResampleFilter filter = ResampleFilter::Nearest;
        bool cropToCanvas = true;
        std::vector<int> layers;
        friend bool operator==(const OutputKey&, const OutputKey&) = default;
    };
    /// The rows (RGBA, output width by height) after the layers in `order` below `split`
    /// (a position in `order`) were drawn, or null.
    struct Below {
        OutputKey key;
        std::vector<LayerSnapshot> last; ///< the whole stack at the last composite
        std::vector<int> order; ///< the drawn layers' indices below the split
        int splitLayer = -1; ///< layers [0, splitLayer) made `rgba`
        std::vector<std::uint8_t> rgba;
        std::uint64_t used = 0;
    };
    /// The record for `key` (made empty when new); valid until trim().
    Below& below(const OutputKey& key);
    /// Drops what exceeds the byte budget, least recently used first (after each composite).
    void trim();

private:
    struct EffectEntry;
    std::vector<EffectEntry> m_effects;
    std::vector<Below> m_below;
    std::size_t m_maxBytes;
    std::uint64_t m_clock = 0;
    std::uint64_t m_effectReuses = 0, m_belowReuses = 0;
};

} // namespace ie
