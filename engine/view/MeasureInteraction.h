// Measuring on a view: a length, a rectangle's or an ellipse's area, or the angle of a line (the
// horizon tool), drawn with the mouse and labelled in the chosen unit.
#pragma once

#include "view/Interaction.h"

#include <QPointF>
#include <functional>
#include <limits>

namespace ie {

/// What is measured.
enum class MeasureKind { Length, Area, Circle, Angle };

/// The value of a measurement from `a` to `b` (canvas pixels): the length, the area of the
/// rectangle or of the ellipse inside it, or the line's angle in degrees (0 to 360,
/// anticlockwise from pointing right, as the screen shows it), in `unit` (0 pixels, 1 inches,
/// 2 centimetres, 3 millimetres; angles have none) at `dpi`.
double measureValue(MeasureKind kind, QPointF a, QPointF b, int unit = 0, double dpi = 96);

/// The label a measurement shows ("12.5 cm", "3.2 cm²", "7.5°").
QString measureLabel(MeasureKind kind, double value, int unit);

/// Draws one measurement at a time; the finished one stays on show until the next. On release
/// the view's measure() signal reports the value, then onDone runs.
class MeasureInteraction : public Interaction {
public:
    explicit MeasureInteraction(MeasureKind kind)
        : m_kind(kind) { }
    QString name() const override { return QStringLiteral("measure"); }

    MeasureKind kind() const { return m_kind; }
    /// The unit of values and labels (0 pixels, 1 inches, 2 centimetres, 3 millimetres).
    void setUnit(int unit) { m_unit = unit; }
    int unit() const { return m_unit; }
    /// The last finished value, NaN before the first.
    double lastValue() const { return m_value; }

    std::function<void()> onDone;
    /// Takes the finished measurement off the view (its picture changed under it).
    void clear(ImageView& view);

    bool mousePress(ImageView& view, const ToolEvent& event) override;
    bool mouseMove(ImageView& view, const ToolEvent& event) override;
    bool mouseRelease(ImageView& view, const ToolEvent& event) override;
    void paintOverlay(ImageView& view, QPainter& painter) override;
    QCursor cursor(const ImageView& view, QPointF pos) const override;

private:
    double dpi(const ImageView& view) const;

    MeasureKind m_kind;
    int m_unit = 0;
    bool m_dragging = false;
    bool m_shown = false;
    QPointF m_a, m_b;
    double m_value = std::numeric_limits<double>::quiet_NaN();
};

} // namespace ie
