// The zoom typed into the zoom box: "150" or "150%".
#pragma once

#include <QString>
#include <optional>

namespace vst::app {

/// The zoom in per cent that `text` asks for: trimmed, one trailing "%" removed, a whole number
/// above 0. None for an empty text, a lone "%", anything that is not a number, and 0 or less.
std::optional<int> zoomPercentFromText(const QString& text);

} // namespace vst::app
