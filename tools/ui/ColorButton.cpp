/*
 * A tool button shows its colour as a 28 x 14 swatch and, when clicked, asks the picker for a new
 * colour starting from the current one. Only a colour actually picked calls changed; setColor
 * alone never does.
 */
#include "tools/ui/ColorButton.h"

#include <QPixmap>

namespace vst::tools {

ColorButton::ColorButton(QWidget* parent, ColorPicker pick)
    : QToolButton(parent)
    , m_pick(std::move(pick)) {
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setColor(0);
    connect(this, &QToolButton::clicked, this, [this] {
        const std::optional<app::TColor> c = m_pick ? m_pick(m_color) : std::nullopt;
        if (!c) return;
        setColor(*c);
        if (changed) changed();
    });
}

void ColorButton::setColor(app::TColor color) {
    m_color = color;
    QPixmap swatch(28, 14);
    swatch.fill(QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF)));
    setIcon(QIcon(swatch));
    setIconSize(swatch.size());
}

} // namespace vst::tools
