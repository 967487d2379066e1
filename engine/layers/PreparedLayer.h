// One layer made ready for the compositor's rows: its sampler and its mask's and, for a layer
// with effects, the planes of its coverage, inner glow and shadow.
#pragma once

#include "imaging/Color.h"
#include "layers/LayerSampler.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace ie {

/// A plane of 8-bit values over a box of output pixels.
struct AlphaPlane {
    PixelBox box;
    std::vector<std::uint8_t> values;
    const std::uint8_t* row(int y) const {
        return values.data() + std::size_t(y - box.y0) * box.width();
    }
    std::uint8_t* row(int y) { return values.data() + std::size_t(y - box.y0) * box.width(); }
};

struct PreparedLayer {
    std::unique_ptr<LayerSampler> sampler;
    std::unique_ptr<LayerSampler> mask; ///< the mask layer directly above, if any
    bool maskInverted = false;
    std::optional<AlphaPlane> coverage; ///< alpha with mask and feathering, when effects need it
    std::optional<AlphaPlane> glow; ///< inner glow strength
    Rgb glowColor;
    std::optional<AlphaPlane> shadow; ///< shadow alpha, already offset
    Rgb shadowColor;
    PixelBox window; ///< the output pixels it was prepared for

    /// True when every value it gives for an output pixel is the same whatever window it was
    /// prepared for (as long as the window holds the pixels that value reads).
    bool anyWindow() const;
    /// Bytes it holds that the layers do not share.
    std::size_t memoryBytes() const;
};

/// True when the layer has an effect (shadow, inner glow or feathering) that is drawn.
bool hasEffects(const Layer& layer);

/// How far from an output pixel the layer's effects read its alpha at `scale`, in output pixels
/// (0 without effects): the blurs' chained reach plus the shadow's offset.
int effectMargin(const Layer& layer, double scale);

/// Prepares `layer` read through `sampler` (with `mask`, the mask layer above it read through
/// `maskSampler`, or none) for the output pixels in `window` at `scale` output pixels per canvas
/// pixel. The samplers are given unprepared; the effect planes are made when the layer has
/// effects.
std::shared_ptr<PreparedLayer> prepareLayer(const Layer& layer,
    std::unique_ptr<LayerSampler> sampler, const Layer* mask,
    std::unique_ptr<LayerSampler> maskSampler, const PixelBox& window, double scale);

/// Scratch rows for reading layers.
struct RowScratch {
    std::vector<std::uint8_t> pixels, maskPixels, mask;
};

/// Alpha of the layer times its mask over [x0, x1) of row y, before opacity (0 outside it).
void layerAlphaRow(
    const PreparedLayer& p, int y, int x0, int x1, std::uint8_t* out, RowScratch& scratch);

} // namespace ie
