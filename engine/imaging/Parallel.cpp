#include "imaging/Parallel.h"

#include "imaging/Cancel.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace ie {

namespace {

thread_local bool t_insideParallel = false;

// How long a thread that has just taken part in a job keeps polling before it sleeps. Row loops
// often come in runs (filter passes, one image after another): a helper still polling starts
// the next job at once instead of after a wake-up, which a busy machine may delay by
// milliseconds. An idle program stops polling after this and sleeps.
constexpr auto kSpinTime = std::chrono::microseconds(300);

void cpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#else
    std::this_thread::yield();
#endif
}

// Polls `ready` until it holds or kSpinTime has passed; returns its last value.
template <class Ready> bool spinUntil(const Ready& ready) {
    const auto deadline = std::chrono::steady_clock::now() + kSpinTime;
    for (;;) {
        for (int i = 0; i < 64; ++i) {
            if (ready()) return true;
            cpuRelax();
        }
        if (std::chrono::steady_clock::now() >= deadline) return ready();
    }
}

class WorkerPool {
public:
    WorkerPool() {
        const int n = std::max(1u, std::thread::hardware_concurrency());
        m_hardware = n;
        m_active = n;
        for (int i = 1; i < n; ++i)
            m_threads.emplace_back([this] { workerLoop(); });
    }

    int hardware() const { return m_hardware; }
    int active() const { return m_active; }
    void setActive(int n) { m_active = n <= 0 ? m_hardware : std::min(n, m_hardware); }

    void run(int begin, int end, const std::function<void(int, int)>& body, int minChunk) {
        const int total = end - begin;
        const int workers = std::min(m_active.load(), std::max(1, total / std::max(1, minChunk)));
        const std::atomic<bool>* cancel = cancelFlag();
        if (workers <= 1 || t_insideParallel) {
            if (!cancel) {
                body(begin, end);
                return;
            }
            // Work that may be cancelled goes in bands, the flag checked before each.
            const int band = std::max(minChunk, total / 8);
            for (int b = begin; b < end; b += band) {
                throwIfCancelled();
                body(b, std::min(end, b + band));
            }
            return;
        }
        std::lock_guard runLock(m_runMutex); // one parallel job at a time
        Job job;
        job.body = &body;
        job.begin = begin;
        job.end = end;
        // Several chunks per worker keep both cores busy when rows differ in cost.
        job.chunk = std::max(minChunk, total / (workers * 4));
        job.next = begin;
        job.cancel = cancel;
        {
            std::lock_guard lock(m_mutex);
            m_job = &job;
            m_wanted = workers - 1;
            m_generation.fetch_add(1);
        }
        m_wake.notify_all(); // no system call when every helper is still polling
        t_insideParallel = true;
        work(job);
        t_insideParallel = false;
        int joined = 0;
        {
            // Every chunk is taken: helpers that have not woken up yet are no longer needed, so
            // the caller waits only for those still working (a busy machine may wake them late).
            std::lock_guard lock(m_mutex);
            m_wanted = 0;
            m_job = nullptr;
            joined = job.joinedHelpers;
        }
        const auto finished = [&] { return job.finishedHelpers.load() == joined; };
        if (!spinUntil(finished)) {
            std::unique_lock lock(m_mutex);
            m_done.wait(lock, finished);
        }
        if (job.error) std::rethrow_exception(job.error);
        if (job.cancelled) throw Cancelled();
    }

private:
    struct Job {
        const std::function<void(int, int)>* body = nullptr;
        int begin = 0, end = 0, chunk = 1;
        std::atomic<int> next { 0 };
        int joinedHelpers = 0; ///< guarded by m_mutex
        std::atomic<int> finishedHelpers { 0 };
        std::exception_ptr error;
        std::mutex errorMutex;
        const std::atomic<bool>* cancel = nullptr; ///< the caller's cancel flag
        std::atomic<bool> cancelled { false };
    };

    static void work(Job& job) {
        // Nested work on a helper stops with the caller's flag too.
        const CancelScope scope(job.cancel);
        for (;;) {
            if (job.cancel && job.cancel->load(std::memory_order_relaxed)) {
                job.cancelled = true;
                job.next = job.end;
                return;
            }
            const int b = job.next.fetch_add(job.chunk);
            if (b >= job.end) return;
            const int e = std::min(job.end, b + job.chunk);
            try {
                (*job.body)(b, e);
            } catch (...) {
                std::lock_guard lock(job.errorMutex);
                if (!job.error) job.error = std::current_exception();
                job.next = job.end;
            }
        }
    }

    void workerLoop() {
        t_insideParallel = true;
        unsigned seen = 0;
        bool recent = false; // took part in a job a moment ago: poll before sleeping
        for (;;) {
            Job* job = nullptr;
            {
                const auto posted = [&] { return m_generation.load() != seen; };
                if (recent) spinUntil(posted);
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [&] {
                    if (!posted()) return false;
                    seen = m_generation.load(); // a job already fully taken is not waited for
                    return m_wanted > 0;
                });
                --m_wanted;
                job = m_job;
                ++job->joinedHelpers;
            }
            work(*job);
            {
                // Under the mutex, so a caller about to sleep on m_done cannot miss the notice.
                std::lock_guard lock(m_mutex);
                job->finishedHelpers.fetch_add(1); // the caller may free the job from here on
            }
            m_done.notify_all();
            recent = true;
        }
    }

    std::vector<std::thread> m_threads;
    int m_hardware = 1;
    std::atomic<int> m_active { 1 };
    std::mutex m_runMutex;
    std::mutex m_mutex;
    std::condition_variable m_wake, m_done;
    Job* m_job = nullptr;
    int m_wanted = 0;
    std::atomic<unsigned> m_generation { 0 };
};

WorkerPool& pool() {
    // Never destroyed: its threads live for the whole process.
    static WorkerPool* p = new WorkerPool;
    return *p;
}

} // namespace

void parallelFor(int begin, int end, const std::function<void(int, int)>& body, int minChunk) {
    if (end <= begin) return;
    pool().run(begin, end, body, minChunk);
}

InlineScope::InlineScope()
    : m_previous(t_insideParallel) {
    t_insideParallel = true;
}

InlineScope::~InlineScope() {
    t_insideParallel = m_previous;
}

int threadCount() {
    return pool().active();
}

void setThreadCount(int n) {
    pool().setActive(n);
}

} // namespace ie
