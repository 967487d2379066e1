#include "app/ui/TitleBarCaption.h"

#include <QAction>
#include <QEvent>
#include <QMenuBar>
#include <QPainter>

namespace vst::app {

namespace {

constexpr int kGap = 2; // between the last menu title and the text
constexpr int kPointSize = 9;

} // namespace

TitleBarCaption::TitleBarCaption(QMenuBar* menuBar)
    : QWidget(menuBar)
    , m_menuBar(menuBar) {
    setObjectName("TitleBarPanel1");
    QFont f = font();
    f.setPointSize(kPointSize);
    setFont(f);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    menuBar->installEventFilter(this);
    menuBar->setCornerWidget(this, Qt::TopRightCorner);
}

void TitleBarCaption::setCaption(const QString& caption) {
    if (caption == m_caption) return;
    m_caption = caption;
    updateGeometry();
    update();
}

void TitleBarCaption::setTruncate(bool truncate) {
    m_truncate = truncate;
    update();
}

void TitleBarCaption::takeFreeWidth() {
    // The menu bar asks for this widget's size while it lays out its titles, so the room is
    // measured here, after a change, rather than in sizeHint.
    int right = 0;
    for (QAction* a : m_menuBar->actions())
        if (a->isVisible()) right = std::max(right, m_menuBar->actionGeometry(a).right());
    const int room = std::max(0, m_menuBar->width() - right - 1);
    if (room == m_room) return;
    m_room = room;
    updateGeometry();
}

QSize TitleBarCaption::sizeHint() const {
    return { m_room, fontMetrics().height() };
}

QString TitleBarCaption::shownText() const {
    const int room = width() - kGap;
    return m_truncate ? fontMetrics().elidedText(m_caption, Qt::ElideRight, std::max(0, room))
                      : m_caption;
}

void TitleBarCaption::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(Qt::white);
    p.drawText(rect().adjusted(kGap, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, shownText());
}

bool TitleBarCaption::eventFilter(QObject* watched, QEvent* event) {
    // The menu bar's width or its titles changed: take the new room.
    if (watched == m_menuBar
        && (event->type() == QEvent::Resize || event->type() == QEvent::ActionChanged))
        takeFreeWidth();
    return QWidget::eventFilter(watched, event);
}

} // namespace vst::app
