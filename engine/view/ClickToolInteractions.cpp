/*
 * Handles single left-clicks on the current paint target: the fill tool runs a flood fill inside
 * one undo transaction, and the colour picker reports the pixel under the pointer through the
 * view's userInteraction signal. Both floor the click's bitmap coordinates to a pixel.
 */
#include "view/ClickToolInteractions.h"

#include "document/Document.h"
#include "layers/ImageLayer.h"
#include "view/ImageView.h"
#include "view/PaintTarget.h"

#include <cmath>

namespace ie {

FillInteraction::FillInteraction(proc::FloodFill fill)
    : m_fill(fill) { }

bool FillInteraction::mousePress(ImageView& view, const ToolEvent& event) {
    if (event.button != Qt::LeftButton || !view.document()) return false;
    const PaintTarget target = PaintTarget::current(*view.document());
    // Without a target the click is still consumed.
    if (!target) return true;
    const QPointF p = target.toBitmap(event.canvas);
    try {
        // A whole snapshot: the fill may add an alpha plane, and only the strips it writes are
        // copied.
        UndoTransaction step(*view.document(), QStringLiteral("Fill"));
        const Selection& sel = view.document()->selection();
        // The selection masks the fill only when it is not empty and the layer's offset is 0,0;
        // otherwise no mask is passed.
        const Selection* mask
            = sel.isEmpty() || target.layer().x != 0 || target.layer().y != 0 ? nullptr : &sel;
        // Committed only when the fill returns a positive count.
        if (proc::floodFill(
                target.bitmap(), int(std::floor(p.x())), int(std::floor(p.y())), m_fill, mask)
            > 0)
            step.commit();
    } catch (const std::exception& e) {
        // Fill errors become a toolError signal instead of leaving the event handler.
        emit view.toolError(QString::fromUtf8(e.what()));
    }
    view.update();
    return true;
}

QCursor FillInteraction::cursor(const ImageView&, QPointF) const {
    return QCursor(Qt::CrossCursor);
}

bool ColorPickerInteraction::mousePress(ImageView& view, const ToolEvent& event) {
    if (event.button != Qt::LeftButton || !view.document()) return false;
    const PaintTarget target = PaintTarget::current(*view.document());
    if (!target) return true;
    const QPointF p = target.toBitmap(event.canvas);
    const int x = int(std::floor(p.x())), y = int(std::floor(p.y()));
    if (!target.bitmap().rect().intersected({ x, y, 1, 1 }).isEmpty()) {
        const Rgba c = target.bitmap().pixel(x, y);
        // Red goes in the low byte: r 0x12, g 0x34, b 0x56 gives 0x563412.
        emit view.userInteraction(
            UserInteractionEvent::ColorPickerClick, c.r | (c.g << 8) | (c.b << 16));
    }
    return true;
}

QCursor ColorPickerInteraction::cursor(const ImageView&, QPointF) const {
    return QCursor(Qt::CrossCursor);
}

} // namespace ie
