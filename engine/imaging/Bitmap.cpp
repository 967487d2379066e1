/*
 * Implements the raster image: per-pixel reads and writes that convert each pixel format to and
 * from RGBA, rectangle fills, and byte-level comparison. Reads use scanline and alphaLine, while
 * writes use mutableScanline and mutableAlphaLine, which copy a shared strip first. An attached
 * alpha plane overrides the alpha decoded from colour, while Rgba32 keeps alpha in its pixels.
 */
#include "imaging/Bitmap.h"

#include "imaging/Error.h"

#include <algorithm>
#include <cstring>

namespace ie {

Rect Rect::intersected(const Rect& o) const {
    const int x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    const int x1 = std::min(right(), o.right()), y1 = std::min(bottom(), o.bottom());
    // Touching edges give an empty rectangle: for {0,0,10,10} and {10,0,5,5}, x1 = 10 equals x0 =
    // 10.
    if (x1 <= x0 || y1 <= y0) return {};
    return { x0, y0, x1 - x0, y1 - y0 };
}

Bitmap::Bitmap(int width, int height, PixelFormat format)
    : m_format(format)
    , m_color(width, height, bitsPerPixel(format)) {
    if (format == PixelFormat::None) throw Error("Invalid pixel format");
    // Index 0 is black and 1 white, though pixel() reads Bw1 bits as 0 and 255 directly rather
    // than through this palette.
    if (format == PixelFormat::Bw1) m_palette = { { 0, 0, 0 }, { 255, 255, 255 } };
}

void Bitmap::addAlphaPlane(std::uint8_t value) {
    // Rgba32 reports hasAlpha from its format, and setPixel writes its alpha byte inside the
    // pixel.
    if (m_format == PixelFormat::Rgba32)
        throw Error("A 32-bit RGBA bitmap keeps its alpha inside its pixels");
    m_alpha = Plane(width(), height(), 8);
    m_alpha.fillBytes(value);
}

bool Bitmap::alphaIsOpaque() const {
    if (m_format == PixelFormat::Rgba32) {
        for (int y = 0; y < height(); ++y) {
            const std::uint8_t* p = scanline(y);
            for (int x = 0; x < width(); ++x)
                if (p[x * 4 + 3] != 255) return false;
        }
        return true;
    }
    if (m_alpha.isNull()) return true;
    for (int y = 0; y < height(); ++y) {
        const std::uint8_t* a = alphaLine(y);
        for (int x = 0; x < width(); ++x)
            if (a[x] != 255) return false;
    }
    return true;
}

void Bitmap::detach() {
    m_color.detach();
    m_alpha.detach();
}

namespace {

int nearestPaletteIndex(const std::vector<Rgb>& pal, Rgba c) {
    // Squared RGB distance with ties keeping the lower index; alpha is ignored and an empty
    // palette gives 0.
    int best = 0, bestDist = 1 << 30;
    for (int i = 0; i < int(pal.size()); ++i) {
        const int dr = pal[i].r - c.r, dg = pal[i].g - c.g, db = pal[i].b - c.b;
        const int d = dr * dr + dg * dg + db * db;
        if (d < bestDist) {
            bestDist = d;
            best = i;
        }
    }
    return best;
}

std::uint16_t widen(std::uint8_t v) {
    // Multiplying by 257 maps 0..255 onto 0..65535 exactly: 255 * 257 = 65535.
    return static_cast<std::uint16_t>(v * 257);
}
std::uint8_t narrow(std::uint16_t v) {
    // Rounds to the nearest 8-bit value and undoes widen: (32896 + 128) / 257 = 128, (65535 + 128)
    // / 257 = 255.
    return static_cast<std::uint8_t>((v + 128) / 257);
}

} // namespace

Rgba Bitmap::pixel(int x, int y) const {
    const std::uint8_t* row = scanline(y);
    Rgba c;
    switch (m_format) {
    case PixelFormat::Bw1: {
        // Bits are most significant first: pixel 3 is bit 4 of byte 0 (shift 7 - 3).
        const std::uint8_t v = (row[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0;
        c = { v, v, v, 255 };
        break;
    }
    case PixelFormat::Palette8: {
        const int i = row[x];
        // An index past the palette's end reads as Rgb {} instead of reading past the vector.
        const Rgb p = i < int(m_palette.size()) ? m_palette[i] : Rgb {};
        c = { p.r, p.g, p.b, 255 };
        break;
    }
    case PixelFormat::Gray8:
        c = { row[x], row[x], row[x], 255 };
        break;
    case PixelFormat::Gray16: {
        std::uint16_t v;
        std::memcpy(&v, row + x * 2, 2);
        const auto n = narrow(v);
        c = { n, n, n, 255 };
        break;
    }
    case PixelFormat::Rgb24:
        c = { row[x * 3], row[x * 3 + 1], row[x * 3 + 2], 255 };
        break;
    case PixelFormat::Rgba32:
        c = { row[x * 4], row[x * 4 + 1], row[x * 4 + 2], row[x * 4 + 3] };
        break;
    case PixelFormat::Rgb48: {
        std::uint16_t v[3];
        std::memcpy(v, row + x * 6, 6);
        c = { narrow(v[0]), narrow(v[1]), narrow(v[2]), 255 };
        break;
    }
    case PixelFormat::Cmyk32: {
        const std::uint8_t* p = row + x * 4;
        // Inks are inverted and scaled by k = 255 - K: with all four inks 0, k = 255 and each
        // channel is 255, white.
        const int k = 255 - p[3];
        c = { std::uint8_t((255 - p[0]) * k / 255), std::uint8_t((255 - p[1]) * k / 255),
            std::uint8_t((255 - p[2]) * k / 255), 255 };
        break;
    }
    case PixelFormat::None:
        break;
    }
    // The plane overrides the 255 set above; Rgba32 has no plane, so its own alpha byte stays.
    if (hasAlphaPlane()) c.a = alphaLine(y)[x];
    return c;
}

void Bitmap::setPixel(int x, int y, Rgba c) {
    std::uint8_t* row = mutableScanline(y);
    switch (m_format) {
    case PixelFormat::Bw1: {
        const std::uint8_t bit = std::uint8_t(0x80 >> (x & 7));
        if (lumaOf(c.r, c.g, c.b) >= 128)
            row[x >> 3] |= bit;
        else
            row[x >> 3] &= std::uint8_t(~bit);
        break;
    }
    case PixelFormat::Palette8:
        row[x] = std::uint8_t(nearestPaletteIndex(m_palette, c));
        break;
    case PixelFormat::Gray8:
        row[x] = lumaOf(c.r, c.g, c.b);
        break;
    case PixelFormat::Gray16: {
        const std::uint16_t v = widen(lumaOf(c.r, c.g, c.b));
        std::memcpy(row + x * 2, &v, 2);
        break;
    }
    case PixelFormat::Rgb24:
        row[x * 3] = c.r;
        row[x * 3 + 1] = c.g;
        row[x * 3 + 2] = c.b;
        break;
    case PixelFormat::Rgba32:
        row[x * 4] = c.r;
        row[x * 4 + 1] = c.g;
        row[x * 4 + 2] = c.b;
        row[x * 4 + 3] = c.a;
        break;
    case PixelFormat::Rgb48: {
        const std::uint16_t v[3] = { widen(c.r), widen(c.g), widen(c.b) };
        std::memcpy(row + x * 6, v, 6);
        break;
    }
    case PixelFormat::Cmyk32: {
        // K comes from the brightest channel, and each ink is how far its channel falls short of
        // it, scaled to 255 and rounded. For (200,100,0): k = 55, d = 200, C = 0, M = (100*255 +
        // 100) / 200 = 128, Y = 255.
        const int k = 255 - std::max({ c.r, c.g, c.b });
        std::uint8_t* p = row + x * 4;
        // Pure black would make d zero, so the inks are zeroed and K carries it all.
        if (k == 255) {
            p[0] = p[1] = p[2] = 0;
        } else {
            const int d = 255 - k;
            p[0] = std::uint8_t(((d - c.r) * 255 + d / 2) / d);
            p[1] = std::uint8_t(((d - c.g) * 255 + d / 2) / d);
            p[2] = std::uint8_t(((d - c.b) * 255 + d / 2) / d);
        }
        p[3] = std::uint8_t(k);
        break;
    }
    case PixelFormat::None:
        break;
    }
    // Formats without a plane other than Rgba32 drop c.a.
    if (hasAlphaPlane()) mutableAlphaLine(y)[x] = c.a;
}

void Bitmap::fill(Rgba color) {
    fillRect(rect(), color);
}

void Bitmap::fillRect(const Rect& area, Rgba color) {
    const Rect r = area.intersected(rect());
    if (r.isEmpty()) return;
    // One pixel set the slow way gives the encoded bytes; then rows are filled by copying it.
    Bitmap probe(1, 1, m_format);
    // The probe needs this palette so Palette8 picks the same nearest index this bitmap would.
    probe.setPalette(m_palette);
    // Bw1's setPixel changes only one bit, so the probe byte starts at zero; the other formats
    // overwrite every byte.
    probe.m_color.fillBytes(0);
    probe.setPixel(0, 0, color);
    const std::uint8_t* px = probe.scanline(0);
    const int bpp = bitsPerPixel(m_format);
    for (int y = r.y; y < r.bottom(); ++y) {
        std::uint8_t* row = mutableScanline(y);
        if (bpp == 1) {
            const bool white = (px[0] & 0x80) != 0;
            for (int x = r.x; x < r.right(); ++x) {
                const std::uint8_t bit = std::uint8_t(0x80 >> (x & 7));
                row[x >> 3] = white ? (row[x >> 3] | bit) : (row[x >> 3] & std::uint8_t(~bit));
            }
        } else if (bpp == 8) {
            std::memset(row + r.x, px[0], std::size_t(r.w)); // masks: as fast as memory goes
        } else {
            const int n = bpp / 8;
            for (int x = r.x; x < r.right(); ++x)
                std::memcpy(row + x * n, px, n);
        }
        // Alpha bytes are filled separately here, while Rgba32 got its alpha inside the encoded
        // pixel.
        if (hasAlphaPlane()) std::memset(mutableAlphaLine(y) + r.x, color.a, r.w);
    }
}

bool Bitmap::samePixels(const Bitmap& o) const {
    if (width() != o.width() || height() != o.height() || m_format != o.m_format
        || hasAlphaPlane() != o.hasAlphaPlane())
        return false;
    if (m_format == PixelFormat::Palette8 && m_palette != o.m_palette) return false;
    const std::size_t n = rowBytes();
    // Bits used in a row's last byte: width 10 at 1 bit gives 2, while width 8 gives 0 and the row
    // compares whole.
    const int tailBits = int(std::size_t(width()) * bitsPerPixel(m_format) % 8);
    for (int y = 0; y < height(); ++y) {
        const std::uint8_t *a = scanline(y), *b = o.scanline(y);
        // A copy shares its strips until either side writes: nothing to compare there.
        if (a == b && (!hasAlphaPlane() || alphaLine(y) == o.alphaLine(y))) continue;
        if (tailBits == 0) {
            if (std::memcmp(a, b, n) != 0) return false;
        } else {
            // Padding bits of the last byte of a 1-bit row are not pixels.
            if (n > 1 && std::memcmp(a, b, n - 1) != 0) return false;
            // For tailBits 2 the mask is 0xC0, the two leading pixel bits.
            const std::uint8_t mask = std::uint8_t(0xFF << (8 - tailBits));
            if ((a[n - 1] & mask) != (b[n - 1] & mask)) return false;
        }
        // Reached also when colour rows are shared but alpha rows are not, so alpha still gets
        // compared.
        if (hasAlphaPlane() && std::memcmp(alphaLine(y), o.alphaLine(y), width()) != 0)
            return false;
    }
    return true;
}

} // namespace ie
