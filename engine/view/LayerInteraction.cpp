/*
 * Implements the layer tool's mouse and key handling. A press grabs the rotate handle or a resize
 * grip of the current layer, or else selects the layer under the pointer and may start a move.
 * startDrag records the starting geometry of each layer the drag changes in m_start. Every later
 * move recomputes from that record and the press point, not from the previous step, so rounding
 * does not accumulate. The first real movement opens one UndoTransaction through beginEdit, and
 * mouseRelease commits it, so a plain click leaves no undo step.
 */
#include "view/LayerInteraction.h"

#include "view/ImageView.h"
#include "view/LayerGeometry.h"
#include "view/Snapping.h"

#include <QKeyEvent>
#include <QLineF>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace ie {

// Only the axis the key moves along is written. Callers set both dx and dy to 0 first.
bool arrowKeyStep(int key, double& dx, double& dy) {
    switch (key) {
    case Qt::Key_Left:
        dx = -1;
        return true;
    case Qt::Key_Right:
        dx = 1;
        return true;
    case Qt::Key_Up:
        dy = -1;
        return true;
    case Qt::Key_Down:
        dy = 1;
        return true;
    default:
        return false;
    }
}

int nudgeSelectedLayers(Document& doc, double dx, double dy) {
    std::vector<int> movable;
    for (int i : doc.selectedLayers())
        if (i > 0 && !doc.layers().layer(i).locked) movable.push_back(i);
    // The background (index 0) is never nudged here, whatever the view options say. No transaction
    // is opened when nothing can move, so such an arrow press adds no undo step.
    if (movable.empty()) return 0;
    UndoTransaction edit(doc, QStringLiteral("Move Layer"));
    for (int i : movable) {
        doc.layers().layer(i).x += dx;
        doc.layers().layer(i).y += dy;
    }
    edit.commit();
    return int(movable.size());
}

bool LayerInteraction::editable(const ImageView& view, int index) const {
    const Document* doc = view.document();
    if (!doc || index < 0 || index >= doc->layers().count()) return false;
    // The background is uneditable only while the view protects it; the lock flag applies to every
    // layer.
    if (index == 0 && view.layerOptions().protectBackground) return false;
    return !doc->layers().layer(index).locked;
}

int LayerInteraction::gripLayer(const ImageView& view) const {
    const Document* doc = view.document();
    if (!doc) return -1;
    const int i = doc->layers().currentIndex();
    if (i < 0 || !doc->layers().layer(i).selected || !doc->layers().layer(i).boxVisible) return -1;
    return editable(view, i) ? i : -1;
}

QPolygonF LayerInteraction::outlineInView(const ImageView& view, int index) const {
    QPolygonF poly = layerOutline(view.document()->layers().layer(index));
    for (QPointF& p : poly)
        p = view.toViewport(p);
    return poly;
}

QPointF LayerInteraction::rotateHandle(const ImageView& view, int index) const {
    const QPolygonF box = outlineInView(view, index);
    const QPointF top = (box[0] + box[1]) / 2, bottom = (box[3] + box[2]) / 2;
    // The handle lies kRotateHandleDistance viewport pixels past the top edge's midpoint, in the
    // direction from the bottom midpoint to the top one, so it turns with the box. For a
    // zero-height box the line has no length, and the handle falls back to straight up on screen.
    QLineF up(top, top + (top - bottom));
    up.setLength(kRotateHandleDistance);
    return up.length() > 0 ? up.p2() : top - QPointF(0, kRotateHandleDistance);
}

void LayerInteraction::selectAt(ImageView& view, QPointF canvas, Qt::KeyboardModifiers mods) {
    Document& doc = *view.document();
    const int i = layerAt(doc.layers(), canvas);
    if (i < 0) {
        // A click on empty canvas clears the whole selection unless the view prevents deselection;
        // the current index is left unchanged.
        if (!view.layerOptions().preventDeselection) {
            for (const auto& l : doc.layers().layers())
                l->selected = false;
        }
        return;
    }
    Layer& l = doc.layers().layer(i);
    if (mods & Qt::ShiftModifier) {
        // Shift toggles the layer, but a layer that is the sole selection stays selected. Example:
        // l selected alone gives !true || (1 == 1), which is true.
        l.selected = !l.selected || doc.selectedLayers().size() == 1;
        doc.layers().setCurrentIndex(i);
    } else if (!l.selected) {
        // A plain click on an already selected layer keeps the multi-selection, so the following
        // drag moves all of it.
        doc.selectOnlyLayer(i);
    } else {
        doc.layers().setCurrentIndex(i);
    }
    emit view.layerNotify(i, LayerEvent::Selected);
}

bool LayerInteraction::mouseDoubleClick(ImageView& view, const ToolEvent& event) {
    if (!view.document() || event.button != Qt::LeftButton) return false;
    const int hit = layerAt(view.document()->layers(), event.canvas);
    if (hit < 0) return false;
    emit view.layerNotify(hit, LayerEvent::DoubleClicked);
    return true;
}

bool LayerInteraction::mousePress(ImageView& view, const ToolEvent& event) {
    if (!view.document() || event.button != Qt::LeftButton) return false;
    m_pressCanvas = event.canvas;
    m_drag = Drag::None;
    m_grip = Grip::None;
    const int g = gripLayer(view);
    // The rotate handle is tested before the resize grips; its hit radius is kGripSize + 2
    // viewport pixels.
    if (g >= 0 && m_abilities.rotate
        && QLineF(rotateHandle(view, g), event.viewport).length() <= kGripSize + 2) {
        m_drag = Drag::Rotate;
    } else if (g >= 0 && m_abilities.resize) {
        m_grip = gripAt(outlineInView(view, g), event.viewport);
        if (m_grip != Grip::None) m_drag = Drag::Resize;
    }
    // Selection happens before the move decision. A press on an unselected layer thus selects and
    // moves it, while a Shift press that deselects it starts no move.
    if (m_drag == Drag::None) {
        selectAt(view, m_pressCanvas, event.modifiers);
        m_drag = dragOnLayerAt(view, m_pressCanvas);
    }
    startDrag(view);
    // Every left press is consumed, even one that starts no drag.
    return true;
}

bool LayerInteraction::continuePress(ImageView& view, const ToolEvent& event) {
    if (!view.document() || event.button != Qt::LeftButton) return false;
    m_pressCanvas = event.canvas;
    m_grip = Grip::None;
    // Unlike mousePress, selection is left alone and grips are not checked, because the earlier
    // press already selected the layer.
    m_drag = dragOnLayerAt(view, m_pressCanvas);
    startDrag(view);
    return true;
}

LayerInteraction::Drag LayerInteraction::dragOnLayerAt(
    const ImageView& view, QPointF canvas) const {
    const LayerStack& layers = view.document()->layers();
    const int hit = layerAt(layers, canvas);
    return hit >= 0 && layers.layer(hit).selected && m_abilities.move ? Drag::Move : Drag::None;
}

void LayerInteraction::startDrag(ImageView& view) {
    Document& doc = *view.document();
    m_start.clear();
    for (int i : doc.selectedLayers()) {
        if (!editable(view, i)) continue;
        const Layer& l = doc.layers().layer(i);
        m_start.push_back({ i, l.x, l.y, l.width, l.height, l.rotation });
    }
    // Resize and rotate act on the current layer alone, which dragResize and dragRotate read as
    // m_start.front().
    if (m_drag == Drag::Resize || m_drag == Drag::Rotate) {
        const int cur = doc.layers().currentIndex();
        std::erase_if(m_start, [cur](const Start& s) { return s.index != cur; });
    }
    view.updateOverlays();
}

void LayerInteraction::beginEdit(ImageView& view, const char* caption) {
    // At most one transaction per drag; later calls keep the first caption.
    if (!m_edit)
        m_edit = std::make_unique<UndoTransaction>(*view.document(), QString::fromUtf8(caption));
}

void LayerInteraction::dragMove(ImageView& view, QPointF canvas) {
    Document& doc = *view.document();
    QPointF d = canvas - m_pressCanvas;
    // The moving layers are first placed at the unsnapped offset so their combined bounds can be
    // measured. The left, centre and right (and top, centre, bottom) lines of those bounds are
    // then snapped as one group.
    if (view.layerOptions().snapToPos && !m_start.empty()) {
        // Snap the bounds of all moving boxes as one.
        QRectF moved;
        std::vector<int> moving;
        for (const Start& s : m_start) {
            Layer& l = doc.layers().layer(s.index);
            l.x = s.x + d.x(), l.y = s.y + d.y();
            moved = moved.isNull() ? layerBounds(l) : moved.united(layerBounds(l));
            moving.push_back(s.index);
        }
        const SnapTargets t = snapTargets(doc.layers(), moving);
        const double reach = view.layerOptions().snapDist;
        d += QPointF(snapShift({ moved.left(), moved.center().x(), moved.right() }, t.xs, reach),
            snapShift({ moved.top(), moved.center().y(), moved.bottom() }, t.ys, reach));
    }
    // This pass writes the final, possibly snapped offset, and it runs with or without snapping.
    for (const Start& s : m_start) {
        Layer& l = doc.layers().layer(s.index);
        l.x = s.x + d.x();
        l.y = s.y + d.y();
        emit view.layerNotify(s.index, LayerEvent::Moved);
    }
    emit view.userInteraction(UserInteractionEvent::LayerMoving, 0);
}

bool LayerInteraction::keepAspect(
    const ImageView& view, const Layer& layer, Qt::KeyboardModifiers mods) const {
    const bool corner = isCornerGrip(m_grip);
    switch (view.layerOptions().resizeAspectRatio) {
    case AspectRatioMode::Disabled:
        return false;
    case AspectRatioMode::WithAlt:
        return mods & Qt::AltModifier;
    case AspectRatioMode::Always:
        return true;
    case AspectRatioMode::AlwaysOnCorners:
        return corner;
    case AspectRatioMode::LayerDefaultOnCorners:
        return corner && layer.aspectRatioLocked;
    }
    return false;
}

void LayerInteraction::dragResize(ImageView& view, QPointF canvas, Qt::KeyboardModifiers mods) {
    if (m_start.empty()) return;
    const Start& s = m_start.front();
    Layer& l = view.document()->layers().layer(s.index);
    // Work in the box's own (unrotated) frame as it was at the press.
    LayerProperties before = l;
    before.x = s.x, before.y = s.y, before.width = s.width, before.height = s.height;
    before.rotation = s.rotation;
    const QTransform toCanvas = boxToCanvas(before);
    const QPointF p = toCanvas.inverted().map(canvas);
    double left = 0, top = 0, right = s.width, bottom = s.height;
    const int g = int(m_grip);
    // Read from these tests, grip 0 moves left and top, 1 top, 2 top and right, 3 right, 4 right
    // and bottom, 5 bottom, 6 bottom and left, and 7 left.
    const bool moveLeft = g == 0 || g == 6 || g == 7, moveRight = g >= 2 && g <= 4;
    const bool moveTop = g <= 2, moveBottom = g >= 4 && g <= 6;
    // Each dragged edge stays at least 1 pixel from the opposite one, so the box cannot flip.
    // Example: width 100 with the left grip dragged to x = 150 gives left = min(150, 99) = 99.
    if (moveLeft) left = std::min(p.x(), right - 1);
    if (moveRight) right = std::max(p.x(), left + 1);
    if (moveTop) top = std::min(p.y(), bottom - 1);
    if (moveBottom) bottom = std::max(p.y(), top + 1);
    // Only an unrotated box snaps, since only then do box edges line up with canvas axes. Adding
    // s.x and s.y turns the edges into canvas positions.
    if (view.layerOptions().snapToPos && s.rotation == 0) {
        const SnapTargets t = snapTargets(view.document()->layers(), { s.index });
        const double reach = view.layerOptions().snapDist;
        if (moveLeft) left += snapShift({ s.x + left }, t.xs, reach);
        if (moveRight) right += snapShift({ s.x + right }, t.xs, reach);
        if (moveTop) top += snapShift({ s.y + top }, t.ys, reach);
        if (moveBottom) bottom += snapShift({ s.y + bottom }, t.ys, reach);
    }
    if (keepAspect(view, l, mods) && s.width > 0 && s.height > 0) {
        const double aspect = s.width / s.height;
        double w = right - left, h = bottom - top;
        if (isCornerGrip(m_grip)) {
            // Corner grips scale both sides by the larger factor. Example: a 100x50 box dragged to
            // 120x70 gives k = max(1.2, 1.4) = 1.4, so the result is 140x70.
            const double k = std::max(w / s.width, h / s.height);
            w = s.width * k, h = s.height * k;
        } else if (moveLeft || moveRight) {
            h = w / aspect;
        } else {
            w = h * aspect;
        }
        // The dragged edges follow; the other axis stays centred when a side grip is used.
        if (moveLeft)
            left = right - w;
        else if (moveRight)
            right = left + w;
        else
            left = s.width / 2 - w / 2, right = left + w;
        if (moveTop)
            top = bottom - h;
        else if (moveBottom)
            bottom = top + h;
        else
            top = s.height / 2 - h / 2, bottom = top + h;
    }
    // Place the new box so that its top-left corner lands where (left, top) was.
    const QPointF corner = toCanvas.map(QPointF(left, top));
    l.width = right - left, l.height = bottom - top;
    l.x = 0, l.y = 0;
    const QPointF origin = boxToCanvas(l).map(QPointF(0, 0));
    l.x = corner.x() - origin.x(), l.y = corner.y() - origin.y();
    emit view.layerNotify(s.index, LayerEvent::Resized);
    emit view.userInteraction(UserInteractionEvent::LayerResizing, 0);
}

void LayerInteraction::dragRotate(ImageView& view, QPointF canvas, Qt::KeyboardModifiers mods) {
    if (m_start.empty()) return;
    const Start& s = m_start.front();
    Layer& l = view.document()->layers().layer(s.index);
    // Only rotation changes during a rotate drag, so the pivot computed from the current x, y and
    // size is the press-time one.
    const QPointF c(l.x + l.rotationCenterX * l.width, l.y + l.rotationCenterY * l.height);
    auto angle = [&](QPointF p) {
        // The y difference is negated because canvas y points down, so a counterclockwise sweep
        // gives a positive angle, as in boxToCanvas.
        return std::atan2(-(p.y() - c.y()), p.x() - c.x()) * 180 / std::numbers::pi;
    };
    double r = s.rotation + angle(canvas) - angle(m_pressCanvas);
    // Shift snaps to 15 degree steps. Example: 52 / 15 = 3.47, which rounds to 3 and gives 45.
    if (mods & Qt::ShiftModifier) r = std::nearbyint(r / 15) * 15;
    // fmod keeps the sign, so the angle ends in (-360, 360); -30 stays -30.
    r = std::fmod(r, 360);
    l.rotation = r;
    emit view.layerNotify(s.index, LayerEvent::Rotated);
    emit view.userInteraction(UserInteractionEvent::LayerRotating, 0);
}

bool LayerInteraction::mouseMove(ImageView& view, const ToolEvent& event) {
    if (m_drag == Drag::None || !view.document() || !(event.buttons & Qt::LeftButton)) return false;
    const QPointF canvas = event.canvas;
    // Until the pointer leaves the press point, moves are consumed but open no transaction.
    if (m_start.empty() || canvas == m_pressCanvas) return true;
    switch (m_drag) {
    case Drag::Move:
        beginEdit(view, "Move Layer");
        dragMove(view, canvas);
        break;
    case Drag::Resize:
        beginEdit(view, "Resize Layer");
        dragResize(view, canvas, event.modifiers);
        break;
    case Drag::Rotate:
        beginEdit(view, "Rotate Layer");
        dragRotate(view, canvas, event.modifiers);
        break;
    case Drag::None:
        break;
    }
    view.updateOverlays();
    return true;
}

bool LayerInteraction::mouseRelease(ImageView& view, const ToolEvent& event) {
    if (event.button != Qt::LeftButton || m_drag == Drag::None) return false;
    m_drag = Drag::None;
    m_start.clear();
    // Only a drag that actually moved has a transaction to commit.
    if (m_edit) {
        m_edit->commit();
        m_edit.reset();
        view.update();
    }
    return true;
}

bool LayerInteraction::keyPress(ImageView& view, QKeyEvent& event) {
    if (!view.document() || m_drag != Drag::None) return false;
    double dx = 0, dy = 0;
    // During a drag arrow keys are left unhandled. Outside one, an arrow key is consumed even when
    // nothing moved.
    if (!arrowKeyStep(event.key(), dx, dy)) return false;
    if (nudgeSelectedLayers(*view.document(), dx, dy) > 0) view.update();
    return true;
}

void LayerInteraction::paintOverlay(ImageView& view, QPainter& p) {
    const Document* doc = view.document();
    if (!doc) return;
    // Every selected layer with a visible box is outlined, locked ones included; the handle and
    // grips are drawn only for gripLayer.
    for (int i : doc->selectedLayers()) {
        if (!doc->layers().layer(i).boxVisible) continue;
        paintInvertingOutline(p, outlineInView(view, i));
    }
    const int g = gripLayer(view);
    if (g < 0) return;
    const QPolygonF box = outlineInView(view, g);
    if (m_abilities.rotate) {
        const QPointF handle = rotateHandle(view, g);
        p.save();
        p.setPen(QPen(Qt::black, 1));
        // The stem joins the top edge's midpoint to the rotate handle.
        p.drawLine((box[0] + box[1]) / 2, handle);
        p.restore();
        paintGrip(p, handle, GripShape::Circle);
    }
    if (m_abilities.resize)
        for (const QPointF& pos : gripPositions(box))
            paintGrip(p, pos, GripShape::Circle);
}

QCursor LayerInteraction::cursor(const ImageView& view, QPointF pos) const {
    const int g = gripLayer(view);
    if (g >= 0) {
        // The hit tests run in mousePress's order: rotate handle, then grips, then a selected
        // editable layer under the pointer.
        if (m_abilities.rotate && QLineF(rotateHandle(view, g), pos).length() <= kGripSize + 2)
            return QCursor(Qt::CrossCursor);
        switch (gripAt(outlineInView(view, g), pos)) {
        case Grip::TopLeft:
        case Grip::BottomRight:
            return QCursor(Qt::SizeFDiagCursor);
        case Grip::TopRight:
        case Grip::BottomLeft:
            return QCursor(Qt::SizeBDiagCursor);
        case Grip::Top:
        case Grip::Bottom:
            return QCursor(Qt::SizeVerCursor);
        case Grip::Left:
        case Grip::Right:
            return QCursor(Qt::SizeHorCursor);
        case Grip::None:
            break;
        }
    }
    const Document* doc = view.document();
    if (doc) {
        // pos is in viewport coordinates, so it is converted before the canvas hit test.
        const int i = layerAt(doc->layers(), view.toCanvas(pos));
        if (i >= 0 && doc->layers().layer(i).selected && editable(view, i))
            return QCursor(Qt::SizeAllCursor);
    }
    return QCursor(Qt::ArrowCursor);
}

} // namespace ie
