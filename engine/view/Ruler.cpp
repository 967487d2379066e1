/*
 * Draws a ruler strip along one edge of the view, with ticks and labels in pixels, inches,
 * centimetres or millimetres and a box grip at the pointer's position. Callers supply the viewport
 * mapping through setMapping, the unit and resolution through setUnit, and the pointer's canvas
 * coordinate through setPointer; each setter schedules a repaint. paintEvent takes a label step
 * from labelStep, then walks canvas coordinates in tenths of that step and maps each to a ruler
 * position as origin + canvas * scale.
 */
#include "view/Ruler.h"

#include <QPainter>
#include <cmath>
#include <limits>

namespace ie {

// Code 1 is inches, 2 centimetres and 3 millimetres; any other code names pixels.
QString rulerUnitName(int unit) {
    switch (unit) {
    case 1:
        return QStringLiteral("Inches");
    case 2:
        return QStringLiteral("Centimeters");
    case 3:
        return QStringLiteral("Millimeters");
    default:
        return QStringLiteral("Pixels");
    }
}

double pixelsPerUnit(int unit, double dpi) {
    // The negated test also catches NaN, so a missing, zero, negative or NaN resolution is read as
    // 72 dpi. For example, centimetres at 254 dpi give 100 pixels per unit.
    if (!(dpi > 0)) dpi = 72;
    switch (unit) {
    case 1:
        return dpi;
    case 2:
        return dpi / 2.54;
    case 3:
        return dpi / 25.4;
    default:
        return 1;
    }
}

Ruler::Ruler(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent)
    , m_orientation(orientation)
    , m_pointer(std::numeric_limits<double>::quiet_NaN()) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Ruler::setMapping(double origin, double scale) {
    if (origin == m_origin && scale == m_scale) return;
    m_origin = origin;
    // A scale of zero or below would be divided by in labelStep and paintEvent, so it is replaced
    // by 1.
    m_scale = scale > 0 ? scale : 1;
    update();
}

void Ruler::setUnit(int unit, double dpi) {
    // Clamping keeps unit codes within the four that pixelsPerUnit and rulerUnitName know.
    m_unit = std::clamp(unit, 0, 3);
    m_dpi = dpi;
    update();
}

void Ruler::setPointer(double canvas) {
    m_pointer = canvas;
    update();
}

double Ruler::labelStep() const {
    // The smallest 1-2-5 step in units whose labels lie at least 50 ruler pixels apart.
    const double ppu = pixelsPerUnit(m_unit, m_dpi);
    // minUnits is the number of units that 50 ruler pixels cover. For example, millimetres at 254
    // dpi (10 pixels each) and scale 0.5 give 50 / 5 = 10; the step starts at 10^1 = 10, k = 1
    // already reaches 10, and the result is 100 canvas pixels. With minUnits 3, the steps 1 and 2
    // fall short and 5 is chosen.
    const double minUnits = 50 / (m_scale * ppu);
    double step = std::pow(10.0, std::floor(std::log10(minUnits)));
    for (double k : { 1.0, 2.0, 5.0, 10.0 })
        if (step * k >= minUnits) return step * k * ppu;
    // The result is in canvas pixels, not units.
    return step * 10 * ppu;
}

QString Ruler::labelAt(double canvas) const {
    const double v = canvas / pixelsPerUnit(m_unit, m_dpi);
    const double r = std::nearbyint(v);
    // Values within a millionth of a whole number print as integers, so 10 mm shows as "10"
    // without rounding noise; other values get four significant digits.
    if (std::abs(v - r) < 1e-6) return QString::number(qint64(r));
    return QString::number(v, 'g', 4);
}

void Ruler::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(45, 45, 45));
    p.setPen(QColor(170, 170, 170));
    p.setFont(font());
    const bool horizontal = m_orientation == Qt::Horizontal;
    const int length = horizontal ? width() : height();
    const int thick = horizontal ? height() : width();
    const double step = labelStep();
    // c0 and c1 are the canvas coordinates at the two ends of the ruler.
    const double c0 = (0 - m_origin) / m_scale, c1 = (length - m_origin) / m_scale;
    // Starting from a multiple of step at or below c0 puts major ticks on round values even when
    // the ruler begins mid-step.
    const double first = std::floor(c0 / step) * step;
    for (double c = first; c <= c1; c += step / 10) {
        const double pos = m_origin + c * m_scale;
        // k counts minor ticks from first. Rounding absorbs the error that repeated addition of
        // step / 10 builds up, so every tenth tick is major (full thickness), every fifth is half
        // thickness, and the rest are a quarter.
        const double k = std::nearbyint((c - first) / (step / 10));
        const bool major = std::fmod(k, 10) == 0, half = std::fmod(k, 5) == 0;
        const int tick = major ? thick : half ? thick / 2 : thick / 4;
        if (horizontal)
            p.drawLine(QPointF(pos, thick - tick), QPointF(pos, thick));
        else
            p.drawLine(QPointF(thick - tick, pos), QPointF(thick, pos));
        if (!major) continue;
        const QString text = labelAt(c);
        if (horizontal) {
            // Labels sit just right of their major tick, with their baseline 10 pixels from the
            // outer edge.
            p.drawText(QPointF(pos + 2, 10), text);
        } else {
            p.save();
            // Vertical rulers draw their labels rotated 90 degrees about a point 10 pixels in;
            // save and restore keep the rotation from affecting later ticks.
            p.translate(10, pos + 2);
            p.rotate(90);
            p.drawText(QPointF(0, 0), text);
            p.restore();
        }
    }
    // NaN means no pointer, which is the state the constructor sets.
    if (!std::isnan(m_pointer)) {
        const double pos = m_origin + m_pointer * m_scale;
        const QRectF grip = horizontal
            ? QRectF(pos - kGripSize / 2.0, thick - kGripSize, kGripSize, kGripSize)
            : QRectF(thick - kGripSize, pos - kGripSize / 2.0, kGripSize, kGripSize);
        p.fillRect(grip, Qt::white);
        p.setPen(Qt::black);
        p.drawRect(grip);
    }
    // A dark line along the inner edge separates the ruler from the viewport.
    p.setPen(QColor(20, 20, 20));
    if (horizontal)
        p.drawLine(0, thick - 1, width(), thick - 1);
    else
        p.drawLine(thick - 1, 0, thick - 1, height());
}

} // namespace ie
