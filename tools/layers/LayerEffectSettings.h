// The layer effects the effects dialog edits: its numeric fields with their ranges, the settings
// read from a layer and their application to the selected layers.
#pragma once

#include "imaging/Color.h"

#include <array>
#include <optional>

namespace ie {
class Document;
class Layer;
} // namespace ie

namespace vst::tools {

/// The numeric fields of the effects dialog.
enum class EffectField {
    ShadowRadius,
    ShadowIntensity,
    ShadowOffsetX,
    ShadowOffsetY,
    InnerGlowRadius,
    OuterGlowRadius,
    Feather,
    PatternScale,
};
inline constexpr int kEffectFieldCount = 8;

/// A field's default, accepted range and slider range.
struct EffectFieldRange {
    int defaultValue, min, max, sliderMin, sliderMax;
};
const EffectFieldRange& effectFieldRange(EffectField field);

/// What the dialog shows. A numeric value is empty while its edit holds text outside the
/// accepted range (it is then not applied).
struct EffectsSettings {
    bool softShadow = false;
    bool innerGlow = false;
    bool outerGlow = false;
    ie::Rgb shadowColor { 0, 0, 0 };
    ie::Rgb innerGlowColor { 255, 255, 255 };
    ie::Rgb outerGlowColor { 241, 188, 116 };
    std::array<std::optional<int>, kEffectFieldCount> values = defaults();

    std::optional<int>& operator[](EffectField f) { return values[std::size_t(f)]; }
    const std::optional<int>& operator[](EffectField f) const { return values[std::size_t(f)]; }
    static std::array<std::optional<int>, kEffectFieldCount> defaults();
};

/// Updates `s` from `layer` as the dialog does on show: inner glow, feathering, and the shadow
/// as a soft shadow (an offset other than 0) or as an outer glow (both offsets 0). Values the
/// layer does not give keep what `s` held.
void readEffectSettings(const ie::Layer& layer, EffectsSettings& s);

/// Writes `s` to every selected layer above the background that is not a path; values that are
/// empty are skipped, the rest still written. Shadow and outer glow share the layer's soft
/// shadow: an outer glow has offsets 0 and intensity 100.
void applyLayerEffects(ie::Document& doc, const EffectsSettings& s);

} // namespace vst::tools
