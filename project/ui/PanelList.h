// The shape the side panels share: a header row of a title and buttons over an owner-drawn list.
#pragma once

#include <initializer_list>

class QLabel;
class QListWidget;
class QToolButton;
class QWidget;

namespace vst::project {

/// A borderless, single-selection list named `name` whose items all have one height.
QListWidget* panelList(QWidget* parent, const char* name);

/// Lays `panel` out: `title` (indented by `titleIndent`) and `buttons` in a row, `list` below
/// taking the rest of the height.
void layOutPanel(QWidget* panel, QLabel* title, std::initializer_list<QToolButton*> buttons,
    QListWidget* list, int titleIndent);

/// Shows or hides `label` (the empty list's notice) centred across the top of `list`.
void placeEmptyListLabel(QLabel* label, const QListWidget* list, bool shown);

} // namespace vst::project
