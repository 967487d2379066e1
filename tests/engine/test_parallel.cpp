/*
 * Checks parallelFor. Every index must be visited exactly once, and an exception thrown in a band
 * must reach the caller. A nested call must finish rather than hang. A cancel flag installed by
 * CancelScope must stop the loop between bands with Cancelled, on several threads and on one
 * thread, and must stop counting once the scope ends.
 */
#include "imaging/Cancel.h"
#include "imaging/Parallel.h"

#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

TEST(Parallel, CoversEveryIndexOnceAndRethrows) {
    // The counters are atomics because bands run at the same time. Each index must end at exactly
    // 1, so overlapping or missing bands fail.
    std::vector<std::atomic<int>> hits(10007);
    ie::parallelFor(
        0, int(hits.size()),
        [&](int b, int e) {
            for (int i = b; i < e; ++i)
                hits[i]++;
        },
        1);
    for (auto& h : hits)
        ASSERT_EQ(h.load(), 1);

    EXPECT_THROW(ie::parallelFor(
                     0, 1000,
                     [](int b, int) {
                         // Only bands starting past 500 throw, so the exception comes from a
                         // worker band and not from the first one.
                         if (b > 500) throw std::runtime_error("x");
                     },
                     1),
        std::runtime_error);

    // Nested calls run inline instead of deadlocking.
    std::atomic<int> total { 0 };
    ie::parallelFor(
        0, 100,
        [&](int b, int e) {
            ie::parallelFor(
                b, e, [&](int b2, int e2) { total += e2 - b2; }, 1);
        },
        1);
    EXPECT_EQ(total.load(), 100);
}

TEST(Parallel, ACancelledLoopStopsBetweenBandsAndSaysSo) {
    std::atomic<bool> cancel { false };
    std::atomic<int> done { 0 };
    const auto rows = [&](int b, int e) {
        for (int i = b; i < e; ++i) {
            // After 100 rows the flag flips. The remaining bands must then be skipped, so done
            // stays below 100000.
            if (++done == 100) cancel = true; // a newer request arrives during the work
        }
    };
    {
        const ie::CancelScope scope(&cancel);
        EXPECT_THROW(ie::parallelFor(0, 100000, rows, 1), ie::Cancelled);
        EXPECT_LT(done.load(), 100000);
        // On one thread the loop is cut into bands too.
        ie::setThreadCount(1);
        done = 0;
        cancel = false;
        EXPECT_THROW(ie::parallelFor(0, 100000, rows, 1), ie::Cancelled);
        EXPECT_LT(done.load(), 100000);
        ie::setThreadCount(0);
        // The flag is still true inside the scope, so a direct check throws too.
        EXPECT_THROW(ie::throwIfCancelled(), ie::Cancelled);
    }
    // Outside the scope the flag no longer counts.
    done = 0;
    // The scope has ended, so the still-set flag is ignored and all 100000 rows run.
    EXPECT_NO_THROW(ie::parallelFor(0, 100000, rows, 1));
    EXPECT_EQ(done.load(), 100000);
    EXPECT_NO_THROW(ie::throwIfCancelled());
}
