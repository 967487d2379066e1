// Long work off the interface thread: the window keeps drawing, user input waits, and a busy
// progress box appears when the work takes longer than half a second.
#pragma once

#include <functional>

class QWidget;

namespace vst::adjust {

/// Runs `work` on a worker thread and returns when it is done. `work` must not touch widgets
/// or anything the window draws from; exceptions must be kept inside it.
void runOffInterface(QWidget* window, const std::function<void()>& work);

} // namespace vst::adjust
