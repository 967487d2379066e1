// A button showing a colour swatch that asks for a new colour when clicked.
#pragma once

#include "app/OptionFields.h"

#include <QToolButton>
#include <functional>
#include <optional>

namespace vst::tools {

/// Asks for a colour starting from the given one; none when cancelled.
using ColorPicker = std::function<std::optional<app::TColor>(app::TColor)>;

class ColorButton : public QToolButton {
public:
    ColorButton(QWidget* parent, ColorPicker pick);

    app::TColor color() const { return m_color; }
    void setColor(app::TColor color);
    /// Called after the user picked a new colour.
    std::function<void()> changed;

private:
    ColorPicker m_pick;
    app::TColor m_color = 0;
};

} // namespace vst::tools
