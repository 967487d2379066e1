// Cooperative stop of pixel work that a newer request has made useless (a preview whose value
// changed again): the work checks a flag between row bands and gives up with Cancelled.
#pragma once

#include <atomic>
#include <exception>

namespace ie {

/// Thrown by work that stopped because its cancel flag was set; the partial result is garbage.
class Cancelled : public std::exception {
public:
    const char* what() const noexcept override { return "Cancelled"; }
};

/// While alive, work on this thread, the parallelFor bands it starts included, stops at its next
/// band with Cancelled once `flag` is set. Scopes nest; the innermost flag counts.
class CancelScope {
public:
    explicit CancelScope(const std::atomic<bool>* flag);
    ~CancelScope();
    CancelScope(const CancelScope&) = delete;
    CancelScope& operator=(const CancelScope&) = delete;

private:
    const std::atomic<bool>* m_previous;
};

/// The flag of this thread's innermost scope, or nullptr.
const std::atomic<bool>* cancelFlag();

/// Throws Cancelled when this thread's work has been cancelled (long loops outside parallelFor).
void throwIfCancelled();

} // namespace ie
