// The painters behind the paint interaction: brush (pencil, eraser, clone), retouch and heal.
#pragma once

#include "proc/paint/BrushStroke.h"
#include "proc/retouch/Heal.h"
#include "proc/retouch/RetouchBrush.h"
#include "view/PaintInteraction.h"

#include <optional>

namespace ie {

/// Brush, pencil and eraser strokes; with a clone source, the clone tool's.
class BrushPainter : public StrokePainter {
public:
    struct Clone {
        Bitmap source; ///< the layer as it was when cloning began
        int dx = 0, dy = 0; ///< paint at p comes from source at p - (dx, dy)
    };
    BrushPainter(QString caption, proc::BrushSettings brush, std::optional<Clone> clone = {});
    QString caption() const override { return m_caption; }
    Rect begin(Bitmap& bitmap, QPointF p, Touch touch) override;
    Rect moveTo(QPointF p) override;
    QSizeF tipSize() const override;
    bool roundTip() const override;

private:
    QString m_caption;
    proc::BrushSettings m_brush;
    std::optional<Clone> m_clone;
    std::unique_ptr<proc::BrushStroke> m_stroke;
};

/// Dabs of a retouch filter spaced along the stroke.
class RetouchPainter : public StrokePainter {
public:
    explicit RetouchPainter(proc::RetouchBrush brush);
    QString caption() const override { return QStringLiteral("Retouch"); }
    Rect begin(Bitmap& bitmap, QPointF p, Touch touch) override;
    Rect moveTo(QPointF p) override;
    QSizeF tipSize() const override { return QSizeF(m_brush.width, m_brush.height); }
    bool roundTip() const override { return m_brush.shape == proc::DabShape::Circle; }

private:
    Rect dab(QPointF p);
    proc::RetouchBrush m_brush;
    Bitmap* m_bitmap = nullptr;
    Touch m_touch;
    QPointF m_last;
    double m_carried = 0;
};

/// Marks holes along the stroke and fills them by inpainting when it ends.
class HealPainter : public StrokePainter {
public:
    HealPainter(int width, int height, double range, proc::InpaintMethod method,
        proc::DabShape shape = proc::DabShape::Rectangle);
    QString caption() const override { return QStringLiteral("Heal"); }
    Rect begin(Bitmap& bitmap, QPointF p, Touch touch) override;
    Rect moveTo(QPointF p) override;
    Rect end() override;
    QPainterPath pending() const override { return m_holes; }
    QSizeF tipSize() const override { return QSizeF(m_width, m_height); }
    bool roundTip() const override { return m_shape == proc::DabShape::Circle; }

private:
    void mark(QPointF p);
    int m_width, m_height;
    double m_range;
    proc::InpaintMethod m_method;
    proc::DabShape m_shape;
    Bitmap* m_bitmap = nullptr;
    Touch m_touch;
    std::vector<proc::Dab> m_dabs;
    QPainterPath m_holes;
    QPointF m_last;
    double m_carried = 0;
};

} // namespace ie
