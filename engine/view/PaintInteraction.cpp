/*
 * Runs one paint stroke on the current image layer as a single undo step. startStroke takes the
 * paint target and makes a fresh painter from the factory. It opens a RegionTransaction captioned
 * by the painter and begins with a touch callback that records each area the painter writes, under
 * the layer's id. Moves and the release pass bitmap positions to the painter and repaint the
 * changed rectangles; the release commits and ends the stroke in the view. Escape, deactivate or
 * any exception rolls the pixels back and drops the painter and transaction. Outside a stroke,
 * moves only repaint the tip outline.
 */
#include "view/PaintInteraction.h"

#include "document/Document.h"
#include "view/ImageView.h"

#include <QKeyEvent>
#include <QPainter>

namespace ie {

PaintInteraction::PaintInteraction(QString name, PainterFactory factory)
    : m_name(std::move(name))
    , m_factory(std::move(factory)) { }

const StrokePainter* PaintInteraction::preview() {
    // Created on first use and then kept for drawing the pointer's outline.
    if (!m_preview) m_preview = m_factory();
    return m_preview.get();
}

PaintInteraction::~PaintInteraction() = default;

bool PaintInteraction::startStroke(ImageView& view, QPointF canvas) {
    if (!view.document()) return false;
    m_target = PaintTarget::current(*view.document());
    if (!m_target) return false;
    // A failure still returns true: the press was taken, and fail() has already rolled back and
    // reported.
    try {
        m_painter = m_factory();
        m_undo = std::make_unique<RegionTransaction>(*view.document(), m_painter->caption());
        const Guid id = m_target.layerId();
        RegionTransaction* undo = m_undo.get();
        showChange(view,
            m_painter->begin(m_target.bitmap(), m_target.toBitmap(canvas),
                [undo, id](const Rect& r) { undo->touch(id, r); }));
    } catch (const std::exception& e) {
        fail(view, e);
    }
    return true;
}

bool PaintInteraction::mousePress(ImageView& view, const ToolEvent& event) {
    // A second press during a stroke is not taken.
    if (event.button != Qt::LeftButton || m_painter) return false;
    return startStroke(view, event.canvas);
}

bool PaintInteraction::mouseMove(ImageView& view, const ToolEvent& event) {
    const QPointF last = m_hover;
    m_hover = event.viewport;
    if (!m_painter) {
        // Only the outline around the pointer moves.
        const QSizeF tip = preview()->tipSize();
        // The outline's radius in viewport pixels plus a 4 px margin; for example a 20 px tip at
        // scale 0.5 gives r = 14. Both the old and the new positions are repainted, so the old
        // outline is erased.
        const double r = std::max(tip.width(), tip.height()) * view.scale() + 4;
        for (QPointF p : { last, m_hover })
            view.viewport()->update(QRectF(p.x() - r, p.y() - r, 2 * r, 2 * r).toAlignedRect());
        // Outside a stroke, the move is not consumed.
        return false;
    }
    try {
        showChange(view, m_painter->moveTo(m_target.toBitmap(event.canvas)));
    } catch (const std::exception& e) {
        fail(view, e);
    }
    return true;
}

bool PaintInteraction::mouseRelease(ImageView& view, const ToolEvent& event) {
    if (event.button != Qt::LeftButton || !m_painter) return false;
    try {
        showChange(view, m_painter->end());
        // If commit or endStroke throws, fail() rolls the transaction back and ends the stroke.
        m_undo->commit();
        view.endStroke();
    } catch (const std::exception& e) {
        fail(view, e);
    }
    // The painter goes before the transaction, because its touch callback points into the
    // transaction.
    m_painter.reset();
    m_undo.reset();
    view.update();
    return true;
}

bool PaintInteraction::keyPress(ImageView& view, QKeyEvent& event) {
    if (event.key() != Qt::Key_Escape || !m_painter) return false;
    cancelStroke(view);
    return true;
}

void PaintInteraction::deactivate(ImageView& view) {
    if (m_painter) cancelStroke(view);
}

void PaintInteraction::cancelStroke(ImageView& view) {
    if (m_undo) {
        // The touched area is read before rolling back, so the restored pixels can be repainted.
        const Rect back = m_undo->touchedBounds();
        m_undo->rollBack();
        showChange(view, back);
    }
    // The view is told the stroke is over even when there was no transaction.
    view.endStroke();
    m_painter.reset();
    m_undo.reset();
    view.update();
}

void PaintInteraction::fail(ImageView& view, const std::exception& e) {
    cancelStroke(view);
    // The error is emitted after the pixels have been put back.
    emit view.toolError(QString::fromUtf8(e.what()));
}

void PaintInteraction::showChange(ImageView& view, const Rect& r) {
    // Repaints the layer area both in bitmap pixels and mapped onto the canvas; empty rectangles
    // are skipped.
    if (!r.isEmpty()) view.updateLayerArea(m_target.layerId(), r, m_target.toCanvas(r));
}

void PaintInteraction::paintOverlay(ImageView& view, QPainter& p) {
    p.save();
    if (m_painter && m_target) {
        const QPainterPath pending = m_painter->pending();
        if (!pending.isEmpty()) {
            // One bitmap pixel mapped to the canvas gives the layer's offset and pixel size. The
            // transform scales by that size times the view scale and translates to the mapped
            // origin, taking the painter's bitmap-pixel path onto the viewport.
            const QRectF one = m_target.toCanvas({ 0, 0, 1, 1 });
            QTransform t;
            t.translate(view.toViewport(one.topLeft()).x(), view.toViewport(one.topLeft()).y());
            t.scale(one.width() * view.scale(), one.height() * view.scale());
            p.fillPath(t.map(pending), QColor(255, 0, 0, 110));
        }
    }
    // m_hover starts far outside the viewport, so no outline is drawn before the first move.
    if (view.viewport()->rect().contains(m_hover.toPoint())) {
        // The tip's outline follows the pointer, black and white so it shows on any image.
        const StrokePainter* shape = preview();
        const QSizeF tip = shape->tipSize() * view.scale();
        const QRectF box(m_hover - QPointF(tip.width() / 2, tip.height() / 2), tip);
        // A black outline grown by 1 px is drawn first and a white one inside it, so one of them
        // contrasts with any pixels.
        for (const auto& [color, grow] : { std::pair { Qt::black, 1.0 }, { Qt::white, 0.0 } }) {
            p.setPen(QPen(color, 1));
            const QRectF r = box.adjusted(-grow, -grow, grow, grow);
            if (shape->roundTip())
                p.drawEllipse(r);
            else
                p.drawRect(r);
        }
    }
    p.restore();
}

QCursor PaintInteraction::cursor(const ImageView&, QPointF) const {
    return QCursor(Qt::CrossCursor);
}

} // namespace ie
