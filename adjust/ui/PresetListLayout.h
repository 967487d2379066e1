// The layout both preset dialogs share: a label over the preset list, with a column of buttons
// beside the list.
#pragma once

#include <QString>
#include <initializer_list>

class QBoxLayout;
class QDialog;
class QLabel;
class QListWidget;
class QPushButton;

namespace vst::adjust {

/// Makes the label, the list (named "lbPresetNames") and one button per pointer in `buttons`
/// (top to bottom, a stretch after them) in `dialog`; returns the dialog's main layout and the
/// button column, for the caller to add to.
struct PresetListLayout {
    QBoxLayout* main;
    QBoxLayout* buttons;
};
PresetListLayout makePresetListLayout(QDialog& dialog, QLabel*& label, QListWidget*& list,
    std::initializer_list<QPushButton**> buttons);

} // namespace vst::adjust
