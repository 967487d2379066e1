// The one way every colour button of the program asks for a colour: the colour selector, or a
// replacement that tests install.
#pragma once

#include <QColor>
#include <QPoint>
#include <functional>
#include <optional>

class QWidget;

namespace vst::tools {

/// Shows the colour selector for `current`; with a `position` other than (0, 0) the dialog's
/// right edge is at its x and its top at its y (screen coordinates). Returns the chosen colour,
/// none when cancelled.
std::optional<QColor> promptColor(QWidget* parent, const QColor& current, QPoint position = {});

/// promptColor placed right below `button`, right-aligned with it.
std::optional<QColor> promptColorBelow(QWidget* button, const QColor& current);

/// Answers every colour prompt in place of the selector (tests); an empty function restores it.
using ColorPrompter = std::function<std::optional<QColor>(const QColor& current)>;
void setColorPrompter(ColorPrompter prompter);

} // namespace vst::tools
