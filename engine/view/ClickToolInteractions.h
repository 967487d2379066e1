// Tools that act on one click: the flood fill and the colour picker.
#pragma once

#include "proc/paint/FloodFill.h"
#include "view/Interaction.h"

namespace ie {

/// A click fills the connected area of similar colour on the current image layer (colour fill,
/// or opacity only for alpha fill), as one undo step.
class FillInteraction : public Interaction {
public:
    explicit FillInteraction(proc::FloodFill fill);
    QString name() const override {
        return m_fill.alphaOnly ? QStringLiteral("alpha-fill") : QStringLiteral("fill");
    }
    bool mousePress(ImageView& view, const ToolEvent& event) override;
    QCursor cursor(const ImageView& view, QPointF pos) const override;
    const proc::FloodFill& fill() const { return m_fill; }

private:
    proc::FloodFill m_fill;
};

/// A click reads the current image layer's colour under the pointer and reports it as
/// ColorPickerClick with the colour as 0x00BBGGRR.
class ColorPickerInteraction : public Interaction {
public:
    QString name() const override { return QStringLiteral("color-picker"); }
    bool mousePress(ImageView& view, const ToolEvent& event) override;
    QCursor cursor(const ImageView& view, QPointF pos) const override;
};

} // namespace ie
