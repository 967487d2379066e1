// Creates a child widget with its object name, which is also its accessible name, so tests and
// assistive tools find each control by the name the code uses.
#pragma once

#include <QString>
#include <QWidget>

namespace vst::dialogs {

template <class W, class... Args> W* named(const QString& name, Args&&... args) {
    auto* w = new W(std::forward<Args>(args)...);
    w->setObjectName(name);
    w->setAccessibleName(name);
    return w;
}

} // namespace vst::dialogs
