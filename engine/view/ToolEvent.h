// A pointer event as tools see it: canvas position, buttons, modifiers and pressure.
#pragma once

#include <QPointF>
#include <Qt>

namespace ie {

/// What an interaction receives for a press, move, release or double click. The view fills it
/// from the platform's mouse or tablet event, so tools never convert coordinates themselves.
struct ToolEvent {
    QPointF canvas; ///< canvas pixels, sub-pixel (0.5 is the middle of the first pixel)
    QPointF viewport; ///< viewport pixels, for overlays, grips and scrolling
    Qt::MouseButton button = Qt::NoButton; ///< the button pressed or released (none on moves)
    Qt::MouseButtons buttons; ///< the buttons held after the event
    Qt::KeyboardModifiers modifiers;
    double pressure = 1.0; ///< 0 to 1; 1 where the device has no pressure
};

} // namespace ie
