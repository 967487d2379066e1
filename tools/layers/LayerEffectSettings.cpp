/*
 * Holds the default and ranges of each numeric effect field and copies effect settings between a
 * layer and the dialog's EffectsSettings. A layer has a single soft shadow. Reading therefore
 * classes it as an outer glow or a soft shadow by its offsets, and applying writes either one back
 * into that same shadow.
 */
#include "LayerEffectSettings.h"

#include "document/Document.h"
#include "tools/layers/LayerTools.h"

#include <cmath>

namespace vst::tools {

namespace {

// In EffectField order.
constexpr std::array<EffectFieldRange, kEffectFieldCount> kRanges { {
    { 10, 0, 100000, 0, 100 }, // shadow radius
    { 90, 0, 100000, 0, 100 }, // shadow intensity
    { 10, -1000000, 1000000, -100, 100 }, // shadow offset x
    { 10, -1000000, 1000000, -100, 100 }, // shadow offset y
    { 10, 0, 50, 0, 50 }, // inner glow radius
    { 10, 0, 100000, 0, 50 }, // outer glow radius
    { 0, 0, 255, 0, 255 }, // feathering
    { 100, 1, 100000, 20, 200 }, // pattern scale, per cent
} };

// Uses the current rounding mode, by default nearest with ties to even: 2.5 gives 2 and 3.5 gives
// 4.
int rounded(double v) {
    return int(std::nearbyint(v));
}

// An empty value leaves the member unchanged; otherwise the int is converted to the member's type,
// so 12 becomes 12.0 in a double radius.
template <typename T> void setIf(T& member, const std::optional<int>& value) {
    if (value) member = T(*value);
}

} // namespace

const EffectFieldRange& effectFieldRange(EffectField field) {
    // The enum value indexes kRanges directly, so the table must keep EffectField order with one
    // entry per field.
    return kRanges[std::size_t(field)];
}

std::array<std::optional<int>, kEffectFieldCount> EffectsSettings::defaults() {
    std::array<std::optional<int>, kEffectFieldCount> out;
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = kRanges[i].defaultValue;
    return out;
}

void readEffectSettings(const ie::Layer& layer, EffectsSettings& s) {
    s.innerGlow = layer.innerGlow.enabled;
    s[EffectField::InnerGlowRadius] = rounded(layer.innerGlow.radius);
    s.innerGlowColor = layer.innerGlow.color;
    s[EffectField::Feather] = layer.alphaEdgeFeathering;
    const ie::Shadow& sh = layer.softShadow;
    // An enabled shadow at offset (0, 0) reads as an outer glow, while (3, 0) reads as a soft
    // shadow; a disabled one sets neither flag and leaves s's shadow values as they were.
    const bool atZero = sh.offsetX == 0 && sh.offsetY == 0;
    s.outerGlow = sh.enabled && atZero;
    s.softShadow = sh.enabled && !atZero;
    if (s.softShadow) {
        s[EffectField::ShadowIntensity] = sh.intensity;
        s[EffectField::ShadowOffsetX] = rounded(sh.offsetX);
        s[EffectField::ShadowOffsetY] = rounded(sh.offsetY);
        s.shadowColor = sh.color;
        s[EffectField::ShadowRadius] = rounded(sh.radius);
    }
    if (s.outerGlow) {
        s[EffectField::OuterGlowRadius] = rounded(sh.radius);
        s.outerGlowColor = sh.color;
    }
}

void applyLayerEffects(ie::Document& doc, const EffectsSettings& s) {
    for (int i : doc.selectedLayers()) {
        ie::Layer& l = doc.layers().layer(i);
        if (i == 0 || isPathLayer(l)) continue;
        l.innerGlow.enabled = s.innerGlow;
        setIf(l.innerGlow.radius, s[EffectField::InnerGlowRadius]);
        l.innerGlow.color = s.innerGlowColor;
        setIf(l.alphaEdgeFeathering, s[EffectField::Feather]);
        ie::Shadow& sh = l.softShadow;
        // Outer glow is written first, so with both flags set the soft-shadow block overwrites the
        // shared radius and colour, plus offsets and intensity where given.
        if (s.outerGlow) {
            setIf(sh.radius, s[EffectField::OuterGlowRadius]);
            sh.offsetX = sh.offsetY = 0;
            sh.intensity = 100;
            sh.color = s.outerGlowColor;
        }
        if (s.softShadow) {
            setIf(sh.radius, s[EffectField::ShadowRadius]);
            setIf(sh.intensity, s[EffectField::ShadowIntensity]);
            setIf(sh.offsetX, s[EffectField::ShadowOffsetX]);
            setIf(sh.offsetY, s[EffectField::ShadowOffsetY]);
            sh.color = s.shadowColor;
        }
        // Set last, so the shadow turns off when neither effect is chosen while its other values
        // stay on the layer.
        sh.enabled = s.outerGlow || s.softShadow;
    }
}

} // namespace vst::tools
