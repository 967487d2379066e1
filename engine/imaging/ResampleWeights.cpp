/*
 * Builds the resampler's per-destination weight tables. filterSpec picks a kernel, a support and a
 * stretch rule for each filter. makeWeights samples that kernel over each destination sample's
 * source footprint, folds taps that fall outside the source onto the edge samples, normalises the
 * weights and pads every entry to one common tap count. toFixed then turns each padded entry into
 * fixed point whose sum is exact, while nearestIndices gives the mapping that uses no weights.
 */
#include "imaging/ResampleWeights.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ie::rs {

namespace {

double box(double x) {
    // Half-open so that a centre exactly between two samples picks one, not both or none.
    return x >= -0.5 && x < 0.5 ? 1.0 : 0.0;
}

double triangle(double x) {
    x = std::abs(x);
    return x < 1 ? 1 - x : 0;
}

double hermite(double x) {
    x = std::abs(x);
    return x < 1 ? (2 * x - 3) * x * x + 1 : 0;
}

double bell(double x) {
    x = std::abs(x);
    if (x < 0.5) return 0.75 - x * x;
    if (x < 1.5) return 0.5 * (x - 1.5) * (x - 1.5);
    return 0;
}

double bSpline(double x) {
    x = std::abs(x);
    // The cubic B-spline is 1/6 at distance 1, not 0, so it does not interpolate: each sample is
    // smoothed with its neighbours.
    if (x < 1) return (0.5 * x - 1) * x * x + 2.0 / 3;
    if (x < 2) return (2 - x) * (2 - x) * (2 - x) / 6;
    return 0;
}

double sinc(double x) {
    if (x == 0) return 1;
    const double px = std::numbers::pi * x;
    return std::sin(px) / px;
}

double lanczos3(double x) {
    return std::abs(x) < 3 ? sinc(x) * sinc(x / 3) : 0;
}

// Mitchell-Netravali with B = C = 1/3.
double mitchell(double x) {
    constexpr double B = 1.0 / 3, C = 1.0 / 3;
    x = std::abs(x);
    if (x < 1)
        return ((12 - 9 * B - 6 * C) * x * x * x + (-18 + 12 * B + 6 * C) * x * x + (6 - 2 * B))
            / 6;
    if (x < 2)
        return ((-B - 6 * C) * x * x * x + (6 * B + 30 * C) * x * x + (-12 * B - 48 * C) * x
                   + (8 * B + 24 * C))
            / 6;
    return 0;
}

// Catmull-Rom (Keys' cubic with a = -0.5): interpolating, sharp.
double catmullRom(double x) {
    constexpr double a = -0.5;
    x = std::abs(x);
    if (x < 1) return ((a + 2) * x - (a + 3)) * x * x + 1;
    if (x < 2) return ((a * x - 5 * a) * x + 8 * a) * x - 4 * a;
    return 0;
}

FilterSpec convolve(double support, double (*kernel)(double), bool widen = true) {
    return { Method::Convolve, support, kernel, widen };
}

// roundUp(5, 4) is 8 and roundUp(8, 4) stays 8.
int roundUp(int v, int multiple) {
    return (v + multiple - 1) / multiple * multiple;
}

// One destination sample's weights before padding: clamped source window [lo, lo + w.size()).
struct RawEntry {
    int lo = 0;
    int offset = 0; // into the shared weight buffer
    int count = 0;
};

// Scales each weight by 1 << kWeightBits (16384) and rounds it. Three weights of 1/3 each round to
// 5461 and sum to 16383, so the first becomes 5462: on ties it is the first that stays biggest,
// because only a strictly larger magnitude replaces it.
void toFixed(const float* w, int n, std::int16_t* out) {
    constexpr int one = 1 << kWeightBits;
    int sum = 0, biggest = 0;
    for (int k = 0; k < n; ++k) {
        out[k] = static_cast<std::int16_t>(std::lround(w[k] * one));
        sum += out[k];
        if (std::abs(w[k]) > std::abs(w[biggest])) biggest = k;
    }
    // The rounding error goes to the largest weight, so flat areas stay exactly flat.
    out[biggest] = static_cast<std::int16_t>(out[biggest] + one - sum);
}

} // namespace

FilterSpec filterSpec(ResampleFilter filter) {
    using F = ResampleFilter;
    // Filters built with widen false keep their kernel unstretched when reducing, so they read
    // fewer source samples.
    switch (filter) {
    case F::Triangle:
    case F::Linear:
    case F::Bilinear:
        return convolve(1, triangle);
    case F::FastLinear:
    case F::WICLinear:
        return convolve(1, triangle, false);
    case F::Hermite:
        return convolve(1, hermite);
    case F::Bell:
        return convolve(1.5, bell);
    case F::BSpline:
        return convolve(2, bSpline);
    case F::Lanczos3:
        return convolve(3, lanczos3);
    case F::Mitchell:
        return convolve(2, mitchell);
    case F::Bicubic:
    case F::WICCubicHQ:
        return convolve(2, catmullRom);
    case F::WICCubic:
        return convolve(2, catmullRom, false);
    case F::WICFant:
        return convolve(0.5, box);
    case F::ProjectBW:
        // A box footprint of half a pixel, stretched by the reduction; Extreme uses only which of
        // these weights are non-zero.
        return { Method::Darkest, 0.5, box, true };
    case F::ProjectWB:
        return { Method::Lightest, 0.5, box, true };
    case F::None:
    case F::Nearest:
    case F::WICNearestNeighbor:
        break;
    }
    return {};
}

WeightTable makeWeights(
    int srcLen, int dstLen, double origin, double span, const FilterSpec& spec, int tapMultiple) {
    const double scale = span / dstLen;
    // An unscaled mapping at a whole-pixel origin copies samples: a box of support 0.5 gives each
    // destination one tap of weight 1.
    const bool identity = scale == 1 && origin == std::floor(origin);
    // When reducing, the kernel is widened by the scale so that every source pixel under a
    // destination pixel contributes; when enlarging, it keeps its own support.
    const double stretch = spec.widen ? std::max(1.0, scale) : 1.0;
    const double support = identity ? 0.5 : spec.support * stretch;
    double (*kernel)(double) = identity ? box : spec.kernel;

    std::vector<RawEntry> entries(dstLen);
    std::vector<float> weights;
    std::vector<double> window;
    int longest = 1;
    for (int i = 0; i < dstLen; ++i) {
        // Example: srcLen 4, dstLen 2, span 4 (scale 2), triangle with widen. Here centre is 0.5
        // and support is 2, so taps j = -1..2 weigh 0.25, 0.75, 0.75 and 0.25. Tap j = -1 folds
        // into sample 0, giving 1, 0.75 and 0.25, which become 0.5, 0.375 and 0.125 after division
        // by the total of 2.
        const double centre = origin + (i + 0.5) * scale - 0.5;
        const int first = static_cast<int>(std::ceil(centre - support));
        // At least one tap, even when the support is narrower than the sample spacing.
        const int last = std::max(first, static_cast<int>(std::ceil(centre + support)) - 1);
        const int lo = std::clamp(first, 0, srcLen - 1), hi = std::clamp(last, 0, srcLen - 1);
        window.assign(hi - lo + 1, 0.0);
        double total = 0;
        for (int j = first; j <= last; ++j) {
            const double w = kernel((j - centre) / stretch);
            window[std::clamp(j, 0, srcLen - 1) - lo] += w;
            total += w;
        }
        int a = 0, b = static_cast<int>(window.size());
        if (total <= 1e-12) { // a degenerate footprint falls back to the nearest sample
            std::fill(window.begin(), window.end(), 0.0);
            window[std::clamp(static_cast<int>(std::floor(centre + 0.5)), lo, hi) - lo] = 1;
            total = 1;
        }
        // Zero weights at both ends are trimmed, keeping at least one, so longest counts only real
        // footprints.
        while (a < b - 1 && window[a] == 0)
            ++a;
        while (b - 1 > a && window[b - 1] == 0)
            --b;
        entries[i] = { lo + a, static_cast<int>(weights.size()), b - a };
        for (int k = a; k < b; ++k)
            weights.push_back(static_cast<float>(window[k] / total));
        longest = std::max(longest, b - a);
    }

    WeightTable t;
    // The tap count is rounded up to tapMultiple but never exceeds the source length.
    t.taps = std::min(srcLen, roundUp(longest, tapMultiple));
    t.start.resize(dstLen);
    t.real.assign(std::size_t(dstLen) * t.taps, 0.0f);
    t.fixed.assign(std::size_t(dstLen) * t.taps, 0);
    for (int i = 0; i < dstLen; ++i) {
        const RawEntry& e = entries[i];
        // A window that would run past the source end is moved left, and the weights keep their
        // own position inside it: srcLen 10, taps 4 and lo 8 give start 6, with the weights in
        // slots 2 and 3.
        const int start = std::min(e.lo, srcLen - t.taps);
        t.start[i] = start;
        float* real = t.real.data() + std::size_t(i) * t.taps;
        std::copy_n(weights.data() + e.offset, e.count, real + (e.lo - start));
        toFixed(real, t.taps, t.fixed.data() + std::size_t(i) * t.taps);
    }
    return t;
}

std::vector<int> nearestIndices(int srcLen, int dstLen, double origin, double span) {
    std::vector<int> idx(dstLen);
    const double scale = span / dstLen;
    for (int i = 0; i < dstLen; ++i)
        idx[i]
            = std::clamp(static_cast<int>(std::floor(origin + (i + 0.5) * scale)), 0, srcLen - 1);
    return idx;
}

} // namespace ie::rs
