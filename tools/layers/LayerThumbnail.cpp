/*
 * Draws a layer's own content small for the Layers panel and tracks which layers need new
 * thumbnails. layerThumbnail takes a copy of the layer, strips it through drawnPart of position,
 * rotation, effects and other properties that don't change its picture, composites it alone and
 * shrinks it. LayerLookMemory keeps such copies by id and compares them with sameLook, which for
 * image layers tests shared pixel storage rather than pixel values.
 */
#include "LayerThumbnail.h"

#include "imaging/BitmapOps.h"
#include "imaging/Resample.h"
#include "layers/AngleLayer.h"
#include "layers/Compositor.h"
#include "layers/ImageLayer.h"
#include "layers/LineLayer.h"
#include "layers/PolylineLayer.h"
#include "layers/ShapeLayer.h"
#include "layers/TextLayer.h"

#include <algorithm>
#include <cmath>

namespace vst::tools {

namespace {

// As in the variant thumbnails: point samples at this multiple, then a smooth reduction.
constexpr int kOversample = 4;
constexpr int kChessSquare = 4;

void overChessboard(ie::Bitmap& rgba) {
    ie::Bitmap board(rgba.width(), rgba.height(), ie::PixelFormat::Rgb24);
    for (int y = 0; y < board.height(); ++y)
        for (int x = 0; x < board.width(); ++x) {
            // Squares of kChessSquare pixels alternate between two greys: pixel (5, 1) falls in
            // square (1, 0), whose sum is odd, and gets 204.
            const std::uint8_t v = ((x / kChessSquare + y / kChessSquare) & 1) ? 204 : 255;
            board.setPixel(x, y, { v, v, v, 255 });
        }
    // The RGBA thumbnail is drawn over the board, and the opaque RGB board then replaces it.
    ie::drawOnto(board, rgba, 0, 0);
    rgba = std::move(board);
}

bool samePlane(const ie::Plane& a, const ie::Plane& b) {
    if (a.width() != b.width() || a.height() != b.height() || a.stripCount() != b.stripCount())
        return false;
    for (int s = 0; s < a.stripCount(); ++s)
        if (!a.sharesStripWith(b, s)) return false;
    return true;
}

bool sameKindProperties(const ie::Layer& a, const ie::Layer& b) {
    switch (a.kind()) {
    case ie::LayerKind::Image: {
        // The casts assume b has a's kind; sameLook compares the kinds before calling this.
        const auto& ia = static_cast<const ie::ImageLayer&>(a).bitmap;
        const auto& ib = static_cast<const ie::ImageLayer&>(b).bitmap;
        return ia.pixelFormat() == ib.pixelFormat() && samePlane(ia.colorPlane(), ib.colorPlane())
            && samePlane(ia.alphaPlane(), ib.alphaPlane());
    }
    case ie::LayerKind::Shape:
        return static_cast<const ie::ShapeProperties&>(static_cast<const ie::ShapeLayer&>(a))
            == static_cast<const ie::ShapeProperties&>(static_cast<const ie::ShapeLayer&>(b));
    case ie::LayerKind::Line:
        return static_cast<const ie::LineProperties&>(static_cast<const ie::LineLayer&>(a))
            == static_cast<const ie::LineProperties&>(static_cast<const ie::LineLayer&>(b));
    case ie::LayerKind::Polyline:
        return static_cast<const ie::PolylineProperties&>(static_cast<const ie::PolylineLayer&>(a))
            == static_cast<const ie::PolylineProperties&>(static_cast<const ie::PolylineLayer&>(b));
    case ie::LayerKind::Text:
        return static_cast<const ie::TextProperties&>(static_cast<const ie::TextLayer&>(a))
            == static_cast<const ie::TextProperties&>(static_cast<const ie::TextLayer&>(b));
    case ie::LayerKind::Angle:
        return static_cast<const ie::AngleProperties&>(static_cast<const ie::AngleLayer&>(a))
            == static_cast<const ie::AngleProperties&>(static_cast<const ie::AngleLayer&>(b));
    }
    return false;
}

// The common properties with those that do not change the thumbnail set alike.
ie::LayerProperties drawnPart(const ie::Layer& l) {
    // Width, height and flip are kept, since they change what the thumbnail shows.
    ie::LayerProperties p = l;
    p.id = {};
    p.x = p.y = 0;
    p.selected = p.visible = p.locked = p.boxVisible = p.selectable = false;
    p.name = p.hint = p.url = {};
    p.opacity = 1;
    p.transparency = 255;
    p.blendOperation = ie::BlendOperation::Normal;
    p.groupIndex = p.tag = 0;
    p.rotation = 0;
    p.softShadow = p.innerGlow = {};
    p.alphaEdgeFeathering = 0;
    p.modifiedDate = 0;
    p.isMask = p.maskInverted = false;
    return p;
}

} // namespace

ie::Bitmap layerThumbnail(const ie::Layer& layer, int side) {
    if (side <= 0) return {};
    // A box under 1 pixel counts as 1, so the scale never divides by zero.
    const double w = std::max(1.0, layer.width), h = std::max(1.0, layer.height);
    const double scale = std::min(side / w, side / h);
    const int tw = std::max(1, int(std::nearbyint(w * scale)));
    const int th = std::max(1, int(std::nearbyint(h * scale)));
    std::unique_ptr<ie::Layer> upright = layer.clone();
    static_cast<ie::LayerProperties&>(*upright) = [&] {
        ie::LayerProperties p = drawnPart(layer);
        p.width = w;
        p.height = h;
        p.visible = true;
        return p;
    }();
    ie::LayerStack alone;
    alone.add(std::move(upright));
    ie::CompositeOptions options;
    options.filter = ie::ResampleFilter::Nearest;
    options.cropToCanvas = false;
    // Composites at up to kOversample times the thumbnail, never above the layer's size nor below
    // the thumbnail's. A 400 x 100 layer at side 64 gives a 64 x 16 thumbnail from a 256 x 64
    // composite; a 20 x 10 layer gives 64 x 32 from 64 x 32.
    const int cw = std::max(tw, std::min(int(w), tw * kOversample));
    const int ch = std::max(th, std::min(int(h), th * kOversample));
    ie::Bitmap large = ie::composite(alone, 0, 0, w, h, cw, ch, options);
    ie::Bitmap out = ie::resample(large, tw, th, ie::ResampleFilter::Triangle);
    overChessboard(out);
    return out;
}

bool sameLook(const ie::Layer& a, const ie::Layer& b) {
    return a.kind() == b.kind() && drawnPart(a) == drawnPart(b) && sameKindProperties(a, b);
}

std::vector<ie::Guid> LayerLookMemory::changed(const ie::LayerStack& stack) const {
    std::vector<ie::Guid> out;
    for (const auto& l : stack.layers()) {
        const auto it = m_looks.find(l->id);
        // A layer with no stored copy, or whose look differs from it, is listed.
        if (it == m_looks.end() || !sameLook(*it->second, *l)) out.push_back(l->id);
    }
    return out;
}

void LayerLookMemory::remember(const ie::Layer& layer) {
    m_looks[layer.id] = layer.clone();
}

void LayerLookMemory::prune(const ie::LayerStack& stack) {
    // indexOf below zero means the id is no longer in the stack.
    std::erase_if(m_looks, [&](const auto& entry) { return stack.indexOf(entry.first) < 0; });
}

} // namespace vst::tools
