// The small icons of the panel buttons, drawn in the panel's text colour.
#pragma once

#include <QIcon>

namespace vst::project {

enum class PanelIcon {
    First,
    Previous,
    Next,
    Last,
    ClearAll,
    Duplicate,
    SetAsDefault,
    Remove,
    FromPresets,
    EditPresets,
};

/// The icon of `kind`, 16 x 16 device-independent pixels.
QIcon panelIcon(PanelIcon kind);

} // namespace vst::project
