#include "proc/filter/Sharpen.h"

#include "proc/filter/FilterCore.h"
#include "proc/filter/Separable.h"
#include "proc/filter/SeparableFixed8.h"

#include <cmath>

namespace ie::proc {

using namespace detail;

namespace {

// `blur` holds floats (scale 1) or fixed-point values (scale 1 / 64).
template <class T, int C, class B>
void unsharpRow(
    const T* s, const B* blur, float scale, int n, float amount, float threshold, T* out) {
    constexpr float hi = sizeof(T) == 1 ? 255.f : 65535.f;
    for (int i = 0; i < n; ++i) {
        const float v = float(s[i]);
        const float d = v - float(blur[i]) * scale;
        const float r = std::fabs(d) >= threshold ? v + amount * d : v;
        out[i] = T(std::clamp(r + 0.5f, 0.f, hi + 0.49f));
    }
    if constexpr (C == 4)
        for (int i = 3; i < n; i += 4)
            out[i] = s[i];
}

} // namespace

void unsharpMask(
    Bitmap& image, double radius, double amount, int threshold, const Selection* selection) {
    requireFilterable(image, "Unsharp mask");
    const Filter1D f = gaussianFilter(radius);
    if (f.isIdentity() || amount == 0) return;
    filterWithSource(
        image, selection, "Unsharp mask",
        [&](const Bitmap& src, Bitmap& dst, Rect rect) {
            dispatch(src.pixelFormat(), [&](auto layout) {
                using L = decltype(layout);
                using T = typename L::Sample;
                const float t = float(std::max(0, threshold)) * (sizeof(T) == 1 ? 1.f : 257.f);
                const std::size_t off = std::size_t(rect.x) * L::channels;
                const auto sharpenRow = [&](int y, const auto* blur, float scale) {
                    unsharpRow<T, L::channels>(row<T>(src, y) + off, blur, scale,
                        rect.w * L::channels, float(amount), t, mutableRow<T>(dst, y) + off);
                };
                if (suitsFixed8(src, f, f)) {
                    constexpr float scale = 1.f / float(1 << kFixedValueBits);
                    separableFixed8(src, rect, f, f,
                        [&](int y, const std::int16_t* blur) { sharpenRow(y, blur, scale); });
                    return;
                }
                separableFilter(
                    src, rect, f, f, [&](int y, const float* blur) { sharpenRow(y, blur, 1.f); });
            });
        },
        Writes::Every);
}

void sharpen(Bitmap& image, int intensity, int neighbourhood, const Selection* selection) {
    const int n = std::max(1, neighbourhood);
    unsharpMask(image, n / 2.0, std::clamp(intensity, 0, 100) / 10.0, 0, selection);
}

} // namespace ie::proc
