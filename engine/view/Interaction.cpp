/*
 * Gives every Interaction handler a do-nothing default: input handlers return false so the event
 * stays unconsumed, overlays draw nothing and the cursor is the arrow. editClickedPoints serves
 * tools that build a figure click by click.
 */
#include "view/Interaction.h"

#include "view/ImageView.h"

namespace ie {

void Interaction::activate(ImageView&) { }
void Interaction::deactivate(ImageView&) { }
bool Interaction::mousePress(ImageView&, const ToolEvent&) {
    return false;
}
bool Interaction::continuePress(ImageView&, const ToolEvent&) {
    return false;
}
bool Interaction::mouseMove(ImageView&, const ToolEvent&) {
    return false;
}
bool Interaction::mouseRelease(ImageView&, const ToolEvent&) {
    return false;
}
bool Interaction::mouseDoubleClick(ImageView&, const ToolEvent&) {
    return false;
}
bool Interaction::keyPress(ImageView&, QKeyEvent&) {
    return false;
}
bool Interaction::keyRelease(ImageView&, QKeyEvent&) {
    return false;
}
void Interaction::paintOverlay(ImageView&, QPainter&) { }
QCursor Interaction::cursor(const ImageView&, QPointF) const {
    return QCursor(Qt::ArrowCursor);
}

bool editClickedPoints(ImageView& view, std::vector<QPointF>& points, int key) {
    if (key == Qt::Key_Escape)
        points.clear();
    else if (key == Qt::Key_Backspace && !points.empty())
        points.pop_back();
    else
        return false;
    // Backspace on an empty list falls through to return false. Escape always clears and repaints,
    // even when there were no points.
    view.viewport()->update();
    return true;
}

} // namespace ie
