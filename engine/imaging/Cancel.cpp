/*
 * Keeps each thread's innermost cancel flag in a thread-local pointer; a CancelScope installs its
 * flag and its destructor restores the one it replaced.
 */
#include "imaging/Cancel.h"

namespace ie {

namespace {
thread_local const std::atomic<bool>* t_flag = nullptr;
} // namespace

CancelScope::CancelScope(const std::atomic<bool>* flag)
    : m_previous(t_flag) {
    t_flag = flag;
}

CancelScope::~CancelScope() {
    t_flag = m_previous;
}

const std::atomic<bool>* cancelFlag() {
    return t_flag;
}

void throwIfCancelled() {
    if (t_flag && t_flag->load(std::memory_order_relaxed)) throw Cancelled();
}

} // namespace ie
