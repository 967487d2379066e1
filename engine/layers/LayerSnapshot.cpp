/*
 * Decides whether a layer still draws as a recorded clone did. The cheap property comparison runs
 * first, then the content check. Image layers match only when they share pixel storage strip by
 * strip, and vector layers defer to their own looksLike. lookOf blanks placement, blending,
 * visibility and descriptive fields, so sameLookAs ignores them while sameAs compares every
 * property.
 */
#include "layers/LayerSnapshot.h"

#include "layers/ImageLayer.h"
#include "layers/VectorLayer.h"

namespace ie {

namespace {

// Two null planes match, and a null plane never matches a non-null one. Otherwise sizes and strip
// counts must agree and every strip must be shared, so a strip copied on write makes the planes
// differ even when its bytes are unchanged.
bool samePlane(const Plane& a, const Plane& b) {
    if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
    if (a.width() != b.width() || a.height() != b.height() || a.stripCount() != b.stripCount())
        return false;
    for (int s = 0; s < a.stripCount(); ++s)
        if (!a.sharesStripWith(b, s)) return false;
    return true;
}

// Same storage, not merely equal bytes: comparing pixels would cost as much as drawing them.
bool sameStorage(const Bitmap& a, const Bitmap& b) {
    return a.pixelFormat() == b.pixelFormat() && a.palette() == b.palette()
        && samePlane(a.colorPlane(), b.colorPlane()) && samePlane(a.alphaPlane(), b.alphaPlane());
}

bool sameImageLook(const ImageProperties& a, const ImageProperties& b) {
    return a.magnification == b.magnification && a.resampleFilter == b.resampleFilter
        && a.useResampleFilter == b.useResampleFilter && sameStorage(a.bitmap, b.bitmap);
}

} // namespace

// Every property left untouched here takes part in sameLookAs. A field that does not change the
// drawn pixels but is not reset here makes a change to it count as a new look.
LayerProperties lookOf(const LayerProperties& p) {
    LayerProperties d = p;
    d.id = Guid {};
    d.x = d.y = 0;
    d.visible = d.boxVisible = d.selectable = d.cropped = d.locked = d.selected = false;
    d.transparency = 255;
    d.opacity = 1;
    d.blendOperation = BlendOperation::Normal;
    d.userData.clear();
    d.name.clear();
    d.hint.clear();
    d.url.clear();
    d.isMask = d.drawOuter = false;
    d.groupIndex = 0;
    d.aspectRatioLocked = false;
    d.originalAspectRatio = 0;
    d.tag = 0;
    d.rulerMode = d.rulerUnits = 0;
    d.scaleLocking = false;
    d.modifiedDate = 0;
    return d;
}

LayerSnapshot::LayerSnapshot(const Layer& layer)
    : m_copy(layer.clone()) { }

bool LayerSnapshot::sameContent(const Layer& layer) const {
    // Kinds are compared first so the static_casts below match the copy's real type; every kind
    // other than Image is treated as a vector layer.
    if (layer.kind() != m_copy->kind()) return false;
    if (layer.kind() == LayerKind::Image)
        return sameImageLook(
            static_cast<const ImageLayer&>(layer), static_cast<const ImageLayer&>(*m_copy));
    return static_cast<const VectorLayer&>(layer).looksLike(
        static_cast<const VectorLayer&>(*m_copy));
}

bool LayerSnapshot::sameAs(const Layer& layer) const {
    // A null snapshot matches no layer.
    return m_copy && static_cast<const LayerProperties&>(layer) == *m_copy && sameContent(layer);
}

bool LayerSnapshot::sameLookAs(const Layer& layer) const {
    return m_copy && lookOf(layer) == lookOf(*m_copy) && sameContent(layer);
}

} // namespace ie
