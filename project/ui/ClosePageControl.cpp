/*
 * Draws the editor's tab row itself and gives each tab a close button that acts on press and
 * release. paintEvent paints every tab through drawTab, which also stores each glyph rectangle in
 * its sheet. The mouse handlers track the sheet whose glyph was pressed in fMouseDownTab and
 * fCloseButtonPushed. They close that sheet only when the release lands on the same glyph.
 * EditorPageControl installs the handler as the tab bar of a QTabWidget whose pages are looked up
 * as TCloseTabSheet.
 */
#include "project/ui/ClosePageControl.h"

#include "project/ui/CloseTabSheet.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace vst::project {

namespace {

constexpr int kTabWidth = 250;
constexpr int kGlyph = 14;
const QColor kActiveFill(54, 54, 54); // 3552822
const QColor kInactiveFill(32, 34, 36); // 2368032
const QColor kInactiveText(170, 170, 170); // 11184810

} // namespace

TClosePageControlHandler::TClosePageControlHandler(QWidget* parent)
    : QTabBar(parent) {
    setMouseTracking(true);
    setExpanding(false);
    setElideMode(Qt::ElideRight);
    setUsesScrollButtons(true);
    setDrawBase(false);
}

QSize TClosePageControlHandler::tabSizeHint(int index) const {
    // Every tab has the same width whatever its caption; the height is the style's, but at least
    // 28.
    return { kTabWidth, std::max(28, QTabBar::tabSizeHint(index).height()) };
}

QRect TClosePageControlHandler::closeButtonRect(int index) const {
    const QRect r = tabRect(index);
    // The glyph sits 22 pixels in from the right edge, centred vertically. Example: a tab from x 0
    // to 249 puts it at x 228 to 241. On inactive tabs it moves 2 right and 4 down.
    QRect glyph(r.right() + 1 - 22, r.top() + (r.height() - kGlyph) / 2, kGlyph, kGlyph);
    if (index != currentIndex()) glyph.translate(2, 4);
    return glyph;
}

TCloseTabSheet* TClosePageControlHandler::sheetAt(int index) const {
    auto* pages = qobject_cast<QTabWidget*>(parentWidget());
    // The tab bar's parent is the tab widget it was installed in. Pages that are not
    // TCloseTabSheet give null.
    return pages ? dynamic_cast<TCloseTabSheet*>(pages->widget(index)) : nullptr;
}

int TClosePageControlHandler::sheetIndex(const TCloseTabSheet* sheet) const {
    auto* pages = qobject_cast<QTabWidget*>(parentWidget());
    return pages && sheet ? pages->indexOf(const_cast<TCloseTabSheet*>(sheet)) : -1;
}

void TClosePageControlHandler::paintEvent(QPaintEvent*) {
    QPainter p(this);
    for (int i = 0; i < count(); ++i)
        drawTab(p, i);
}

void TClosePageControlHandler::drawTab(QPainter& p, int index) {
    const QRect r = tabRect(index);
    const bool active = index == currentIndex();
    p.fillRect(r, active ? kActiveFill : kInactiveFill);
    const QRect glyph = closeButtonRect(index);
    // The modified mark stays visible however much of the name is cut.
    QString caption = tabText(index);
    const bool starred = caption.endsWith('*');
    if (starred) caption = caption.chopped(1).trimmed();
    const int left = r.left() + 16;
    const int width = std::max(0, glyph.left() - left - 4);
    // With the glyph at 228, the text gets 208 pixels starting at x 16. When the caption is
    // starred, the width of " *" is taken off first, so the mark can be appended after eliding.
    QString shown = fontMetrics().elidedText(caption, Qt::ElideRight,
        std::max(0, width - (starred ? fontMetrics().horizontalAdvance(" *") : 0)));
    if (starred) shown += " *";
    p.setPen(active ? Qt::white : kInactiveText);
    p.drawText(QRect(left, r.top() + (active ? 0 : 1), width, r.height()), Qt::AlignCenter, shown);
    if (TCloseTabSheet* sheet = sheetAt(index)) sheet->fCloseButtonRect = glyph;
    // The glyph is drawn pushed only on the tab whose glyph was pressed.
    drawGlyph(p, glyph, fCloseButtonPushed && fMouseDownTab == sheetAt(index));
}

void TClosePageControlHandler::drawGlyph(QPainter& p, const QRect& r, bool pushed) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (pushed) p.fillRect(r, QColor(91, 95, 97));
    p.setPen(QPen(QColor(220, 220, 220), 1.6));
    const QRectF x = QRectF(r).adjusted(3.5, 3.5, -3.5, -3.5);
    p.drawLine(x.topLeft(), x.bottomRight());
    p.drawLine(x.topRight(), x.bottomLeft());
    p.restore();
}

void TClosePageControlHandler::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const int index = tabAt(event->pos());
        if (index >= 0 && closeButtonRect(index).contains(event->pos())) {
            // The sheet is kept rather than the index, so the pressed tab is found again even if
            // tabs move. The base class is skipped, so pressing the glyph doesn't select the tab.
            fMouseDownTab = sheetAt(index);
            fCloseButtonPushed = true;
            update();
            return;
        }
    }
    QTabBar::mousePressEvent(event);
}

void TClosePageControlHandler::mouseMoveEvent(QMouseEvent* event) {
    if (fMouseDownTab && (event->buttons() & Qt::LeftButton)) {
        const int index = sheetIndex(fMouseDownTab);
        const bool on = index >= 0 && closeButtonRect(index).contains(event->pos());
        if (on != fCloseButtonPushed) {
            fCloseButtonPushed = on;
            update();
        }
        return;
    }
    QTabBar::mouseMoveEvent(event);
}

void TClosePageControlHandler::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && fMouseDownTab) {
        // The press state is cleared before Close, which can free the tab, so nothing afterwards
        // relies on it.
        QPointer<TCloseTabSheet> pressed = fMouseDownTab;
        const int index = sheetIndex(pressed);
        const bool onGlyph = index >= 0 && closeButtonRect(index).contains(event->pos());
        fMouseDownTab = nullptr;
        fCloseButtonPushed = false;
        if (onGlyph && pressed) pressed->Close();
        update();
        return;
    }
    QTabBar::mouseReleaseEvent(event);
}

void TClosePageControlHandler::leaveEvent(QEvent* event) {
    // Only the pushed look is cleared; fMouseDownTab stays. Moving back over the glyph with the
    // button still held shows it pushed again.
    fCloseButtonPushed = false;
    update();
    QTabBar::leaveEvent(event);
}

EditorPageControl::EditorPageControl(QWidget* parent)
    : QTabWidget(parent)
    , m_handler(new TClosePageControlHandler(this)) {
    setTabBar(m_handler);
    setDocumentMode(true);
    setObjectName("pgcEditor");
}

TCloseTabSheet* EditorPageControl::sheet(int index) const {
    return dynamic_cast<TCloseTabSheet*>(widget(index));
}

} // namespace vst::project
