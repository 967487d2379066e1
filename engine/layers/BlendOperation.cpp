/*
 * Maps each blend operation to its display name through a table indexed by the enumerator's
 * integer value, so the table's order must follow the enumeration's order.
 */
#include "layers/BlendOperation.h"

#include <array>

namespace ie {

namespace {
constexpr std::array<std::string_view, kBlendOperationCount> kNames {
    "Normal",
    "Add",
    "Sub",
    "Div",
    "Mul",
    "OR",
    "AND",
    "XOR",
    "MAX",
    "MIN",
    "Average",
    "Screen",
    "Negation",
    "Exclusion",
    "Overlay",
    "HardLight",
    "SoftLight",
    "XFader",
    "ColorEdge",
    "ColorBurn",
    "InverseColorDodge",
    "InverseColorBurn",
    "SoftDodge",
    "SoftBurn",
    "Reflect",
    "Glow",
    "Freeze",
    "Eat",
    "Subtractive",
    "Interpolation",
    "Stamp",
    "Red",
    "Green",
    "Blue",
    "Hue",
    "Saturation",
    "Color",
    "Luminosity",
    "Stereo B+W",
    "Stereo Color",
    "Stereo Color Dubois",
    "Stereo Even",
    "Stereo Odd",
    "Luminosity 2",
};
// Requires Luminosity2 to be the enumerator at kBlendOperationCount - 1, so the last name in the
// table lines up with the last counted operation.
static_assert(static_cast<int>(BlendOperation::Luminosity2) == kBlendOperationCount - 1);
} // namespace

std::string_view blendOperationName(BlendOperation op) {
    const int n = static_cast<int>(op);
    // Values at or past the count give "?" instead of reading past the table.
    return n < kBlendOperationCount ? kNames[n] : "?";
}

} // namespace ie
