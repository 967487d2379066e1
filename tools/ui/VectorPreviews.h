// The small pictures of the vector cards' lists: shapes, gradients, line styles and line ends.
#pragma once

#include "app/OptionFields.h"

#include <QIcon>
#include <QStringList>

class QComboBox;

namespace vst::tools {

/// The 17 gradient kinds' names, "None" first.
const QStringList& gradientNames();

/// Fills `combo` with the 116 shapes, each with a white preview, item index = shape number.
void fillShapeList(QComboBox* combo);
/// Fills `combo` with the seven line styles or the eight line ends, each drawn as it looks.
void fillLineStyleList(QComboBox* combo);
void fillLineEndList(QComboBox* combo, bool atStart);
/// Gives the gradient list's items previews in the two colours.
void paintGradientList(QComboBox* combo, app::TColor color1, app::TColor color2);

} // namespace vst::tools
