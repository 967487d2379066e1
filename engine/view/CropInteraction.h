// The crop tool's frame on a view: drawn, moved and resized with grips, kept to an aspect ratio
// and to the canvas; a rectangle, or four free corners for a perspective crop.
#pragma once

#include "view/Interaction.h"

#include <QPolygonF>
#include <functional>

namespace ie {

/// The crop frame. Enter asks for the crop (onApply), Esc drops the frame; the owner does the
/// cropping, so this class only edits the frame.
class CropInteraction : public Interaction {
public:
    enum class Mode { Rectangle = 0, Perspective = 1 };

    QString name() const override { return QStringLiteral("crop"); }

    Mode mode() const { return m_mode; }
    /// A perspective frame turning back into a rectangle takes its bounds.
    void setMode(Mode mode);
    /// Width / height kept while the frame is drawn or resized; -1 (or anything not above 0):
    /// free.
    void setLockAspectRatio(double ratio) { m_ratio = ratio; }
    double lockAspectRatio() const { return m_ratio; }

    /// The frame's corners in canvas pixels (top-left, top-right, bottom-right, bottom-left);
    /// empty when there is none.
    const QPolygonF& frame() const { return m_frame; }
    bool hasFrame() const { return m_frame.size() == 4; }
    void setFrame(const QRectF& canvasRect);
    void setFrame(const QPolygonF& corners);
    /// The frame's bounds as whole pixels inside the canvas.
    QRect frameRect(const ImageView& view) const;

    /// Drops the frame (Esc).
    void cancel(ImageView& view);
    /// Asks for the crop with the current frame (Enter); false without a frame.
    bool apply(ImageView& view);

    /// Called when the frame appears, changes or goes.
    std::function<void()> onChanged;
    /// Called by apply() with the frame.
    std::function<void(const QPolygonF&)> onApply;

    void deactivate(ImageView& view) override;
    bool mousePress(ImageView& view, const ToolEvent& event) override;
    bool mouseMove(ImageView& view, const ToolEvent& event) override;
    bool mouseRelease(ImageView& view, const ToolEvent& event) override;
    bool keyPress(ImageView& view, QKeyEvent& event) override;
    void paintOverlay(ImageView& view, QPainter& painter) override;
    QCursor cursor(const ImageView& view, QPointF pos) const override;

private:
    enum class Drag { None, New, Move, Corner, Side };
    QPointF clampToCanvas(const ImageView& view, QPointF p) const;
    /// The rectangle from `anchor` to `pointer`, shrunk to the locked ratio.
    QRectF spanned(QPointF anchor, QPointF pointer) const;
    void changed(ImageView& view);

    Mode m_mode = Mode::Rectangle;
    double m_ratio = -1;
    QPolygonF m_frame;
    Drag m_drag = Drag::None;
    int m_grip = -1; // index into the eight grip positions
    QPointF m_anchor, m_last;
};

} // namespace ie
