// The one parameter descriptor: a named, typed value with its default and range, used by the
// effects, the filter catalogue, the format parameters, the dialogs and the command line.
#pragma once

#include <algorithm>

namespace ie {

/// How a parameter's value is read and shown.
enum class ParamKind {
    Real, ///< any number in range
    Integer, ///< whole numbers only
    Color, ///< a whole number 0xRRGGBB (0 to 16777215)
    Text, ///< a name, path or colour written as text; no numeric range
};

/// One parameter: its stable name, default and range.
struct EffectParam {
    const char* id; ///< stable name, e.g. "contrast" or "red.gamma"
    double defaultValue = 0;
    double min = 0;
    double max = 0;
    ParamKind kind = ParamKind::Real;
    int since = 1; ///< effect text version that introduced it

    /// True when `v` lies in [min, max].
    constexpr bool contains(double v) const { return v >= min && v <= max; }
    /// `v` brought into [min, max].
    constexpr int clamp(int v) const { return std::clamp(v, int(min), int(max)); }
    constexpr double clamp(double v) const { return std::clamp(v, min, max); }
};

} // namespace ie
