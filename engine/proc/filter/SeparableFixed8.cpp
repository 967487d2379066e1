#include "proc/filter/SeparableFixed8.h"

#include "proc/filter/FilterCore.h"
#include "proc/filter/KernelRows8.h"

#include <vector>

namespace ie::proc::detail {

namespace {

int samplesPerPixel(PixelFormat f) {
    return dispatch(f, [](auto layout) { return decltype(layout)::channels; });
}

class FixedBandRunner {
public:
    FixedBandRunner(const Bitmap& src, Rect rect, const Filter1D& h, const Filter1D& v)
        : m_src(src)
        , m_rect(rect)
        , m_channels(samplesPerPixel(src.pixelFormat()))
        , m_h(h.taps)
        , m_v(v.taps)
        , m_n(rect.w * m_channels)
        , m_padded(std::size_t(rect.w + 2 * m_h.reach()) * m_channels)
        , m_ring(std::size_t(2 * m_v.reach() + 1) * m_n)
        , m_window(std::size_t(2 * m_v.reach() + 1))
        , m_out(m_n) { }

    void run(int b0, int b1, const FixedRowSink& sink) {
        const int R = m_v.reach(), W = 2 * R + 1;
        auto slot = [&](int yy) { return m_ring.data() + std::size_t((yy - b0 + W) % W) * m_n; };
        for (int yy = b0 - R; yy < b1 + R; ++yy) {
            horizontal(yy, slot(yy));
            const int y = yy - R;
            if (y < b0) continue;
            for (int k = 0; k < W; ++k)
                m_window[std::size_t(k)] = slot(y - R + k);
            m_v.acrossRows(m_window.data(), m_n, m_out.data());
            sink(y, m_out.data());
        }
    }

private:
    void horizontal(int y, std::int16_t* out) {
        const int P = m_h.reach(), C = m_channels;
        padRow(m_src, y, m_rect.x, m_rect.w, P, C, m_padded.data());
        m_h.alongRow(m_padded.data() + std::size_t(P) * C, C, m_n, out);
    }

    const Bitmap& m_src;
    Rect m_rect;
    int m_channels;
    FixedKernel m_h, m_v;
    int m_n;
    std::vector<std::uint8_t> m_padded;
    std::vector<std::int16_t> m_ring;
    std::vector<const std::int16_t*> m_window;
    std::vector<std::int16_t> m_out;
};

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
    // Each band re-filters the rows its vertical reach overlaps: keep bands tall.
    const int minRows = std::max(32, 6 * vertical.reach());
    forBands(rect.y, rect.bottom(), minRows, [&](int b0, int b1) {
        FixedBandRunner runner(src, rect, horizontal, vertical);
        runner.run(b0, b1, sink);
    });
}

FixedRowSink storeFixedInto(Bitmap& dst, Rect rect) {
    const int C = samplesPerPixel(dst.pixelFormat());
    const int n = rect.w * C;
    const std::size_t offset = std::size_t(rect.x) * std::size_t(C);
    return [&dst, n, offset](int y, const std::int16_t* values) {
        std::uint8_t* out = dst.mutableScanline(y) + offset;
        constexpr int half = 1 << (kFixedValueBits - 1);
        for (int i = 0; i < n; ++i) // values lie in 0 .. 255 x 64
            out[i] = std::uint8_t((values[i] + half) >> kFixedValueBits);
    };
}

} // namespace ie::proc::detail
