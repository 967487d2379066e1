/*
 * Converts spans between a bitmap's own pixel layout and packed RGBA bytes. Four-channel, RGB and
 * grey rows are copied or expanded directly, and other formats go through pixel and setPixel. A
 * separate alpha plane, when present, supplies or receives the alpha byte.
 */
#include "proc/paint/RgbaRows.h"

#include <algorithm>

namespace ie::proc {

void readRgba(const Bitmap& image, int x, int y, int n, std::uint8_t* out) {
    const std::uint8_t* row = image.scanline(y);
    switch (image.pixelFormat()) {
    case PixelFormat::Rgba32:
        // The four-channel copy returns at once, so only the other formats reach the alpha plane
        // step.
        std::copy_n(row + std::size_t(x) * 4, std::size_t(n) * 4, out);
        return;
    case PixelFormat::Rgb24:
        for (int i = 0; i < n; ++i) {
            const std::uint8_t* p = row + std::size_t(x + i) * 3;
            out[4 * i] = p[0], out[4 * i + 1] = p[1], out[4 * i + 2] = p[2], out[4 * i + 3] = 255;
        }
        break;
    case PixelFormat::Gray8:
        for (int i = 0; i < n; ++i) {
            const std::uint8_t v = row[x + i];
            out[4 * i] = out[4 * i + 1] = out[4 * i + 2] = v, out[4 * i + 3] = 255;
        }
        break;
    default:
        for (int i = 0; i < n; ++i) {
            const Rgba c = image.pixel(x + i, y);
            out[4 * i] = c.r, out[4 * i + 1] = c.g, out[4 * i + 2] = c.b, out[4 * i + 3] = c.a;
        }
    }
    // An alpha plane overrides the 255 or the format's own alpha written above.
    if (image.hasAlphaPlane()) {
        const std::uint8_t* a = image.alphaLine(y) + x;
        for (int i = 0; i < n; ++i)
            out[4 * i + 3] = a[i];
    }
}

void writeRgba(Bitmap& image, int x, int y, int n, const std::uint8_t* in) {
    std::uint8_t* row = image.mutableScanline(y);
    switch (image.pixelFormat()) {
    case PixelFormat::Rgba32:
        std::copy_n(in, std::size_t(n) * 4, row + std::size_t(x) * 4);
        return;
    case PixelFormat::Rgb24:
        for (int i = 0; i < n; ++i) {
            std::uint8_t* p = row + std::size_t(x + i) * 3;
            p[0] = in[4 * i], p[1] = in[4 * i + 1], p[2] = in[4 * i + 2];
        }
        break;
    case PixelFormat::Gray8:
        for (int i = 0; i < n; ++i)
            row[x + i] = lumaOf(in[4 * i], in[4 * i + 1], in[4 * i + 2]);
        break;
    default:
        for (int i = 0; i < n; ++i)
            image.setPixel(x + i, y, { in[4 * i], in[4 * i + 1], in[4 * i + 2], in[4 * i + 3] });
    }
    if (image.hasAlphaPlane()) {
        std::uint8_t* a = image.mutableAlphaLine(y) + x;
        for (int i = 0; i < n; ++i)
            a[i] = in[4 * i + 3];
    }
}

} // namespace ie::proc
