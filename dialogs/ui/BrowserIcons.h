// The browser's tool-button icons, drawn as simple line art in the palette's text colour.
#pragma once

#include <QIcon>

namespace vst::dialogs {

enum class BrowserIcon { Previous, Next, Mark, MarkAll, RotateLeft, RotateRight, Zoom, Scroll };

QIcon browserIcon(BrowserIcon which);

} // namespace vst::dialogs
