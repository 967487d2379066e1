// The stroke interaction of the painting and retouch tools: one undo step per stroke.
#pragma once

#include "view/Interaction.h"
#include "view/PaintTarget.h"

#include <QPainterPath>
#include <memory>

namespace ie {

class RegionTransaction;

/// What one tool does along a stroke, in the current layer's bitmap pixels. Before writing an
/// area it calls `touch` so the stroke's undo step keeps that area's pixels.
class StrokePainter {
public:
    using Touch = std::function<void(const Rect&)>;
    virtual ~StrokePainter() = default;
    /// The stroke's undo caption, in English.
    virtual QString caption() const = 0;
    /// The first point; returns the bitmap rectangle changed.
    virtual Rect begin(Bitmap& bitmap, QPointF p, Touch touch) = 0;
    virtual Rect moveTo(QPointF p) = 0;
    /// The stroke ends (heal does its work here); returns the rectangle changed.
    virtual Rect end() { return {}; }
    /// Marks to draw while the stroke goes on, in bitmap pixels (the heal tool's holes).
    virtual QPainterPath pending() const { return {}; }
    /// The tip's size in bitmap pixels, for the outline that follows the pointer.
    virtual QSizeF tipSize() const = 0;
    virtual bool roundTip() const { return true; }
};

/// Makes a fresh painter for each stroke (so each stroke starts from the tool's settings).
using PainterFactory = std::function<std::unique_ptr<StrokePainter>()>;

/// Drags paint strokes on the current image layer. Each stroke becomes one undo step holding only
/// the tiles it touched; Esc during a stroke, or an error, puts the pixels back and records
/// nothing. Strokes on anything but a visible image layer do nothing.
class PaintInteraction : public Interaction {
public:
    PaintInteraction(QString name, PainterFactory factory);
    ~PaintInteraction() override;
    QString name() const override { return m_name; }
    bool mousePress(ImageView& view, const ToolEvent& event) override;
    bool mouseMove(ImageView& view, const ToolEvent& event) override;
    bool mouseRelease(ImageView& view, const ToolEvent& event) override;
    bool keyPress(ImageView& view, QKeyEvent& event) override;
    void deactivate(ImageView& view) override;
    void paintOverlay(ImageView& view, QPainter& painter) override;
    QCursor cursor(const ImageView& view, QPointF pos) const override;
    bool isPainting() const { return m_painter != nullptr; }

protected:
    /// Starts a stroke at `canvas`; false when there is nothing to paint on.
    bool startStroke(ImageView& view, QPointF canvas);
    void cancelStroke(ImageView& view);
    void showChange(ImageView& view, const Rect& bitmapRect);
    void fail(ImageView& view, const std::exception& e);
    /// A painter that is never used to paint: its tip draws the outline at the pointer.
    const StrokePainter* preview();

private:
    QString m_name;
    PainterFactory m_factory;
    std::unique_ptr<StrokePainter> m_painter;
    std::unique_ptr<RegionTransaction> m_undo;
    PaintTarget m_target;
    std::unique_ptr<StrokePainter> m_preview; // for the pointer's outline
    QPointF m_hover { -1e9, -1e9 }; // viewport
};

} // namespace ie
