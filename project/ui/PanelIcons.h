// The panels' header buttons and their small icons, drawn in the panel's text colour.
#pragma once

#include <QIcon>

class QToolButton;
class QWidget;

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

/// A flat, unfocusable header button named `name` showing `icon`.
QToolButton* panelToolButton(QWidget* parent, const char* name, PanelIcon icon);

} // namespace vst::project
