/*
 * Replaces each sample with the median of the same channel over a square window of side 2 x radius
 * + 1. Radius one runs a fixed exchange network over three padded rows that roll down each band.
 * Larger radii on 8-bit samples slide one histogram per channel along each row. Larger radii on
 * 16-bit samples gather the window and select its middle value. The two larger-radius paths clamp
 * coordinates outside the image to its edge.
 */
#include "proc/filter/Median.h"

#include "proc/filter/FilterCore.h"

#include <array>
#include <cstdint>
#include <vector>

#ifdef __SSE4_1__
#include <smmintrin.h>
#endif

namespace ie::proc {

using namespace detail;

namespace {

template <class T> inline void sort2(T& a, T& b) {
    const T lo = std::min(a, b), hi = std::max(a, b);
    a = lo;
    b = hi;
}

// Median of nine by the classic 19-exchange network; `s(x, y)` orders a pair (samples or whole
// vectors of them).
template <class V, class Sort>
inline V median9(V p0, V p1, V p2, V p3, V p4, V p5, V p6, V p7, V p8, const Sort& s) {
    // Only p4 is guaranteed to hold the median at the end; the other eight are left partly
    // ordered, which is why this needs fewer exchanges than a full sort of nine.
    s(p1, p2), s(p4, p5), s(p7, p8), s(p0, p1), s(p3, p4), s(p6, p7);
    s(p1, p2), s(p4, p5), s(p7, p8), s(p0, p3), s(p5, p8), s(p4, p7);
    s(p3, p6), s(p1, p4), s(p2, p5), s(p4, p7), s(p4, p2), s(p6, p4);
    s(p4, p2);
    return p4;
}

#ifdef __SSE4_1__
// median3Row for 8-bit samples, sixteen at a time with byte minimum and maximum (the compiler
// turns the plain loop into compares and blends). Returns how many samples it did.
int median3Blocks(const std::uint8_t* a, const std::uint8_t* b, const std::uint8_t* c, int n, int C,
    std::uint8_t* out) {
    const auto load = [](const std::uint8_t* p) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    };
    const auto s = [](__m128i& x, __m128i& y) {
        const __m128i lo = _mm_min_epu8(x, y);
        y = _mm_max_epu8(x, y);
        x = lo;
    };
    int i = 0;
    // Output sample i takes its neighbours at i, i + C and i + 2 x C of each padded row, so a
    // block's last load ends at i + 2 x C + 15, within the n + 2 x C samples of a padded row.
    for (; i + 16 <= n; i += 16) {
        const __m128i m = median9(load(a + i), load(a + i + C), load(a + i + 2 * C), load(b + i),
            load(b + i + C), load(b + i + 2 * C), load(c + i), load(c + i + C), load(c + i + 2 * C),
            s);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), m);
    }
    return i;
}
#endif

// Median of each 3 x 3 neighbourhood; written over whole rows so it vectorises.
template <class T> void median3Row(const T* a, const T* b, const T* c, int n, int C, T* out) {
    int i = 0;
#ifdef __SSE4_1__
    // Only 8-bit samples have a vector path; it stops at a multiple of 16 and the plain loop
    // finishes the rest, e.g. n = 300 leaves samples 288 to 299.
    if constexpr (sizeof(T) == 1) i = median3Blocks(a, b, c, n, C, out);
#endif
    for (; i < n; ++i)
        out[i] = median9(a[i], a[i + C], a[i + 2 * C], b[i], b[i + C], b[i + 2 * C], c[i], c[i + C],
            c[i + 2 * C], [](T& x, T& y) { sort2(x, y); });
}

template <class T, int C> void median3(const Bitmap& src, Bitmap& dst, Rect rect) {
    forBands(rect.y, rect.bottom(), 16, [&](int b0, int b1) {
        // Each band owns three rows padded by one pixel per side and loads the row above b0
        // itself, so it needs nothing from neighbouring bands.
        const std::size_t len = std::size_t(rect.w + 2) * C;
        std::vector<T> buf(3 * len);
        T* rows[3] = { buf.data(), buf.data() + len, buf.data() + 2 * len };
        padRow(src, b0 - 1, rect.x, rect.w, 1, C, rows[0]);
        padRow(src, b0, rect.x, rect.w, 1, C, rows[1]);
        for (int y = b0; y < b1; ++y) {
            padRow(src, y + 1, rect.x, rect.w, 1, C, rows[2]);
            median3Row(rows[0], rows[1], rows[2], rect.w * C, C,
                mutableRow<T>(dst, y) + std::size_t(rect.x) * C);
            // After both swaps the old middle row is on top, the old bottom row is in the middle,
            // and the old top buffer is refilled with row y + 2 on the next pass.
            std::swap(rows[0], rows[1]);
            std::swap(rows[1], rows[2]);
        }
    });
}

// Huang's sliding histogram for 8-bit samples: each step adds one column and drops one.
template <int C> void medianHistogram(const Bitmap& src, Bitmap& dst, Rect rect, int r) {
    const int W = src.width(), H = src.height();
    // Rank of the median in sorted order: for r = 2 the window holds 25 samples and half is 12, so
    // the median is the thirteenth smallest.
    const int half = (2 * r + 1) * (2 * r + 1) / 2;
    forBands(rect.y, rect.bottom(), 8, [&](int b0, int b1) {
        std::vector<const std::uint8_t*> rows(2 * r + 1);
        for (int y = b0; y < b1; ++y) {
            for (int k = -r; k <= r; ++k)
                rows[k + r] = src.scanline(std::clamp(y + k, 0, H - 1));
            std::uint8_t* out = dst.mutableScanline(y);
            for (int c = 0; c < C; ++c) {
                std::array<int, 256> hist {};
                auto column = [&](int x, int delta) {
                    const int sx = std::clamp(x, 0, W - 1) * C + c;
                    for (const std::uint8_t* p : rows)
                        hist[p[sx]] += delta;
                };
                for (int x = rect.x - r; x <= rect.x + r; ++x)
                    column(x, 1);
                // Invariant: `below` counts window samples smaller than `m`, and the median is the
                // `m` with below <= half < below + hist[m]. Both are reset for each row and
                // channel.
                int m = 0, below = 0;
                for (int x = rect.x; x < rect.right(); ++x) {
                    if (x > rect.x) {
                        const int gone = std::clamp(x - r - 1, 0, W - 1) * C + c;
                        const int come = std::clamp(x + r, 0, W - 1) * C + c;
                        for (const std::uint8_t* p : rows) {
                            --hist[p[gone]];
                            below -= p[gone] < m;
                            ++hist[p[come]];
                            below += p[come] < m;
                        }
                    }
                    // Moving down subtracts the counts passed and moving up adds them. The upward
                    // loop stops by 255 at the latest, because below + hist[255] is the whole
                    // window, which exceeds half.
                    while (below > half)
                        below -= hist[--m];
                    while (below + hist[m] <= half)
                        below += hist[m++];
                    out[x * C + c] = std::uint8_t(m);
                }
            }
        }
    });
}

// 16-bit samples with a large radius: selection of the middle value, buffer reused.
template <int C> void medianSelect(const Bitmap& src, Bitmap& dst, Rect rect, int r) {
    const int W = src.width(), H = src.height();
    forBands(rect.y, rect.bottom(), 8, [&](int b0, int b1) {
        std::vector<std::uint16_t> win((2 * r + 1) * (2 * r + 1));
        for (int y = b0; y < b1; ++y) {
            std::uint16_t* out = mutableRow<std::uint16_t>(dst, y);
            for (int x = rect.x; x < rect.right(); ++x)
                for (int c = 0; c < C; ++c) {
                    std::size_t n = 0;
                    for (int k = -r; k <= r; ++k) {
                        const std::uint16_t* p
                            = row<std::uint16_t>(src, std::clamp(y + k, 0, H - 1));
                        for (int j = -r; j <= r; ++j)
                            win[n++] = p[std::clamp(x + j, 0, W - 1) * C + c];
                    }
                    // The window size is odd, so n / 2 is its exact middle, e.g. 12 of 25.
                    std::nth_element(win.begin(), win.begin() + n / 2, win.end());
                    out[x * C + c] = win[n / 2];
                }
        }
    });
}

} // namespace

void median(Bitmap& image, int radius, const Selection* selection) {
    requireFilterable(image, "Median");
    if (radius <= 0) return;
    filterWithSource(
        image, selection, "Median",
        [&](const Bitmap& src, Bitmap& dst, Rect rect) {
            dispatch(src.pixelFormat(), [&](auto layout) {
                using L = decltype(layout);
                using T = typename L::Sample;
                // Radius one takes the network for every sample size. Beyond that, 8-bit samples
                // use the histogram, whose work per step grows with r, not with r squared.
                if (radius == 1)
                    median3<T, L::channels>(src, dst, rect);
                else if constexpr (sizeof(T) == 1)
                    medianHistogram<L::channels>(src, dst, rect, radius);
                else
                    medianSelect<L::channels>(src, dst, rect, radius);
            });
        },
        Writes::Every);
}

} // namespace ie::proc
