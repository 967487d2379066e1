// Calls a function whenever a widget changes size, for layouts that place children by hand.
#pragma once

#include <QEvent>
#include <QObject>
#include <QWidget>
#include <functional>

namespace vst::app {

/// Lives as a child of the watched widget and calls `resized` after each of its resizes.
class ResizeNotifier : public QObject {
public:
    ResizeNotifier(QWidget* watched, std::function<void()> resized)
        : QObject(watched)
        , m_resized(std::move(resized)) {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize) m_resized();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_resized;
};

} // namespace vst::app
