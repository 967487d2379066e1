#include "imaging/ByteDiff.h"

#include <cstring>

namespace ie {

namespace {

std::uint64_t word(const std::uint8_t* p) {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

} // namespace

std::optional<std::pair<std::size_t, std::size_t>> differingBytes(
    const std::uint8_t* a, const std::uint8_t* b, std::size_t n) {
    // Eight bytes a step from each end: edited rows are long and mostly unchanged.
    std::size_t lo = 0;
    while (lo + 8 <= n && word(a + lo) == word(b + lo))
        lo += 8;
    while (lo < n && a[lo] == b[lo])
        ++lo;
    if (lo == n) return std::nullopt;
    std::size_t hi = n;
    while (hi >= lo + 8 && word(a + hi - 8) == word(b + hi - 8))
        hi -= 8;
    while (a[hi - 1] == b[hi - 1])
        --hi;
    return std::pair { lo, hi - 1 };
}

} // namespace ie
