/*
 * Gaussian and box blurs each build a 1-D filter and apply the same filter in both directions.
 * They use a fixed-point 8-bit path when suitsFixed8 accepts the source and filter, and a float
 * path otherwise. Motion blur averages `length` bilinear samples along a line centred on each
 * pixel. Every blur runs through filterWithSource, which handles the selection and failure
 * roll-back. Blurs read neighbours from the untouched `src` snapshot and write into `dst`, so rows
 * can be filled in parallel without seeing already-blurred pixels.
 */
#include "proc/filter/Blur.h"

#include "imaging/Parallel.h"
#include "proc/filter/FilterCore.h"
#include "proc/filter/Separable.h"
#include "proc/filter/SeparableFixed8.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace ie::proc {

using namespace detail;

namespace {

void separable(Bitmap& image, const Filter1D& f, const Selection* selection, const char* what) {
    requireFilterable(image, what);
    // An identity filter leaves the image as it is, and returns before any copy or row detaching
    // happens.
    if (f.isIdentity()) return;
    filterWithSource(
        image, selection, what,
        [&](const Bitmap& src, Bitmap& dst, Rect rect) {
            // Writes::Every below lets filterRect start from a fresh, uninitialised bitmap when
            // the rectangle is the whole image. Because of that, both branches here must fill
            // every sample of `rect`, alpha included.
            if (suitsFixed8(src, f, f))
                separableFixed8Into(src, rect, f, f, dst);
            else
                separableFilter(src, rect, f, f, storeInto(dst, rect));
        },
        Writes::Every);
}

// Motion blur samples along the line with bilinear weights, edges repeated.
template <class T, int C>
void motionRows(const Bitmap& src, Bitmap& dst, Rect rect, double angle, int length) {
    // The angle is converted to radians, and dy is negated because image rows grow downward. For
    // example, 90 degrees gives dx ≈ 0 and dy = -1, a vertical streak.
    const double a = angle * std::numbers::pi / 180.0;
    const float dx = float(std::cos(a)), dy = float(-std::sin(a));
    const int W = src.width(), H = src.height();
    parallelFor(rect.y, rect.bottom(), [&](int y0, int y1) {
        std::vector<float> acc(std::size_t(rect.w) * C);
        for (int y = y0; y < y1; ++y) {
            std::fill(acc.begin(), acc.end(), 0.f);
            for (int s = 0; s < length; ++s) {
                // t centres the samples on the pixel: length 5 gives t = -2, -1, 0, 1, 2, and
                // length 4 gives -1.5, -0.5, 0.5, 1.5.
                const float t = float(s) - float(length - 1) * 0.5f;
                // Clamping the sample position into the image makes samples past an edge repeat
                // the edge pixel.
                const float fy = std::clamp(float(y) + t * dy, 0.f, float(H - 1));
                // When fy is exactly H - 1, iy1 stays at iy so the second row read remains inside
                // the image.
                const int iy = std::min(int(fy), H - 1), iy1 = std::min(iy + 1, H - 1);
                const float wy = fy - float(iy);
                const T* r0 = row<T>(src, iy);
                const T* r1 = row<T>(src, iy1);
                for (int x = 0; x < rect.w; ++x) {
                    const float fx = std::clamp(float(rect.x + x) + t * dx, 0.f, float(W - 1));
                    const int ix = std::min(int(fx), W - 1), ix1 = std::min(ix + 1, W - 1);
                    const float wx = fx - float(ix);
                    for (int c = 0; c < C; ++c) {
                        const float top = r0[ix * C + c] + (r0[ix1 * C + c] - r0[ix * C + c]) * wx;
                        const float bot = r1[ix * C + c] + (r1[ix1 * C + c] - r1[ix * C + c]) * wx;
                        acc[x * C + c] += top + (bot - top) * wy;
                    }
                }
            }
            // motionBlur guarantees length is at least 2 here, so this is a plain average of the
            // samples.
            const float inv = 1.f / float(length);
            for (float& v : acc)
                v *= inv;
            storeRow(acc.data(), rect.w * C, mutableRow<T>(dst, y) + std::size_t(rect.x) * C);
        }
    });
}

} // namespace

void gaussianBlur(Bitmap& image, double sigma, const Selection* selection) {
    separable(image, gaussianFilter(sigma), selection, "Gaussian blur");
}

void boxBlur(Bitmap& image, int radius, const Selection* selection) {
    separable(image, boxFilter(radius), selection, "Box blur");
}

void motionBlur(Bitmap& image, double angleDegrees, int length, const Selection* selection) {
    requireFilterable(image, "Motion blur");
    // A length of 1 samples only the pixel itself (t = 0), so 0 or 1 changes nothing and returns
    // early.
    if (length <= 1) return;
    filterWithSource(
        image, selection, "Motion blur", [&](const Bitmap& src, Bitmap& dst, Rect rect) {
            // The sample type and channel count come from the pixel format; Rgba32 blurs its alpha
            // as a fourth channel.
            dispatch(src.pixelFormat(), [&](auto layout) {
                using L = decltype(layout);
                motionRows<typename L::Sample, L::channels>(src, dst, rect, angleDegrees, length);
            });
        });
}

} // namespace ie::proc
