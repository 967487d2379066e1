// Colours as the colour selector's hexadecimal field writes and reads them.
#pragma once

#include <QString>

namespace vst::tools {

/// "#" followed by two upper-case hexadecimal digits each for red, green and blue.
QString ColorToHexText(int red, int green, int blue);

/// Reads exactly "#" and six hexadecimal digits (either case); false for any other text, which
/// leaves the outputs as they were.
bool HexTextToRGB(const QString& text, int& red, int& green, int& blue);

/// A field's text as a whole number; 0 for text that is not one.
int fieldInteger(const QString& text);

} // namespace vst::tools
