#include "VariantThumbnail.h"

#include "imaging/Resample.h"
#include "layers/Compositor.h"

#include <algorithm>
#include <cmath>

namespace vst::project {

namespace {

// The colour around and under the thumbnail (the panel's dark grey).
constexpr ie::Rgb kThumbnailBackground { 45, 49, 52 };
// The composite point-samples the layers at this multiple of the thumbnail size (its cost
// follows the samples, not the photo's size), then a smooth reduction averages the samples so
// the thumbnail doesn't alias.
constexpr int kOversample = 6;

} // namespace

int variantThumbnailSide(int itemHeight) {
    return itemHeight - itemHeight / 20;
}

ie::Bitmap variantThumbnail(const ie::LayerStack& layers, int side) {
    if (layers.isEmpty() || side <= 0) return {};
    const int w = layers.canvasWidth();
    const int h = layers.canvasHeight();
    if (w <= 0 || h <= 0) return {};
    const double scale = std::min(double(side) / w, double(side) / h);
    const int tw = std::max(1, int(std::nearbyint(w * scale)));
    const int th = std::max(1, int(std::nearbyint(h * scale)));
    ie::CompositeOptions options;
    options.withAlpha = false;
    options.background = kThumbnailBackground;
    options.filter = ie::ResampleFilter::Nearest;
    const int cw = std::min(w, tw * kOversample);
    const int ch = std::min(h, th * kOversample);
    const ie::Bitmap large = ie::composite(layers, 0, 0, w, h, cw, ch, options);
    return ie::resample(large, tw, th, ie::ResampleFilter::Triangle);
}

} // namespace vst::project
