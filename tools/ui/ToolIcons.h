// The tool bar's icons, drawn as vector glyphs so they are sharp at every screen scale.
#pragma once

#include "tools/ToolTable.h"

#include <QIcon>

namespace vst::tools {

/// The icon of a tool's button, with pixmaps for 100 % and 200 % screens.
QIcon toolIcon(Tool tool);

} // namespace vst::tools
