// The rule of the tool cards' numeric edits: which texts are applied, and the bound kept for
// correcting an out-of-range value when the edit is left.
#pragma once

#include <QString>
#include <optional>

namespace vst::tools {

/// What ValueIsValid decided about an edit's text.
struct NumericCheck {
    std::optional<int> value; ///< set when the text is a number inside the range
    QString hint; ///< the nearest bound as text when the number is outside the range, else empty
};

/// "-", an empty text and non-numbers are refused without a hint; a number outside
/// [RangeStart, RangeEnd] is refused with the nearest bound as the hint.
NumericCheck ValueIsValid(const QString& text, int RangeStart, int RangeEnd);

} // namespace vst::tools
