/*
 * Applies PNG's row predictors when writing and undoes them when reading. RowFilter::filter either
 * copies the row under filter None or computes the four other predictors into its scratch rows and
 * keeps the one with the lowest summed residual cost. unfilter picks, through a table indexed by
 * filter distance, a template instance that restores a row in place. Rows must be unfiltered top
 * to bottom, because each predictor reads the row above as already restored.
 */
#include "io/codecs/PngFilter.h"

#include <cstdlib>
#include <cstring>

namespace ie::io::png_filter {

namespace {

enum Filter : std::uint8_t { None = 0, Sub = 1, Up = 2, Average = 3, Paeth = 4 };

/// A residual's weight in the choice: its distance from zero as a signed byte.
inline std::uint32_t cost(std::uint8_t v) {
    // Bytes 0 to 127 count as themselves and the rest as 256 minus the byte, so 250 (signed -6)
    // costs 6 and 5 costs 5.
    return v < 128 ? v : 256u - v;
}

std::uint32_t costOfRow(const std::uint8_t* row, std::size_t n) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < n; ++i)
        sum += cost(row[i]);
    return sum;
}

std::uint32_t sub(const std::uint8_t* row, std::size_t n, std::size_t bpp, std::uint8_t* out) {
    // The first pixel has no left neighbour, whose value counts as zero, so its bytes pass
    // unchanged.
    std::memcpy(out, row, bpp);
    for (std::size_t i = bpp; i < n; ++i)
        out[i] = std::uint8_t(row[i] - row[i - bpp]);
    return costOfRow(out, n);
}

std::uint32_t up(
    const std::uint8_t* row, const std::uint8_t* prev, std::size_t n, std::uint8_t* out) {
    for (std::size_t i = 0; i < n; ++i)
        out[i] = std::uint8_t(row[i] - prev[i]);
    return costOfRow(out, n);
}

std::uint32_t average(const std::uint8_t* row, const std::uint8_t* prev, std::size_t n,
    std::size_t bpp, std::uint8_t* out) {
    for (std::size_t i = 0; i < bpp; ++i)
        out[i] = std::uint8_t(row[i] - (prev[i] >> 1));
    for (std::size_t i = bpp; i < n; ++i)
        out[i] = std::uint8_t(row[i] - ((row[i - bpp] + prev[i]) >> 1));
    return costOfRow(out, n);
}

inline int paethPredictor(int a, int b, int c) {
    // These are the distances of a + b - c from a, b and c. Ties go to a, then b. For a=10, b=20,
    // c=15 they are 5, 5 and 0, so c is chosen.
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    return pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
}

std::uint32_t paeth(const std::uint8_t* row, const std::uint8_t* prev, std::size_t n,
    std::size_t bpp, std::uint8_t* out) {
    for (std::size_t i = 0; i < bpp; ++i) // left and upper-left are zero: the predictor is up
        out[i] = std::uint8_t(row[i] - prev[i]);
    for (std::size_t i = bpp; i < n; ++i)
        out[i] = std::uint8_t(row[i] - paethPredictor(row[i - bpp], prev[i], prev[i - bpp]));
    return costOfRow(out, n);
}

// The undoing: each byte adds back its predictor from bytes already restored. The filter
// distance is a template argument so that the compiler unrolls the pixel's bytes.

template <std::size_t B> void unSub(std::uint8_t* row, std::size_t n) {
    // Ascending order matters: row[i - B] has already been restored when row[i] adds it back.
    for (std::size_t i = B; i < n; ++i)
        row[i] = std::uint8_t(row[i] + row[i - B]);
}

void unUp(std::uint8_t* row, const std::uint8_t* prev, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        row[i] = std::uint8_t(row[i] + prev[i]);
}

template <std::size_t B>
void unAverage(std::uint8_t* row, const std::uint8_t* prev, std::size_t n) {
    // The i < n bound guards rows shorter than one pixel.
    for (std::size_t i = 0; i < B && i < n; ++i)
        row[i] = std::uint8_t(row[i] + (prev[i] >> 1));
    for (std::size_t i = B; i < n; ++i)
        row[i] = std::uint8_t(row[i] + ((row[i - B] + prev[i]) >> 1));
}

template <std::size_t B> void unPaeth(std::uint8_t* row, const std::uint8_t* prev, std::size_t n) {
    for (std::size_t i = 0; i < B && i < n; ++i)
        row[i] = std::uint8_t(row[i] + prev[i]);
    for (std::size_t i = B; i < n; ++i)
        row[i] = std::uint8_t(row[i] + paethPredictor(row[i - B], prev[i], prev[i - B]));
}

template <std::size_t B>
void unfilterAt(std::uint8_t type, std::uint8_t* row, const std::uint8_t* prev, std::size_t n) {
    switch (type) {
    case Sub:
        unSub<B>(row, n);
        break;
    case Up:
        unUp(row, prev, n);
        break;
    case Average:
        unAverage<B>(row, prev, n);
        break;
    case Paeth:
        unPaeth<B>(row, prev, n);
        break;
    default:
        break;
    }
}

} // namespace

bool unfilter(std::uint8_t type, std::uint8_t* row, const std::uint8_t* prev, std::size_t n,
    int bytesPerPixel) {
    // Types above 4 are rejected before None's early return.
    if (type > Paeth) return false;
    if (type == None) return true;
    using Unfilter = void (*)(std::uint8_t, std::uint8_t*, const std::uint8_t*, std::size_t);
    // By filter distance: the bytes of one pixel (8 for 16-bit RGBA), 1 below 8 bits a pixel.
    static constexpr Unfilter byDistance[] = { nullptr, unfilterAt<1>, unfilterAt<2>, unfilterAt<3>,
        unfilterAt<4>, nullptr, unfilterAt<6>, nullptr, unfilterAt<8> };
    // Distances 5 and 7 map to null entries and are rejected like out-of-range ones.
    if (bytesPerPixel < 1 || bytesPerPixel > 8 || !byDistance[bytesPerPixel]) return false;
    byDistance[bytesPerPixel](type, row, prev, n);
    return true;
}

// The candidate scratch (four rows) is only allocated when adaptive. The zero row is always
// allocated.
RowFilter::RowFilter(std::size_t rowBytes, int bytesPerPixel, bool adaptive)
    : m_rowBytes(rowBytes)
    , m_bpp(bytesPerPixel)
    , m_adaptive(adaptive)
    , m_zero(rowBytes, 0)
    , m_candidates(adaptive ? rowBytes * 4 : 0) { }

void RowFilter::filter(const std::uint8_t* row, const std::uint8_t* prev, std::uint8_t* out) {
    const std::size_t n = m_rowBytes, bpp = std::size_t(m_bpp);
    if (!m_adaptive) {
        out[0] = None;
        std::memcpy(out + 1, row, n);
        return;
    }
    // A null prev means the first row: the zero row makes Up equal to None and Paeth equal to Sub.
    if (!prev) prev = m_zero.data();
    std::uint8_t* c = m_candidates.data();
    // Costs are indexed by filter number. The candidates lie at offsets 0, n, 2n and 3n for Sub,
    // Up, Average and Paeth, hence best - 1 below.
    const std::uint32_t costs[5] = {
        costOfRow(row, n),
        sub(row, n, bpp, c),
        up(row, prev, n, c + n),
        average(row, prev, n, bpp, c + 2 * n),
        paeth(row, prev, n, bpp, c + 3 * n),
    };
    int best = None;
    // The strict comparison keeps the lowest-numbered filter on ties, so None wins whenever it is
    // as cheap as any other.
    for (int f = Sub; f <= Paeth; ++f)
        if (costs[f] < costs[best]) best = f;
    out[0] = std::uint8_t(best);
    std::memcpy(out + 1, best == None ? row : c + (best - 1) * n, n);
}

} // namespace ie::io::png_filter
