/*
 * Runs the clone tool on two optional points: the first left press stores the source, the next
 * fixes the offset from source to pointer and starts a stroke, and later presses reuse that
 * offset. Each stroke gets a new ClonePainter from the factory handed to PaintInteraction,
 * wrapping a BrushPainter that copies from the painted bitmap at the rounded offset. Esc or
 * endCloning() clears both points.
 */
#include "view/CloneInteraction.h"

#include "document/Document.h"
#include "view/ImageView.h"
#include "view/StrokePainters.h"

#include <QKeyEvent>
#include <QPainter>
#include <cmath>

namespace ie {

namespace {

// The painter of one clone stroke: the source is the layer as it is when the stroke starts.
class ClonePainter : public StrokePainter {
public:
    ClonePainter(proc::BrushSettings brush, QPointF offset)
        : m_brush(std::move(brush))
        , m_offset(offset) { }
    QString caption() const override { return QStringLiteral("Clone"); }
    // begin() must come before moveTo(), which uses the inner painter created here.
    Rect begin(Bitmap& bitmap, QPointF p, Touch touch) override {
        // Rounded to whole pixels: an offset of (10.6, -3.4) becomes (11, -3).
        const BrushPainter::Clone from { bitmap, int(std::lround(m_offset.x())),
            int(std::lround(m_offset.y())) };
        m_inner = std::make_unique<BrushPainter>(caption(), m_brush, from);
        return m_inner->begin(bitmap, p, std::move(touch));
    }
    Rect moveTo(QPointF p) override { return m_inner->moveTo(p); }
    QSizeF tipSize() const override { return QSizeF(m_brush.tipWidth(), m_brush.tipHeight()); }
    bool roundTip() const override { return m_brush.shape != proc::BrushShape::Rectangle; }

private:
    proc::BrushSettings m_brush;
    QPointF m_offset;
    std::unique_ptr<BrushPainter> m_inner;
};

} // namespace

CloneInteraction::CloneInteraction(proc::BrushSettings brush)
    : PaintInteraction(QStringLiteral("clone"),
        [this]() -> std::unique_ptr<StrokePainter> {
            // Reads m_offset when each stroke starts; without one it uses (0, 0).
            return std::make_unique<ClonePainter>(m_brush, m_offset.value_or(QPointF()));
        })
    , m_brush(std::move(brush)) { }

bool CloneInteraction::mousePress(ImageView& view, const ToolEvent& event) {
    if (event.button != Qt::LeftButton || isPainting()) return false;
    if (!m_source) {
        m_source = event.canvas;
        view.viewport()->update();
        return true;
    }
    if (!m_offset) {
        // Set once per session: source (100, 50) and a press at (300, 80) give (200, 30) for this
        // and every later stroke.
        m_offset = event.canvas - *m_source;
        emit view.userInteraction(UserInteractionEvent::CloneStart, 0);
    }
    return startStroke(view, event.canvas);
}

bool CloneInteraction::keyPress(ImageView& view, QKeyEvent& event) {
    if (PaintInteraction::keyPress(view, event)) return true;
    if (event.key() != Qt::Key_Escape || !m_source) return false;
    endCloning(view);
    return true;
}

void CloneInteraction::endCloning(ImageView& view, bool notify) {
    // Taken before the reset so ending with no source sends no CloneCanceled.
    const bool was = m_source.has_value();
    m_source.reset();
    m_offset.reset();
    view.viewport()->update();
    if (was && notify) emit view.userInteraction(UserInteractionEvent::CloneCanceled, 0);
}

void CloneInteraction::paintOverlay(ImageView& view, QPainter& p) {
    PaintInteraction::paintOverlay(view, p);
    // The cross-hair shows only between picking the source and the first stroke.
    if (!m_source || m_offset) return;
    // The source point: a small cross-hair.
    const QPointF c = view.toViewport(*m_source);
    p.save();
    // Black 3-pixel lines under white 1-pixel ones keep the mark visible on light and dark images.
    for (const auto& [color, width] : { std::pair { Qt::black, 3 }, { Qt::white, 1 } }) {
        p.setPen(QPen(color, width));
        p.drawLine(c - QPointF(8, 0), c + QPointF(8, 0));
        p.drawLine(c - QPointF(0, 8), c + QPointF(0, 8));
    }
    p.restore();
}

} // namespace ie
