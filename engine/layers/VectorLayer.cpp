/*
 * Gives property-drawn layers a raster cache and value copies of it. rendered keeps the last image
 * together with a clone of the layer as it was drawn, and returns the image again only when the
 * pixel size matches and looksLike finds no difference from that clone. Any other call repaints
 * through the subclass's paint, takes a new snapshot and raises the version.
 */
#include "layers/VectorLayer.h"

#include "layers/LayerSnapshot.h"

#include <QPainter>
#include <algorithm>

namespace ie {

VectorLayer::VectorLayer(const VectorLayer& other)
    : Layer(other) {
    m_cache.image = other.m_cache.image;
    // The snapshot is cloned, so each copy owns its own.
    m_cache.drawn = other.m_cache.drawn ? other.m_cache.drawn->clone() : nullptr;
    m_cache.version = other.m_cache.version;
}

VectorLayer& VectorLayer::operator=(const VectorLayer& other) {
    if (this != &other) {
        Layer::operator=(other);
        m_cache.image = other.m_cache.image;
        m_cache.drawn = other.m_cache.drawn ? other.m_cache.drawn->clone() : nullptr;
        m_cache.version = other.m_cache.version;
    }
    return *this;
}

namespace {

// The look of a layer with its rotation, flip, feathering and effects neutralised too: what is
// left shapes the vector drawing's own pixels.
LayerProperties drawnPart(const LayerProperties& p) {
    // Starts from lookOf and also clears the fields the compositor applies, so changing them does
    // not trigger a redraw.
    LayerProperties d = lookOf(p);
    d.maskInverted = false;
    d.rotation = d.rotationCenterX = d.rotationCenterY = 0;
    d.flip = 0;
    d.alphaEdgeFeathering = 0;
    d.softShadow = d.innerGlow = Shadow {};
    return d;
}

} // namespace

bool VectorLayer::looksLike(const VectorLayer& drawn) const {
    // The kind check comes first, so sameKindLook only ever sees its own kind.
    return drawn.kind() == kind() && drawnPart(*this) == drawnPart(drawn) && sameKindLook(drawn);
}

QImage VectorLayer::rendered(int pixelWidth, int pixelHeight) const {
    pixelWidth = std::max(1, pixelWidth);
    pixelHeight = std::max(1, pixelHeight);
    const auto* drawn = static_cast<const VectorLayer*>(m_cache.drawn.get());
    if (drawn && m_cache.image.width() == pixelWidth && m_cache.image.height() == pixelHeight
        && looksLike(*drawn))
        return m_cache.image;

    QImage img(pixelWidth, pixelHeight, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, antialias);
        p.setRenderHint(QPainter::TextAntialiasing, antialias);
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        // Scales box units to pixels, e.g. a 200 x 100 box rendered at 400 x 200 scales by 2; a
        // zero-sized box is painted unscaled.
        if (width > 0 && height > 0) p.scale(pixelWidth / width, pixelHeight / height);
        paint(p);
    }
    // Dropping the old snapshot first keeps clone() from deep-copying it into the new one.
    m_cache.drawn.reset();
    m_cache.image = img;
    m_cache.drawn = clone();
    // The copy's own cache stays empty: only its properties matter.
    static_cast<VectorLayer&>(*m_cache.drawn).m_cache = Cache {};
    // Raised on each redraw, so callers can tell when the image has changed.
    ++m_cache.version;
    return img;
}

} // namespace ie
