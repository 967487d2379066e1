// The colours the owner-drawn panel lists share.
#pragma once

#include <QColor>

namespace vst::project {

/// Text of entries that are not in effect (redo steps).
inline const QColor kInactiveItemTextColor(128, 128, 128);

} // namespace vst::project
