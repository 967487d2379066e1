/*
 * Converts rows of Lab samples to sRGB in place. Each triple is scaled to L in 0..100 with signed
 * a and b, taken back through XYZ relative to the D65 white, companded and clamped to 0..1, then
 * rescaled to the full range of the sample type.
 */
#include "io/codecs/LabColor.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ie::io {

namespace {

constexpr double kEpsilon = 216.0 / 24389.0, kKappa = 24389.0 / 27.0;
constexpr double kWhiteX = 0.950456, kWhiteZ = 1.088754; // D65

double inverseF(double t) {
    const double cube = t * t * t;
    // The cube is used above the threshold and the linear segment below it. The two branches meet
    // at t = 6/29, where both give 216/24389.
    return cube > kEpsilon ? cube : (116.0 * t - 16.0) / kKappa;
}

double compand(double linear) {
    const double v
        = linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
    return std::clamp(v, 0.0, 1.0);
}

void toSrgb(double l, double a, double b, double rgb[3]) {
    const double fy = (l + 16.0) / 116.0;
    const double x = kWhiteX * inverseF(fy + a / 500.0);
    // Y is taken from L directly, with the same split. kKappa × kEpsilon is 8, so L above 8 uses
    // the cube and L at or below 8 is divided by kKappa.
    const double y = l > kKappa * kEpsilon ? fy * fy * fy : l / kKappa;
    const double z = kWhiteZ * inverseF(fy - b / 200.0);
    // These rows are the XYZ-to-linear-sRGB matrix. Each result is companded and clamped
    // separately, so out-of-gamut colours are cut per channel.
    rgb[0] = compand(3.2404542 * x - 1.5371385 * y - 0.4985314 * z);
    rgb[1] = compand(-0.9692660 * x + 1.8760108 * y + 0.0415560 * z);
    rgb[2] = compand(0.0556434 * x - 0.2040259 * y + 1.0572252 * z);
}

template <class T> void convert(T* p, int width, int stride, LabCoding coding) {
    using Signed = std::make_signed_t<T>;
    constexpr double maxV = std::numeric_limits<T>::max();
    // a and b count 1/256 steps in 16-bit files, whole steps in 8-bit ones.
    constexpr double step = sizeof(T) == 1 ? 1.0 : 1.0 / 256.0;
    constexpr int half = 1 << (8 * sizeof(T) - 1);
    for (int x = 0; x < width; ++x, p += stride) {
        const double l = p[0] * 100.0 / maxV;
        // With Offset coding, an 8-bit sample of 128 gives a = 0. A 16-bit sample of 33024 gives
        // (33024 − 32768) / 256 = 1.0.
        const double a = (coding == LabCoding::Signed ? Signed(p[1]) : int(p[1]) - half) * step;
        const double b = (coding == LabCoding::Signed ? Signed(p[2]) : int(p[2]) - half) * step;
        double rgb[3];
        toSrgb(l, a, b, rgb);
        // The RGB result overwrites the L, a, b samples of the same pixel.
        for (int c = 0; c < 3; ++c)
            p[c] = T(std::lround(rgb[c] * maxV));
    }
}

} // namespace

void labToSrgb(std::uint8_t* samples, int width, int stride, LabCoding coding) {
    convert(samples, width, stride, coding);
}

void labToSrgb(std::uint16_t* samples, int width, int stride, LabCoding coding) {
    convert(samples, width, stride, coding);
}

} // namespace ie::io
