/*
 * Shows a document in a scroll area and maps between canvas and viewport through the zoom and an
 * offset. The offset centres the zoomed image when it is smaller than the viewport and follows the
 * scroll bars otherwise. Each paint asks FrameRenderer for the visible zoomed rectangle and
 * schedules idle level building. It also restarts a single-shot timer that applies the zoom filter
 * once painting stops. Mouse and key events go to the active Interaction inside a Dispatch guard,
 * so an interaction replaced by its own handler outlives that handler. Bumping m_version makes the
 * next render redraw the whole frame.
 */
#include "view/ImageView.h"

#include "document/Document.h"
#include "imaging/Resample.h"
#include "view/Ruler.h"
#include "view/SelectionOutline.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointingDevice>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <utility>

namespace ie {

namespace {
constexpr int kFilterDelayMs = 250;
// One tick advances the phase by 1, modulo 8, which is the period of the 4-on, 4-off dash pattern.
constexpr int kAntsIntervalMs = 120;
// Two notches multiply the zoom by 1.2 × 1.2 = 1.44.
constexpr double kWheelStep = 1.2; // zoom factor of one wheel notch
} // namespace

ImageView::ImageView(QWidget* parent)
    : QAbstractScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // paintEvent covers every pixel, either with the frame or with the background bands around it,
    // so Qt need not clear the viewport first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // Tracking delivers moves with no button held, so the interaction, cursor and ruler pointers
    // follow the mouse.
    viewport()->setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    m_hRuler = new Ruler(Qt::Horizontal, this);
    m_vRuler = new Ruler(Qt::Vertical, this);
    m_hRuler->hide();
    m_vRuler->hide();
    // Single-shot, and restarted by every paint of an unrefined frame, so refineFrame runs only
    // after paints have stopped for the interval.
    m_filterTimer.setSingleShot(true);
    m_filterTimer.setInterval(kFilterDelayMs);
    connect(&m_filterTimer, &QTimer::timeout, this, &ImageView::refineFrame);
    m_antsTimer.setInterval(kAntsIntervalMs);
    connect(&m_antsTimer, &QTimer::timeout, this, &ImageView::advanceAnts);
}

// Marks the time an interaction's handler runs: an interaction it replaces (a tool switch the
// event caused) lives on until the handler has returned.
class ImageView::Dispatch {
public:
    explicit Dispatch(ImageView& view)
        : m_view(view) {
        ++m_view.m_dispatching;
    }
    ~Dispatch() {
        // Only the outermost guard frees retired interactions, because an outer handler may still
        // be running inside one of them.
        if (--m_view.m_dispatching == 0) m_view.m_retired.clear();
    }
    Dispatch(const Dispatch&) = delete;
    Dispatch& operator=(const Dispatch&) = delete;

private:
    ImageView& m_view;
};

ImageView::~ImageView() {
    // The active interaction is deactivated before the view goes, as setInteraction does when
    // replacing it.
    if (m_interaction) m_interaction->deactivate(*this);
}

void ImageView::setDocument(Document* document) {
    m_document = document;
    // The frame, levels and composites were built from the previous document's layers, so they are
    // all dropped.
    m_renderer.reset();
    m_renderer.levels().clear();
    m_renderer.composites().clear();
    // Show the document at once; its reduced levels are built when the loop is next idle.
    m_renderer.deferNewLevelsOnce();
    m_outline.reset();
    update();
}

// Runs from a zero-delay timer, once the pending events are handled.
void ImageView::buildPendingLevels() {
    if (m_document && m_renderer.levels().hasPending())
        m_renderer.levels().sync(m_document->layers());
}

QSize ImageView::canvasSize() const {
    // No document or no layers gives 0 × 0, which makes the zoomed size and the visible rectangle
    // empty.
    if (!m_document || m_document->layers().isEmpty()) return {};
    return { m_document->layers().canvasWidth(), m_document->layers().canvasHeight() };
}

QSize ImageView::zoomedSize() const {
    const QSize c = canvasSize();
    // Rounded to nearest: a 1001-pixel canvas at 50 % is 500.5, which becomes 501.
    return { int(std::lround(c.width() * scale())), int(std::lround(c.height() * scale())) };
}

// Centred when smaller: an 800-wide viewport and a 600-wide image give x = 100. Otherwise x is the
// negated scroll value.
QPoint ImageView::imageOffset() const {
    const QSize z = zoomedSize(), v = viewport()->size();
    const int x
        = z.width() < v.width() ? (v.width() - z.width()) / 2 : -horizontalScrollBar()->value();
    const int y
        = z.height() < v.height() ? (v.height() - z.height()) / 2 : -verticalScrollBar()->value();
    return { x, y };
}

QPointF ImageView::toViewport(QPointF canvas) const {
    return QPointF(imageOffset()) + canvas * scale();
}

QPointF ImageView::toCanvas(QPointF viewport) const {
    return (viewport - QPointF(imageOffset())) / scale();
}

QRectF ImageView::canvasRectInViewport() const {
    return QRectF(QPointF(imageOffset()), QSizeF(zoomedSize()));
}

// Places the viewport in zoomed-image pixels and clips it to the image. For example, scroll 300,
// viewport 800 and image 2000 give x from 300 to 1099.
QRect ImageView::visibleZoomedRect() const {
    return QRect(-imageOffset(), viewport()->size()).intersected(QRect(QPoint(), zoomedSize()));
}

QPoint ImageView::scrollPosition() const {
    return { horizontalScrollBar()->value(), verticalScrollBar()->value() };
}

void ImageView::scrollBy(int dx, int dy) {
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + dx);
    verticalScrollBar()->setValue(verticalScrollBar()->value() + dy);
}

void ImageView::updateScrollBars() {
    // Changing a range can clamp a scroll value and call scrollContentsBy. The flag makes that
    // call return early, and the rulers are placed once at the end instead.
    m_updatingBars = true;
    const QSize z = zoomedSize(), v = viewport()->size();
    // A 2000-wide image in an 800-wide viewport scrolls from 0 to 1200. A smaller image gets an
    // empty range and is centred.
    horizontalScrollBar()->setRange(0, std::max(0, z.width() - v.width()));
    verticalScrollBar()->setRange(0, std::max(0, z.height() - v.height()));
    horizontalScrollBar()->setPageStep(std::max(1, v.width()));
    verticalScrollBar()->setPageStep(std::max(1, v.height()));
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(20);
    m_updatingBars = false;
    placeRulers();
}

void ImageView::placeRulers() {
    const int r = m_showRulers ? kRulerSize : 0;
    // The margins reserve the ruler strips at the top and left, or nothing when the rulers are
    // hidden.
    setViewportMargins(r, r, 0, 0);
    m_hRuler->setVisible(m_showRulers);
    m_vRuler->setVisible(m_showRulers);
    if (!m_showRulers) return;
    const QRect vp = viewport()->geometry();
    m_hRuler->setGeometry(vp.left(), vp.top() - r, vp.width(), r);
    m_vRuler->setGeometry(vp.left() - r, vp.top(), r, vp.height());
    const QPoint o = imageOffset();
    const double dpiX = m_document ? m_document->dpiX : 72;
    const double dpiY = m_document ? m_document->dpiY : 72;
    m_hRuler->setMapping(o.x(), scale());
    m_vRuler->setMapping(o.y(), scale());
    m_hRuler->setUnit(m_rulerUnits, dpiX);
    m_vRuler->setUnit(m_rulerUnits, dpiY);
}

double ImageView::fitZoom() const {
    const QSize c = canvasSize();
    if (c.isEmpty()) return 100;
    const QSize v = viewport()->size();
    // The smaller ratio makes both sides fit. A 1600 × 1600 canvas in an 800 × 600 viewport gives
    // min(0.5, 0.375), so 37.5 %.
    const double z = std::min(double(v.width()) / c.width(), double(v.height()) / c.height());
    return std::clamp(z * 100, kMinZoom, kMaxZoom);
}

void ImageView::fit() {
    setZoom(fitZoom());
}

void ImageView::setZoom(double percent) {
    setZoomAt(percent, QPointF(viewport()->width() / 2.0, viewport()->height() / 2.0));
}

void ImageView::setZoomAt(double percent, QPointF anchor) {
    // NaN or infinity would pass through the clamp, so they are rejected first.
    if (!std::isfinite(percent)) return;
    percent = std::clamp(percent, kMinZoom, kMaxZoom);
    // Taken before m_zoom changes, because toCanvas uses the old scale and offset.
    const QPointF c = toCanvas(anchor);
    const double before = m_zoom;
    m_zoom = percent;
    // The ranges must fit the new zoom before the values are set, or the values would be clamped
    // to the old ranges. For example, point (500, 500) at scale 2 kept under anchor (400, 300)
    // needs scroll (600, 700).
    updateScrollBars();
    // Keep canvas point c under the anchor (as far as the scroll range allows).
    const QPointF want = c * scale() - anchor;
    horizontalScrollBar()->setValue(int(std::lround(want.x())));
    verticalScrollBar()->setValue(int(std::lround(want.y())));
    placeRulers();
    viewport()->update();
    if (percent > before) emit zoomIn(percent);
    if (percent < before) emit zoomOut(percent);
    // The signals fire only when the clamped zoom actually differs from the old one.
    if (percent != before) emit viewChanged();
}

void ImageView::setZoomFilter(ResampleFilter filter) {
    m_zoomFilter = filter;
    // Dropping the frame makes the next paint draw it again and restart the filter timer for the
    // new filter.
    m_renderer.reset();
    viewport()->update();
}

void ImageView::setBackgroundColor(QColor color) {
    m_background = color;
    viewport()->update();
}

void ImageView::setShowRulers(bool show) {
    m_showRulers = show;
    updateScrollBars();
    viewport()->update();
}

void ImageView::setRulerUnits(int units) {
    m_rulerUnits = std::clamp(units, 0, 3);
    placeRulers();
}

void ImageView::setMagicWandTolerance(int tolerance) {
    m_wandTolerance = std::clamp(tolerance, 0, 100);
}

void ImageView::setInteraction(std::unique_ptr<Interaction> interaction) {
    // The old interaction is deactivated before the swap. If one of its handlers is running
    // (m_dispatching > 0), it is parked in m_retired until the outermost Dispatch ends. Otherwise
    // the reset destroys it at once; after a push_back the reset does nothing.
    if (m_interaction) m_interaction->deactivate(*this);
    std::unique_ptr<Interaction> old = std::exchange(m_interaction, std::move(interaction));
    if (m_dispatching > 0) m_retired.push_back(std::move(old));
    old.reset();
    if (m_interaction) m_interaction->activate(*this);
    // Shows the new tool's cursor at the current mouse position without waiting for a move.
    updateCursor(viewport()->mapFromGlobal(QCursor::pos()));
    viewport()->update();
    emit mouseInteraction();
}

void ImageView::contentChanged() {
    // The new version forces a full render, and the cached selection outline is rebuilt on the
    // next paint.
    ++m_version;
    m_outline.reset();
    updateScrollBars();
    viewport()->update();
}

void ImageView::update() {
    if (m_document) m_document->syncSelectionToCanvas();
    contentChanged();
    emit imageChanged();
}

void ImageView::updateLayerArea(const Guid& layerId, const Rect& changed, const QRectF& area) {
    if (!m_document) return;
    // m_version stays the same, so the frame is kept and only the changed area is redrawn. The
    // repaint rectangle grows by one pixel on each side to cover fractional edges.
    m_renderer.invalidate(m_document->layers(), layerId, changed, area, scale());
    const QRectF inView(toViewport(area.topLeft()), toViewport(area.bottomRight()));
    viewport()->update(inView.toAlignedRect().adjusted(-1, -1, 1, 1));
}

void ImageView::endStroke() {
    if (m_document) m_renderer.endStroke(m_document->layers());
}

void ImageView::updateOverlays() {
    contentChanged();
}

void ImageView::renderNow() {
    if (!m_document) return;
    m_renderer.render(m_document->layers(), scale(), visibleZoomedRect(), m_version);
    scheduleLevels();
}

void ImageView::scheduleLevels() {
    // Zero-delay, so the levels are built after this paint rather than inside it.
    if (m_renderer.levels().hasPending())
        QTimer::singleShot(0, this, &ImageView::buildPendingLevels);
}

void ImageView::refineFrame() {
    if (!m_document || m_zoomFilter == ResampleFilter::None) return;
    if (m_renderer.refine(m_document->layers(), int(m_zoomFilter))) viewport()->update();
}

void ImageView::advanceAnts() {
    // The timer stops with no selection; paintSelection starts it again when a selection is
    // painted.
    if (!m_document || m_document->selection().isEmpty()) {
        m_antsTimer.stop();
        return;
    }
    m_antsPhase = (m_antsPhase + 1) % 8;
    viewport()->update();
}

void ImageView::paintBackground(QPainter& p, const QRect& frame) {
    const QRect all = viewport()->rect();
    if (frame.isEmpty()) {
        p.fillRect(all, m_background);
        return;
    }
    // Bands above and below span the full width; the left and right bands span only the frame's
    // height, so no pixel is filled twice. QRect::bottom() is top + height − 1, hence the + 1.
    p.fillRect(QRect(all.left(), all.top(), all.width(), frame.top() - all.top()), m_background);
    p.fillRect(QRect(all.left(), frame.bottom() + 1, all.width(), all.bottom() - frame.bottom()),
        m_background);
    p.fillRect(
        QRect(all.left(), frame.top(), frame.left() - all.left(), frame.height()), m_background);
    p.fillRect(QRect(frame.right() + 1, frame.top(), all.right() - frame.right(), frame.height()),
        m_background);
}

void ImageView::paintSelection(QPainter& p) {
    if (!m_document || m_document->selection().isEmpty()) {
        m_antsTimer.stop();
        return;
    }
    // The outline is cached in canvas pixels and mapped to the viewport on each paint.
    // contentChanged and setDocument drop it.
    if (!m_outline)
        m_outline = std::make_unique<QPainterPath>(selectionOutline(m_document->selection()));
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    QTransform t;
    t.translate(imageOffset().x(), imageOffset().y());
    t.scale(scale(), scale());
    const QPainterPath path = t.map(*m_outline);
    // A solid white line under black dashes shifted by the phase makes the dashes appear to march.
    p.setPen(QPen(Qt::white, 1));
    p.drawPath(path);
    QPen dash(Qt::black, 1, Qt::CustomDashLine);
    dash.setDashPattern({ 4, 4 });
    dash.setDashOffset(m_antsPhase);
    p.setPen(dash);
    p.drawPath(path);
    p.restore();
    if (!m_antsTimer.isActive()) m_antsTimer.start();
}

void ImageView::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    const QRect visible = m_document ? visibleZoomedRect() : QRect();
    QRect frameInViewport;
    if (!visible.isEmpty()) {
        // With the same version and zoom, the renderer keeps the overlap and renders only the
        // uncovered strips. frameRect is in zoomed-image pixels, so the offset places it in the
        // viewport.
        m_renderer.render(m_document->layers(), scale(), visible, m_version);
        scheduleLevels();
        frameInViewport = m_renderer.frameRect().translated(imageOffset());
    }
    paintBackground(p, frameInViewport);
    if (!frameInViewport.isEmpty()) {
        p.drawImage(frameInViewport.topLeft(), m_renderer.frame());
        // These conditions match the cases where refine has nothing to do, so the timer is not
        // started needlessly.
        if (m_zoomFilter != ResampleFilter::None && !m_renderer.isRefined() && scale() != 1)
            m_filterTimer.start();
    }
    paintSelection(p);
    // The interaction's overlay is painted last, above the selection.
    if (m_interaction) m_interaction->paintOverlay(*this, p);
}

void ImageView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void ImageView::scrollContentsBy(int, int) {
    // Nothing is scrolled pixel by pixel. The next paint renders the newly visible strips, and the
    // rulers get the new offset.
    if (m_updatingBars) return;
    placeRulers();
    viewport()->update();
    emit viewChanged();
}

void ImageView::wheelEvent(QWheelEvent* event) {
    // angleDelta is in eighths of a degree, so 120 is one notch. Two notches forward from 100 %
    // zoom to 144 %.
    const double notches = event->angleDelta().y() / 120.0;
    if (notches == 0) return;
    // Inverted direction: rolling forward zooms in.
    setZoomAt(m_zoom * std::pow(kWheelStep, notches), event->position());
    event->accept();
}

void ImageView::updateCursor(QPointF pos) {
    viewport()->setCursor(m_interaction ? m_interaction->cursor(*this, pos) : QCursor());
    if (m_showRulers) {
        const QPointF c = toCanvas(pos);
        m_hRuler->setPointer(c.x());
        m_vRuler->setPointer(c.y());
    }
}

ToolEvent ImageView::toolEvent(const QMouseEvent& event) const {
    ToolEvent e;
    e.viewport = event.position();
    e.canvas = toCanvas(e.viewport);
    e.button = event.button();
    e.buttons = event.buttons();
    e.modifiers = event.modifiers();
    // Mice report no pressure; a pen held down does.
    const double p = event.points().isEmpty() ? 0 : event.points().constFirst().pressure();
    // Mouse events carry no pen pressure, so e.pressure keeps its default for them.
    if (event.pointerType() == QPointingDevice::PointerType::Pen && p > 0) e.pressure = p;
    return e;
}

void ImageView::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    const ToolEvent e = toolEvent(*event);
    // Emitted before the guard, so an interaction replaced by a listener is destroyed at once. It
    // also happens before the current interaction is recorded in pressed.
    emit mouseDown(e.button, e.canvas);
    const Dispatch running(*this);
    // Used only for comparison: after a switch, the old interaction lives on in m_retired until
    // the guard ends.
    Interaction* pressed = m_interaction.get();
    bool taken = m_interaction && m_interaction->mousePress(*this, e);
    // The press switched the tool (a drawing tool's press that selected a layer): the same
    // press goes on as the new tool's.
    if (m_interaction && m_interaction.get() != pressed)
        taken = m_interaction->continuePress(*this, e) || taken;
    if (taken) event->accept();
}

void ImageView::mouseMoveEvent(QMouseEvent* event) {
    const Dispatch running(*this);
    if (m_interaction) m_interaction->mouseMove(*this, toolEvent(*event));
    updateCursor(event->position());
}

void ImageView::mouseReleaseEvent(QMouseEvent* event) {
    const ToolEvent e = toolEvent(*event);
    // mouseUp is sent only after the interaction has handled the release.
    const Dispatch running(*this);
    if (m_interaction) m_interaction->mouseRelease(*this, e);
    emit mouseUp(e.button, e.canvas);
    updateCursor(event->position());
}

void ImageView::mouseDoubleClickEvent(QMouseEvent* event) {
    const Dispatch running(*this);
    if (m_interaction) m_interaction->mouseDoubleClick(*this, toolEvent(*event));
}

bool ImageView::event(QEvent* event) {
    // An interaction in the middle of an edit (a polygon, a clone source) takes Esc before a
    // menu shortcut on Esc (Deselect) does.
    if (event->type() == QEvent::ShortcutOverride && m_interaction) {
        const Dispatch running(*this);
        auto* key = static_cast<QKeyEvent*>(event);
        // Accepting the override stops the menu shortcut from firing. Qt then delivers the same
        // Esc as a key press, which m_escapeTaken makes keyPressEvent skip, so keyPress does not
        // see it twice.
        if (key->key() == Qt::Key_Escape && m_interaction->keyPress(*this, *key)) {
            m_escapeTaken = true;
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void ImageView::keyPressEvent(QKeyEvent* event) {
    // exchange clears the flag, so only that one Esc is skipped.
    if (event->key() == Qt::Key_Escape && std::exchange(m_escapeTaken, false)) return;
    const Dispatch running(*this);
    if (m_interaction && m_interaction->keyPress(*this, *event)) return;
    QAbstractScrollArea::keyPressEvent(event);
}

void ImageView::keyReleaseEvent(QKeyEvent* event) {
    const Dispatch running(*this);
    if (m_interaction && m_interaction->keyRelease(*this, *event)) return;
    QAbstractScrollArea::keyReleaseEvent(event);
}

bool ImageView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::Leave && m_showRulers) {
        // Once the mouse leaves the viewport, the rulers get NaN as the pointer position.
        m_hRuler->setPointer(std::nan(""));
        m_vRuler->setPointer(std::nan(""));
    }
    return QAbstractScrollArea::viewportEvent(event);
}

} // namespace ie
