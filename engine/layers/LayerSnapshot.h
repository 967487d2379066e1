// A cheap record of a layer (its properties and a share of its pixels) that tells later whether
// the layer still draws the same: what the compositor's caches are keyed by.
#pragma once

#include "layers/Layer.h"

#include <memory>

namespace ie {

class LayerSnapshot {
public:
    LayerSnapshot() = default;
    /// Records `layer`. Image pixels are shared, not copied: a later write to the layer copies
    /// the strips it touches, which is how a change shows.
    explicit LayerSnapshot(const Layer& layer);

    bool isNull() const { return !m_copy; }
    /// True when `layer` has every property and every pixel recorded.
    bool sameAs(const Layer& layer) const;
    /// True when `layer` has the recorded pixels and look (effects, rotation and flip included)
    /// wherever it is placed, however it is blended and whatever its name or selection state.
    bool sameLookAs(const Layer& layer) const;

private:
    bool sameContent(const Layer& layer) const;

    std::shared_ptr<const Layer> m_copy;
};

/// The properties that shape a layer's drawn pixels and effects: `p` with its placement,
/// opacity, blending, visibility and descriptive fields neutralised.
LayerProperties lookOf(const LayerProperties& p);

} // namespace ie
