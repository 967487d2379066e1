// The colours the owner-drawn panel lists share.
#pragma once

#include <QColor>

namespace vst::project {

/// Fill of a selected list item.
inline const QColor kSelectedItemColor(91, 95, 97);
/// Text of entries that are not in effect (redo steps).
inline const QColor kInactiveItemTextColor(128, 128, 128);

} // namespace vst::project
