// Colours as the settings keep them (0x00BBGGRR) turned into colours the widgets draw with.
#pragma once

#include "app/OptionFields.h"

#include <QColor>

namespace vst::app {

inline QColor fromTColor(TColor c) {
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

} // namespace vst::app
