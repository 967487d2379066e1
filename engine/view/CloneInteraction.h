// The clone tool: pick a source, then paint copies of it with the offset of the first stroke.
#pragma once

#include "proc/paint/BrushSettings.h"
#include "view/PaintInteraction.h"

#include <optional>

namespace ie {

/// The first click picks the source point; the next press starts cloning, and the offset between
/// it and the source holds for every stroke after it (aligned) until Esc or endCloning(). Reports
/// CloneStart and CloneCanceled through the view's userInteraction signal.
class CloneInteraction : public PaintInteraction {
public:
    explicit CloneInteraction(proc::BrushSettings brush);
    bool mousePress(ImageView& view, const ToolEvent& event) override;
    bool keyPress(ImageView& view, QKeyEvent& event) override;
    void paintOverlay(ImageView& view, QPainter& painter) override;

    /// Ends the cloning in progress; the next click picks a new source. `notify` reports it.
    void endCloning(ImageView& view, bool notify = true);
    bool hasSource() const { return m_source.has_value(); }
    bool isCloning() const { return m_offset.has_value(); }

private:
    proc::BrushSettings m_brush;
    std::optional<QPointF> m_source; // canvas
    std::optional<QPointF> m_offset; // canvas: target minus source
    std::optional<QPointF> m_strokeStart; // canvas, while a stroke goes on
};

} // namespace ie
