/*
 * Converts between RGB components and "#RRGGBB" text, and reads integer fields, giving 0 for
 * anything that is not one.
 */
#include "tools/ColorText.h"

namespace vst::tools {

QString ColorToHexText(int red, int green, int blue) {
    // Only the low byte is kept, so 256 gives "00" and -1 gives "FF"; (10, 20, 30) gives
    // "#0A141E".
    const auto hex = [](int v) { return QString("%1").arg(v & 0xFF, 2, 16, QChar('0')).toUpper(); };
    return "#" + hex(red) + hex(green) + hex(blue);
}

bool HexTextToRGB(const QString& text, int& red, int& green, int& blue) {
    // The outputs are assigned only after every check passes, so a rejected text leaves them
    // untouched.
    if (text.size() != 7 || text[0] != u'#') return false;
    for (int i = 1; i < 7; ++i)
        if (!QStringLiteral("0123456789abcdefABCDEF").contains(text[i])) return false;
    red = text.mid(1, 2).toInt(nullptr, 16);
    green = text.mid(3, 2).toInt(nullptr, 16);
    blue = text.mid(5, 2).toInt(nullptr, 16);
    return true;
}

int fieldInteger(const QString& text) {
    bool ok = false;
    // Surrounding spaces are trimmed, so " 12 " reads as 12.
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : 0;
}

} // namespace vst::tools
