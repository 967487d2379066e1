/*
 * Turns the black-and-white dialog's typed threshold into a checked level and its choices into a
 * LayerOperation that either dithers or thresholds the bitmap inside the given selection.
 */
#include "adjust/BlackWhite.h"

#include "proc/adjust/BlackWhite.h"

namespace vst::adjust {

std::optional<int> thresholdFromText(const QString& text) {
    bool ok = false;
    // Surrounding spaces are accepted; text with any other character, like "12a", fails toInt and
    // gives no value.
    const int v = text.trimmed().toInt(&ok);
    if (!ok || v < 0 || v > 255) return std::nullopt;
    return v;
}

LayerOperation blackWhiteOperation(const BlackWhiteChoice& choice) {
    return [choice](ie::Bitmap& b, const ie::Selection* s) {
        // ordered is checked first, so it overrides both autoThreshold and threshold; an automatic
        // threshold is passed as -1 in place of a level.
        if (choice.ordered)
            ie::proc::convertToBWOrdered(b, s);
        else
            ie::proc::convertToBWThreshold(b, s, choice.autoThreshold ? -1 : choice.threshold);
    };
}

} // namespace vst::adjust
