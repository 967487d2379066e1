/*
 * Implements the stroke painters. BrushPainter passes each stroke to a proc::BrushStroke, while
 * RetouchPainter and HealPainter place dabs at regular spacing along each pointer segment. A
 * caller runs begin at the press and moveTo for each move; HealPainter also changes pixels in end.
 * Each call returns the bitmap rectangle it changed or would change. Retouch and heal call Touch
 * with a rectangle before changing its pixels.
 */
#include "view/StrokePainters.h"

#include "imaging/RectUnion.h"

#include <cmath>

namespace ie {

BrushPainter::BrushPainter(QString caption, proc::BrushSettings brush, std::optional<Clone> clone)
    : m_caption(std::move(caption))
    , m_brush(std::move(brush))
    , m_clone(std::move(clone)) { }

Rect BrushPainter::begin(Bitmap& bitmap, QPointF p, Touch touch) {
    // Each begin builds a new stroke, which replaces the previous one.
    m_stroke = std::make_unique<proc::BrushStroke>(bitmap, m_brush, std::move(touch));
    if (m_clone) m_stroke->setCloneSource(m_clone->source, m_clone->dx, m_clone->dy);
    m_stroke->moveTo(p.x(), p.y());
    return m_stroke->lastChanged();
}

Rect BrushPainter::moveTo(QPointF p) {
    m_stroke->lineTo(p.x(), p.y());
    return m_stroke->lastChanged();
}

QSizeF BrushPainter::tipSize() const {
    return QSizeF(m_brush.tipWidth(), m_brush.tipHeight());
}

bool BrushPainter::roundTip() const {
    return m_brush.shape != proc::BrushShape::Rectangle || m_brush.fill == proc::BrushFill::Spray;
}

namespace {

// Calls `dab` every `step` pixels from `from` to `to`, carrying the remainder between segments.
template <class Dab> void walk(QPointF from, QPointF to, double step, double& carried, Dab&& dab) {
    const QPointF d = to - from;
    const double length = std::hypot(d.x(), d.y());
    // carried is the distance already covered since the last dab. For example, with step 4,
    // carried 1 and length 10, dabs fall at 3 and 7, and carried becomes 3, so the next segment's
    // first dab comes after 1 pixel. A zero-length segment places no dab and avoids the division,
    // because at is then positive; carried stays below step.
    double at = step - carried;
    for (; at <= length; at += step)
        dab(from + d * (at / length));
    carried = length - (at - step);
}

// For example, a 20 x 12 tip is spaced 3 pixels; the spacing is never below 1.
double spacingOf(int w, int h) {
    return std::max(1.0, std::min(w, h) / 4.0);
}

} // namespace

RetouchPainter::RetouchPainter(proc::RetouchBrush brush)
    : m_brush(std::move(brush)) { }

Rect RetouchPainter::dab(QPointF p) {
    const int x = int(std::floor(p.x())), y = int(std::floor(p.y()));
    // The dab's rectangle is clipped to the bitmap; a dab wholly outside it is skipped, and Touch
    // is not called.
    const Rect r
        = proc::Dab { x, y, m_brush.width, m_brush.height, m_brush.shape, 0 }.rect().intersected(
            m_bitmap->rect());
    if (r.isEmpty()) return {};
    m_touch(r);
    m_brush.dab(*m_bitmap, x, y);
    return r;
}

Rect RetouchPainter::begin(Bitmap& bitmap, QPointF p, Touch touch) {
    m_bitmap = &bitmap;
    m_touch = std::move(touch);
    m_brush.endStroke();
    m_last = p;
    // Resetting carried places the first spaced dab one full spacing after the press point.
    m_carried = 0;
    return dab(p);
}

Rect RetouchPainter::moveTo(QPointF p) {
    Rect changed;
    walk(m_last, p, spacingOf(m_brush.width, m_brush.height), m_carried,
        [&](QPointF at) { changed = united(changed, dab(at)); });
    m_last = p;
    return changed;
}

HealPainter::HealPainter(
    int width, int height, double range, proc::InpaintMethod method, proc::DabShape shape)
    : m_width(std::max(1, width))
    , m_height(std::max(1, height))
    , m_range(range)
    , m_method(method)
    , m_shape(shape) { }

void HealPainter::mark(QPointF p) {
    // mark only records the dab and adds its outline to the pending holes; pixels stay unchanged
    // until end.
    proc::Dab d { int(std::floor(p.x())), int(std::floor(p.y())), m_width, m_height, m_shape, 0 };
    m_dabs.push_back(d);
    const Rect r = d.rect();
    if (m_shape == proc::DabShape::Circle)
        m_holes.addEllipse(QRectF(r.x, r.y, r.w, r.h));
    else
        m_holes.addRect(QRectF(r.x, r.y, r.w, r.h));
}

Rect HealPainter::begin(Bitmap& bitmap, QPointF p, Touch touch) {
    m_bitmap = &bitmap;
    m_touch = std::move(touch);
    m_last = p;
    mark(p);
    // begin and moveTo report the area that healing the latest dab would cover, without changing
    // any pixels.
    return proc::healedRect({ m_dabs.back() }, bitmap.rect());
}

Rect HealPainter::moveTo(QPointF p) {
    walk(m_last, p, spacingOf(m_width, m_height), m_carried, [&](QPointF at) { mark(at); });
    const Rect r = proc::healedRect({ m_dabs.back() }, m_bitmap->rect());
    m_last = p;
    return r;
}

Rect HealPainter::end() {
    // end heals all recorded dabs in one pass. Touch receives their combined rectangle first, and
    // an empty area changes nothing.
    const Rect r = proc::healedRect(m_dabs, m_bitmap->rect());
    if (r.isEmpty()) return {};
    m_touch(r);
    return proc::heal(*m_bitmap, m_dabs, m_range, m_method);
}

} // namespace ie
