/*
 * Runs a separable smoothing filter over 8-bit images in 16-bit fixed point. FixedRowFilter
 * filters one source row along x. FixedBandRunner keeps a band's filtered rows in a ring of 2R + 1
 * slots and hands each output row a window of row pointers for the vertical kernel. runBands first
 * filters the 2R rows around every edge between bands into shared halos, then runs the bands in
 * parallel with one runner and one consumer per chunk. The two entry points differ only in that
 * consumer: fixed-point values go to a sink, or rounded samples go into the destination.
 */
#include "proc/filter/SeparableFixed8.h"

#include "imaging/Parallel.h"
#include "proc/filter/FilterCore.h"
#include "proc/filter/KernelRows8.h"

#include <algorithm>
#include <vector>

namespace ie::proc::detail {

namespace {

int samplesPerPixel(PixelFormat f) {
    return dispatch(f, [](auto layout) { return decltype(layout)::channels; });
}

// Filters rows along x straight from the source: only columns whose reach crosses a side of the
// image go through a small copy with the edge pixel repeated.
class FixedRowFilter {
public:
    FixedRowFilter(const Bitmap& src, Rect rect, const FixedKernel& h, int channels)
        : m_src(src)
        , m_rect(rect)
        , m_h(h)
        , m_channels(channels) {
        // Output columns in [inner0, inner1) read only inside the image (x - P >= 0 and x + P <=
        // width - 1). For width 100, P = 3 and a full-width rect these are columns 3 to 96,
        // leaving three edge columns on each side.
        const int P = h.reach();
        m_inner0 = std::clamp(P, rect.x, rect.right());
        m_inner1 = std::clamp(src.width() - P, m_inner0, rect.right());
        const int edge = std::max(m_inner0 - rect.x, rect.right() - m_inner1);
        m_edge.resize(std::size_t(edge + 2 * P) * std::size_t(channels));
    }

    // Filters image row `y` into `out` (rect.w x channels values).
    void operator()(int y, std::int16_t* out) {
        const int C = m_channels;
        const std::uint8_t* s = m_src.scanline(y);
        const auto at = [&](int x) { return out + std::size_t(x - m_rect.x) * std::size_t(C); };
        edgeRun(y, m_rect.x, m_inner0, at(m_rect.x));
        // A step of C samples keeps each neighbour in the same channel; here the reach x C samples
        // on both sides are real image samples, so no copy is made.
        if (m_inner1 > m_inner0)
            m_h.alongRow(s + std::size_t(m_inner0) * std::size_t(C), C, (m_inner1 - m_inner0) * C,
                at(m_inner0));
        edgeRun(y, m_inner1, m_rect.right(), at(m_inner1));
    }

private:
    void edgeRun(int y, int x0, int x1, std::int16_t* out) {
        if (x1 <= x0) return;
        const int P = m_h.reach(), C = m_channels;
        padRow(m_src, y, x0, x1 - x0, P, C, m_edge.data());
        m_h.alongRow(m_edge.data() + std::size_t(P) * std::size_t(C), C, (x1 - x0) * C, out);
    }

    const Bitmap& m_src;
    Rect m_rect;
    const FixedKernel& m_h;
    int m_channels;
    int m_inner0 = 0, m_inner1 = 0; ///< output columns whose reach stays inside the image
    std::vector<std::uint8_t> m_edge;
};

// Rows [first, first + 2 x reach) filtered along x, around an edge between two bands: both bands
// read them, so they are filtered once.
struct Halo {
    std::int16_t* rows = nullptr;
    int first = 0;
};

struct FixedPlan {
    const Bitmap& src;
    Rect rect;
    FixedKernel h, v;
    int channels;
    int n; ///< values per row
};

class FixedBandRunner {
public:
    explicit FixedBandRunner(const FixedPlan& plan)
        : m_plan(plan)
        , m_rows(plan.src, plan.rect, plan.h, plan.channels)
        , m_ring(std::size_t(2 * plan.v.reach() + 1) * std::size_t(plan.n))
        , m_window(std::size_t(2 * plan.v.reach() + 1)) { }

    // Calls `consume(y, window)` for rows [b0, b1), window[k] the row at distance k - reach. Rows
    // outside the image are the edge row itself, not filtered again.
    template <class Consume>
    void run(int b0, int b1, const Halo& above, const Halo& below, Consume& consume) {
        const int R = m_plan.v.reach(), H = m_plan.src.height();
        const std::size_t n = std::size_t(m_plan.n);
        // This runner filters only rows lo to hi. Rows next to an edge shared with another band
        // come from that edge's halo, which covers b0 - R to b0 + R - 1 above and b1 - R to b1 + R
        // - 1 below.
        const int lo = above.rows ? b0 + R : std::max(b0 - R, 0);
        const int hi = below.rows ? b1 - R : std::min(b1 + R, H);
        const auto rowAt = [&](int yy) -> const std::int16_t* {
            // Rows outside the image repeat the filtered first or last row, as the ring and the
            // halos hold only rows inside it.
            yy = std::clamp(yy, 0, H - 1);
            if (yy < lo) return above.rows + std::size_t(yy - above.first) * n;
            if (yy >= hi) return below.rows + std::size_t(yy - below.first) * n;
            return slot(yy);
        };
        int next = lo;
        for (int y = b0; y < b1; ++y) {
            // Rows are filtered in increasing order up to y + R before the window is built, so the
            // slot that row y + R takes held row y - R - 1, which no later window needs.
            for (; next < hi && next <= y + R; ++next)
                m_rows(next, slot(next));
            for (int k = 0; k <= 2 * R; ++k)
                m_window[std::size_t(k)] = rowAt(y - R + k);
            consume(y, m_window.data());
        }
    }

private:
    std::int16_t* slot(int y) {
        const int W = 2 * m_plan.v.reach() + 1;
        // Any 2R + 1 consecutive rows fall in distinct slots, e.g. with R = 2 rows 5 to 9 use
        // slots 0 to 4.
        return m_ring.data() + std::size_t(y % W) * std::size_t(m_plan.n);
    }

    const FixedPlan& m_plan;
    FixedRowFilter m_rows;
    std::vector<std::int16_t> m_ring;
    std::vector<const std::int16_t*> m_window;
};

// Runs the plan band by band; `consumerFor()` makes each band's row consumer.
template <class ConsumerFor> void runBands(const FixedPlan& plan, const ConsumerFor& consumerFor) {
    const int R = plan.v.reach(), n = plan.n;
    // Each band re-reads the rows its vertical reach overlaps: keep bands tall.
    const std::vector<int> edges = bandEdges(plan.rect.y, plan.rect.bottom(), std::max(32, 6 * R));
    const int inner = int(edges.size()) - 2; // edges between two bands
    std::vector<std::int16_t> halos(std::size_t(std::max(0, inner)) * std::size_t(2 * R * n));
    const auto halo = [&](int e) {
        return Halo { halos.data() + std::size_t(e - 1) * std::size_t(2 * R * n), edges[e] - R };
    };
    if (inner > 0 && R > 0)
        parallelFor(
            0, inner * 2 * R,
            [&](int i0, int i1) {
                FixedRowFilter rows(plan.src, plan.rect, plan.h, plan.channels);
                for (int i = i0; i < i1; ++i) {
                    // The flat index i picks edge 1 + i / 2R and row i % 2R within it: with R = 2,
                    // i = 5 is the second row of edge 2's halo.
                    const Halo h = halo(1 + i / (2 * R));
                    rows(h.first + i % (2 * R), h.rows + std::size_t(i % (2 * R)) * std::size_t(n));
                }
            },
            R);
    parallelFor(
        0, int(edges.size()) - 1,
        [&](int b0, int b1) {
            // The runner and the consumer are made once per chunk and reused for all its bands, so
            // their buffers are allocated once.
            FixedBandRunner runner(plan);
            auto consume = consumerFor();
            for (int b = b0; b < b1; ++b) {
                const bool first = b == 0, last = b + 2 == int(edges.size());
                // The first band gets no halo above and the last none below, so the runner filters
                // their outer rows itself.
                runner.run(edges[std::size_t(b)], edges[std::size_t(b) + 1],
                    first || R == 0 ? Halo {} : halo(b), last || R == 0 ? Halo {} : halo(b + 1),
                    consume);
            }
        },
        1);
}

FixedPlan makePlan(
    const Bitmap& src, Rect rect, const Filter1D& horizontal, const Filter1D& vertical) {
    const int channels = samplesPerPixel(src.pixelFormat());
    return FixedPlan { src, rect, FixedKernel(horizontal.taps), FixedKernel(vertical.taps),
        channels, rect.w * channels };
}

} // namespace

bool suitsFixed8(const Bitmap& src, const Filter1D& horizontal, const Filter1D& vertical) {
    const PixelFormat f = src.pixelFormat();
    const bool eightBit
        = f == PixelFormat::Gray8 || f == PixelFormat::Rgb24 || f == PixelFormat::Rgba32;
    return eightBit && horizontal.kind == Filter1D::Kind::Kernel
        && vertical.kind == Filter1D::Kind::Kernel && FixedKernel::accepts(horizontal.taps)
        && FixedKernel::accepts(vertical.taps);
}

void separableFixed8(const Bitmap& src, Rect rect, const Filter1D& horizontal,
    const Filter1D& vertical, const FixedRowSink& sink) {
    rect = rect.intersected(src.rect());
    if (rect.isEmpty()) return;
    const FixedPlan plan = makePlan(src, rect, horizontal, vertical);
    runBands(plan, [&] {
        // Each consumer owns one row of n values and reuses it for every row it handles, so a sink
        // must take what it needs before returning.
        return [&plan, &sink, out = std::vector<std::int16_t>(std::size_t(plan.n))](
                   int y, const std::int16_t* const* window) mutable {
            plan.v.acrossRows(window, plan.n, out.data());
            sink(y, out.data());
        };
    });
}

void separableFixed8Into(const Bitmap& src, Rect rect, const Filter1D& horizontal,
    const Filter1D& vertical, Bitmap& dst) {
    rect = rect.intersected(src.rect());
    if (rect.isEmpty()) return;
    const FixedPlan plan = makePlan(src, rect, horizontal, vertical);
    const std::size_t offset = std::size_t(rect.x) * std::size_t(plan.channels);
    runBands(plan, [&] {
        return [&](int y, const std::int16_t* const* window) {
            // Results go straight into the destination scanline at rect.x, rounded once, so no
            // intermediate row is needed.
            plan.v.acrossRowsTo8(window, plan.n, dst.mutableScanline(y) + offset);
        };
    });
}

} // namespace ie::proc::detail
