/*
 * Computes the thumbnail size for a canvas and encodes the stack, composited directly at that size
 * without alpha, as a baseline JPEG.
 */
#include "stream/Thumbnail.h"

#include "imaging/Resample.h"
#include "io/ImageIO.h"
#include "layers/Compositor.h"

#include <cmath>

namespace ie {

namespace {

constexpr int kThumbnailQuality = 85;

// Scales side by target/otherSide, rounded to nearest and at least 1; e.g. 300, 1000, 250 gives
// 75.
int scaled(int side, int otherSide, int target) {
    return std::max(1, int(std::nearbyint(double(side) * target / otherSide)));
}

} // namespace

std::pair<int, int> thumbnailSize(int width, int height) {
    const int s = kThumbnailSize;
    // A 200 x 1000 canvas is portrait but not wider than 250, so it falls to the next test, which
    // gives {50, 250}.
    if (width < height && width > s) return { s, scaled(height, width, s) };
    if (height > s) return { scaled(width, height, s), s };
    return { width, height };
}

std::vector<std::uint8_t> thumbnailJpeg(const LayerStack& stack) {
    const int cw = stack.canvasWidth(), ch = stack.canvasHeight();
    if (cw < kThumbnailMinSide || ch < kThumbnailMinSide) return {};
    const auto [w, h] = thumbnailSize(cw, ch);
    // Composited straight at thumbnail size: the full-size merge would cost far more.
    CompositeOptions options;
    options.withAlpha = false;
    options.filter = ResampleFilter::Triangle;
    io::FormatParams params;
    params.jpegQuality = kThumbnailQuality;
    // Baseline, as readers of older project files expect.
    params.jpegProgressive = false;
    return io::encodeImage(".jpg", composite(stack, 0, 0, cw, ch, w, h, options), params);
}

} // namespace ie
