/*
 * Implements the colour picker's box: a square whose x is saturation and whose y is value for the
 * current hue, with a vertical hue strip to its right. Mouse presses, drags and the arrow and page
 * keys change the integer hue, saturation and value, then colorFromHsv rebuilds the RGB colour and
 * repaints. onChange fires only after these user edits, never from SetRGB or the setters.
 * paintEvent caches the square's image and rebuilds it only when the hue or the square's size has
 * changed.
 */
#include "tools/ui/HSVBox.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace vst::tools {

namespace {

// The strip sits against the right edge; kGap pixels separate it from the square.
constexpr int kStripWidth = 22;
constexpr int kGap = 8;
constexpr int kMaxHue = 359;
// Saturation and value are kept as 0..99, not as fractions, so every conversion scales by this
// number.
constexpr int kMaxSatVal = 99;

} // namespace

THSVBox::THSVBox(QWidget* parent)
    : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(200, 150);
}

QRect THSVBox::squareRect() const {
    // Fills the width left over by the strip and gap, at least one pixel so the image is never
    // empty; e.g. width 290 gives 290 - 22 - 8 = 260.
    return QRect(0, 0, std::max(1, width() - kStripWidth - kGap), height());
}

QRect THSVBox::stripRect() const {
    return QRect(width() - kStripWidth, 0, kStripWidth, height());
}

void THSVBox::SetRGB(int red, int green, int blue) {
    m_color = QColor(std::clamp(red, 0, 255), std::clamp(green, 0, 255), std::clamp(blue, 0, 255));
    // hsvHue is -1 for greys, so a grey leaves m_hue and the strip marker where they were.
    if (m_color.hsvHue() >= 0) m_hue = m_color.hsvHue();
    // Example: a saturation of 0.5 gives lround(49.5) = 50; 1.0 gives 99.
    m_sat = int(std::lround(m_color.hsvSaturationF() * kMaxSatVal));
    m_val = int(std::lround(m_color.valueF() * kMaxSatVal));
    update();
}

void THSVBox::colorFromHsv() {
    // Hue is divided by 360, so 359 stays just below a full turn; toRgb makes m_color an RGB
    // colour for red(), green() and blue().
    m_color
        = QColor::fromHsvF(m_hue / 360.0, m_sat / double(kMaxSatVal), m_val / double(kMaxSatVal))
              .toRgb();
    update();
}

void THSVBox::setHue(int hue) {
    m_hue = std::clamp(hue, 0, kMaxHue);
    colorFromHsv();
}

void THSVBox::setSaturation(int saturation) {
    m_sat = std::clamp(saturation, 0, kMaxSatVal);
    colorFromHsv();
}

void THSVBox::setValue(int value) {
    m_val = std::clamp(value, 0, kMaxSatVal);
    colorFromHsv();
}

void THSVBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect sq = squareRect();
    // m_squareHue starts at -1, so the first paint always builds the image; after that only a hue
    // change or a resize rebuilds it.
    if (m_squareHue != m_hue || m_square.size() != sq.size()) {
        m_square = QImage(sq.size(), QImage::Format_RGB32);
        for (int y = 0; y < sq.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(m_square.scanLine(y));
            // The top row is value 1 and the bottom row value 0; max(1, ...) avoids dividing by
            // zero when the square is one pixel high.
            const double v = 1.0 - double(y) / std::max(1, sq.height() - 1);
            for (int x = 0; x < sq.width(); ++x)
                row[x] = QColor::fromHsvF(m_hue / 360.0, double(x) / std::max(1, sq.width() - 1), v)
                             .rgb();
        }
        m_squareHue = m_hue;
    }
    p.drawImage(sq.topLeft(), m_square);
    const QRect strip = stripRect();
    for (int y = 0; y < strip.height(); ++y) {
        // Hue falls from the top row to the bottom row, matching the (1 - t) * 360 mapping that
        // pickAt uses.
        p.setPen(QColor::fromHsvF(1.0 - double(y) / std::max(1, strip.height()), 1, 1));
        p.drawLine(strip.left(), y, strip.right(), y);
    }
    // Markers: a ring at the colour in the square, a bar at the hue in the strip.
    const QPoint at(sq.left() + m_sat * (sq.width() - 1) / kMaxSatVal,
        sq.top() + (kMaxSatVal - m_val) * (sq.height() - 1) / kMaxSatVal);
    p.setRenderHint(QPainter::Antialiasing);
    // The ring is dark on bright colours (value above 60) and light on dark ones.
    p.setPen(QPen(m_val > 60 ? Qt::black : Qt::white, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(at, 5, 5);
    // Hue 0 sits at the bottom; e.g. hue 180 with a 151-pixel strip puts the bar at 0.5 * 150 =
    // 75.
    const int hy = int((1.0 - m_hue / 360.0) * (strip.height() - 1));
    // A wide black line with a thin white one over it keeps the bar visible on any hue.
    p.setPen(QPen(Qt::black, 3));
    p.drawLine(strip.left(), hy, strip.right(), hy);
    p.setPen(QPen(Qt::white, 1));
    p.drawLine(strip.left(), hy, strip.right(), hy);
    if (hasFocus()) {
        p.setPen(QPen(palette().highlight(), 1, Qt::DotLine));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void THSVBox::pickAt(QPoint pos, bool inStrip) {
    if (inStrip) {
        const QRect strip = stripRect();
        const double t = std::clamp(double(pos.y()) / std::max(1, strip.height() - 1), 0.0, 1.0);
        // t is 0 at the top and 1 at the bottom; the top gives 360, which % 360 turns into 0, so
        // both ends are red. Example: t = 0.25 gives hue 270.
        m_hue = std::clamp(int(std::lround((1.0 - t) * 360)) % 360, 0, kMaxHue);
    } else {
        const QRect sq = squareRect();
        // Positions past the square's right edge clamp to 99.
        m_sat = std::clamp(int(std::lround(double(pos.x() - sq.left()) * kMaxSatVal
                               / std::max(1, sq.width() - 1))),
            0, kMaxSatVal);
        // y is inverted: the top row gives value 99 and the bottom row 0.
        m_val = std::clamp(kMaxSatVal
                - int(std::lround(
                    double(pos.y() - sq.top()) * kMaxSatVal / std::max(1, sq.height() - 1))),
            0, kMaxSatVal);
    }
    colorFromHsv();
    if (onChange) onChange();
}

void THSVBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // A press up to half the gap left of the strip counts as a strip press. The choice is kept for
    // the whole drag, so moving across the boundary does not switch targets; e.g. width 290 puts
    // the threshold at 268 - 4 = 264.
    m_dragInStrip = event->position().x() >= stripRect().left() - kGap / 2;
    pickAt(event->position().toPoint(), m_dragInStrip);
}

void THSVBox::mouseMoveEvent(QMouseEvent* event) {
    // Drags only while the left button is held, in the region chosen at the press.
    if (event->buttons() & Qt::LeftButton) pickAt(event->position().toPoint(), m_dragInStrip);
}

void THSVBox::keyPressEvent(QKeyEvent* event) {
    // Arrow keys move the ring; Page Up and Down move the hue.
    switch (event->key()) {
    case Qt::Key_Left:
        m_sat = std::max(0, m_sat - 1);
        break;
    case Qt::Key_Right:
        m_sat = std::min(kMaxSatVal, m_sat + 1);
        break;
    case Qt::Key_Up:
        m_val = std::min(kMaxSatVal, m_val + 1);
        break;
    case Qt::Key_Down:
        m_val = std::max(0, m_val - 1);
        break;
    case Qt::Key_PageUp:
        // Hue wraps around: 359 + 1 becomes 0. Adding 359 for Page Down steps back one without a
        // negative remainder.
        m_hue = (m_hue + 1) % 360;
        break;
    case Qt::Key_PageDown:
        m_hue = (m_hue + 359) % 360;
        break;
    default:
        // Other keys pass to the base class and leave the colour unchanged, with no onChange.
        QWidget::keyPressEvent(event);
        return;
    }
    colorFromHsv();
    if (onChange) onChange();
}

} // namespace vst::tools
