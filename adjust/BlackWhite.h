// The choices of the black-and-white command and the operation they make.
#pragma once

#include "adjust/LayerOperations.h"

#include <QString>
#include <optional>

namespace vst::adjust {

struct BlackWhiteChoice {
    bool ordered = false; ///< ordered dithering instead of a threshold
    bool autoThreshold = false; ///< the threshold found from the picture
    int threshold = 128; ///< 0 to 255, when neither of the above
};

/// The threshold typed in the dialog: a whole number from 0 to 255; none for anything else
/// (the dialog keeps OK disabled then).
std::optional<int> thresholdFromText(const QString& text);

/// The pixel operation of `choice`.
LayerOperation blackWhiteOperation(const BlackWhiteChoice& choice);

} // namespace vst::adjust
