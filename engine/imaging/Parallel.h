// Spreads row loops over the machine's cores with one persistent worker pool.
#pragma once

#include <functional>

namespace ie {

/// Runs `body(begin, end)` over sub-ranges of [begin, end) on every core, the caller's thread
/// included, and returns when all are done. Ranges shorter than `minChunk` items are not split.
/// The first exception thrown by a body is rethrown here. Nested calls run inline. Under a
/// CancelScope (Cancel.h) whose flag gets set, no further sub-range starts and ie::Cancelled is
/// thrown.
void parallelFor(int begin, int end, const std::function<void(int, int)>& body, int minChunk = 16);

/// While alive, parallelFor on this thread runs its bodies inline: for threads of one's own that
/// keep every core busy already, so they neither wait for the pool nor crowd it.
class InlineScope {
public:
    InlineScope();
    ~InlineScope();
    InlineScope(const InlineScope&) = delete;
    InlineScope& operator=(const InlineScope&) = delete;

private:
    bool m_previous;
};

/// Number of threads parallelFor uses (hardware concurrency, at least 1).
int threadCount();

/// Limits the threads parallelFor uses (1 = serial); 0 restores the hardware count. For benchmarks.
void setThreadCount(int n);

} // namespace ie
