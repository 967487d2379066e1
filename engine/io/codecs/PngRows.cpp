/*
 * Converts between bitmap rows and PNG sample rows in both directions. On reading, a Layout
 * describes the rows libpng delivers. takeFileRow turns big-endian 16-bit file samples into native
 * order, then splitAlpha moves the colour samples into the scanline and any trailing alpha sample
 * into the alpha plane; alphaFromPalette fills that plane from a per-index table. On writing,
 * chooseTarget picks the colour type, bit depth, palette and tRNS for a bitmap, and packRow then
 * gives each row in that form: either the scanline itself or a row packed into the caller's buffer
 * of targetRowBytes bytes.
 */
#include "io/codecs/PngRows.h"

#include <png.h>

#include <algorithm>
#include <cstring>

namespace ie::io::png_rows {

namespace {

// Reads a 16-bit value in native byte order through memcpy, so p needs no 2-byte alignment.
std::uint16_t load16(const std::uint8_t* p) {
    std::uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

void storeNative16(std::uint8_t* p, std::uint16_t v) {
    std::memcpy(p, &v, 2);
}

// Writes the most significant byte first, the order PNG samples use, so 0x1234 becomes 0x12, 0x34.
void storeBe16(std::uint8_t* p, std::uint16_t v) {
    p[0] = std::uint8_t(v >> 8);
    p[1] = std::uint8_t(v);
}

/// The engine's 16-to-8-bit reduction (rounded).
std::uint8_t narrow(std::uint16_t v) {
    // Adding 128 before dividing by 257 rounds to the nearest value: 65535 gives 255, 128 gives 0
    // and 129 gives 1.
    return std::uint8_t((v + 128) / 257);
}

// Each input pixel is c colour bytes followed by one alpha byte, so the input steps c + 1 bytes.
// The colour goes out packed at c bytes a pixel and the alpha at one byte a pixel.
void split8(const std::uint8_t* in, int w, int c, std::uint8_t* colour, std::uint8_t* alpha) {
    for (int x = 0; x < w; ++x, in += c + 1) {
        for (int i = 0; i < c; ++i)
            colour[x * c + i] = in[i];
        alpha[x] = in[c];
    }
}

// The c colour samples of a 16-bit pixel are copied unchanged as 2c native-order bytes. The alpha
// sample is narrowed to 8 bits, because the alpha plane holds one byte per pixel.
void split16(const std::uint8_t* in, int w, int c, std::uint8_t* colour, std::uint8_t* alpha) {
    for (int x = 0; x < w; ++x, in += 2 * (c + 1)) {
        std::memcpy(colour + 2 * x * c, in, std::size_t(2 * c));
        alpha[x] = narrow(load16(in + 2 * c));
    }
}

// The inverse of split8, used for writing: each output pixel gets its c colour bytes followed by
// its alpha byte.
void interleave8(
    const std::uint8_t* colour, const std::uint8_t* alpha, int w, int c, std::uint8_t* out) {
    for (int x = 0; x < w; ++x, out += c + 1) {
        for (int i = 0; i < c; ++i)
            out[i] = colour[x * c + i];
        out[c] = alpha[x];
    }
}

/// Native 16-bit samples to big-endian, with the 8-bit alpha widened after each pixel if given.
void pack16(
    const std::uint8_t* colour, const std::uint8_t* alpha, int w, int c, std::uint8_t* out) {
    for (int x = 0; x < w; ++x) {
        for (int i = 0; i < c; ++i, out += 2)
            storeBe16(out, load16(colour + 2 * (x * c + i)));
        // An 8-bit alpha a is widened to a * 257, so 255 becomes 65535 and 128 becomes 32896.
        if (alpha) {
            storeBe16(out, std::uint16_t(alpha[x] * 257));
            out += 2;
        }
    }
}

void expandBits(const std::uint8_t* bits, const std::uint8_t* alpha, int w, std::uint8_t* out) {
    for (int x = 0; x < w; ++x) {
        // Bit 7 of each byte is the leftmost pixel. A set bit becomes grey 255 and a clear bit 0,
        // and each is followed by that pixel's alpha.
        out[2 * x] = (bits[x >> 3] >> (7 - (x & 7)) & 1) ? 255 : 0;
        out[2 * x + 1] = alpha[x];
    }
}

void expandPalette(const std::uint8_t* idx, const std::uint8_t* alpha, int w,
    const std::vector<Rgb>& pal, std::uint8_t* out) {
    for (int x = 0; x < w; ++x, out += 4) {
        // An index past the end of the palette is written as a default Rgb instead of being read
        // out of range.
        const Rgb c = idx[x] < pal.size() ? pal[idx[x]] : Rgb {};
        out[0] = c.r;
        out[1] = c.g;
        out[2] = c.b;
        out[3] = alpha[x];
    }
}

// Finds the highest index used. The scan stops early once it reaches 255, since no index can be
// higher.
int maxIndex(const Bitmap& bmp) {
    int m = 0;
    for (int y = 0; y < bmp.height() && m < 255; ++y) {
        const std::uint8_t* row = bmp.scanline(y);
        m = std::max<int>(m, *std::max_element(row, row + bmp.width()));
    }
    return m;
}

/// The alpha of each index when every pixel of that index has the same one (a tRNS can say
/// it), else empty.
std::vector<std::uint8_t> alphaPerIndex(const Bitmap& bmp) {
    // Entries for indices that never appear stay at 255, which is opaque.
    std::vector<std::uint8_t> table(256, 255);
    std::vector<bool> seen(256, false);
    for (int y = 0; y < bmp.height(); ++y) {
        const std::uint8_t* idx = bmp.scanline(y);
        const std::uint8_t* a = bmp.alphaLine(y);
        for (int x = 0; x < bmp.width(); ++x) {
            if (!seen[idx[x]]) {
                seen[idx[x]] = true;
                table[idx[x]] = a[x];
            } else if (table[idx[x]] != a[x]) {
                return {};
            }
        }
    }
    return table;
}

void choosePaletteTarget(const Bitmap& bmp, Target& t) {
    t.palette = bmp.palette();
    // The palette is grown to cover every index used and cut to at most 256 entries. A 4-entry
    // palette whose indices go up to 9 becomes 10 entries; a 300-entry palette becomes 256.
    t.palette.resize(std::clamp<std::size_t>(t.palette.size(), maxIndex(bmp) + 1, 256));
    if (!bmp.hasAlphaPlane()) return;
    std::vector<std::uint8_t> alpha = alphaPerIndex(bmp);
    if (alpha.empty()) { // alpha varies within an index: only RGBA holds it
        t.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
        t.alphaFromPlane = t.expandPalette = true;
        return;
    }
    // At least one entry, so that an opaque alpha plane still comes back as one.
    std::size_t n = t.palette.size();
    // Trailing opaque entries are dropped from tRNS. With a 4-entry palette and alphas 0, 255,
    // 255, 255 the loop stops at n = 1, and tRNS holds just 0.
    while (n > 1 && alpha[n - 1] == 255)
        --n;
    alpha.resize(n);
    t.trns = std::move(alpha);
}

} // namespace

int Layout::fileBitsPerPixel() const {
    if (format == PixelFormat::Bw1) return 1;
    // Samples per pixel times bytes per sample times 8. With three colour channels, alpha and
    // 2-byte samples this is (3 + 1) * 2 * 8 = 64 bits.
    return (channelCount(format) + (alpha ? 1 : 0)) * bytesPerSample * 8;
}

std::size_t fileRowBytes(const Layout& l, int width) {
    // Rounded up to whole bytes: a 10-pixel 1-bit row needs (10 + 7) / 8 = 2 bytes.
    return (std::size_t(width) * l.fileBitsPerPixel() + 7) / 8;
}

void splitAlpha(const Layout& l, const std::uint8_t* in, Bitmap& bmp, int y) {
    // Without alpha, the file row already matches the scanline byte for byte.
    if (!l.alpha) {
        std::memcpy(bmp.mutableScanline(y), in, bmp.rowBytes());
        return;
    }
    const int c = channelCount(l.format);
    if (l.bytesPerSample == 2)
        split16(in, bmp.width(), c, bmp.mutableScanline(y), bmp.mutableAlphaLine(y));
    else
        split8(in, bmp.width(), c, bmp.mutableScanline(y), bmp.mutableAlphaLine(y));
}

void takeFileRow(const Layout& l, const std::uint8_t* in, Bitmap& bmp, int y,
    std::vector<std::uint8_t>& scratch) {
    if (l.bytesPerSample == 2) {
        // scratch is sized to the whole file row, so one buffer can serve every row of the image.
        scratch.resize(fileRowBytes(l, bmp.width()));
        // Swaps each big-endian sample pair into native order before the split.
        for (std::size_t i = 0; i + 1 < scratch.size(); i += 2)
            storeNative16(scratch.data() + i, std::uint16_t(in[i] << 8 | in[i + 1]));
        in = scratch.data();
    }
    splitAlpha(l, in, bmp, y);
}

void alphaFromPalette(const AlphaTable& table, Bitmap& bmp) {
    for (int y = 0; y < bmp.height(); ++y) {
        const std::uint8_t* idx = bmp.scanline(y);
        std::uint8_t* a = bmp.mutableAlphaLine(y);
        // Any 8-bit index is a valid position, because the table holds 256 entries.
        for (int x = 0; x < bmp.width(); ++x)
            a[x] = table[idx[x]];
    }
}

int Target::samplesPerPixel() const {
    switch (colorType) {
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB:
        return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        return 4;
    default:
        return 1;
    }
}

Target chooseTarget(const Bitmap& bmp) {
    Target t;
    const PixelFormat f = bmp.pixelFormat();
    // Taken from the alpha plane here. The palette case clears it, because paletted alpha goes
    // through tRNS or palette expansion instead.
    t.alphaFromPlane = bmp.hasAlphaPlane();
    const bool alpha = bmp.hasAlpha();
    switch (f) {
    case PixelFormat::Palette8:
        t.colorType = PNG_COLOR_TYPE_PALETTE;
        t.alphaFromPlane = false;
        choosePaletteTarget(bmp, t);
        break;
    case PixelFormat::Bw1:
        t.colorType = alpha ? PNG_COLOR_TYPE_GRAY_ALPHA : PNG_COLOR_TYPE_GRAY;
        // 1-bit grey can't carry an alpha sample, so black-and-white with alpha is written as
        // 8-bit grey plus alpha.
        t.bitDepth = alpha ? 8 : 1;
        break;
    case PixelFormat::Gray8:
    case PixelFormat::Gray16:
        t.colorType = alpha ? PNG_COLOR_TYPE_GRAY_ALPHA : PNG_COLOR_TYPE_GRAY;
        break;
    default: // Rgb24, Rgba32, Rgb48
        t.colorType = alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
        break;
    }
    // 16-bit formats override the default depth of 8, so their samples keep full precision.
    if (bitsPerSample(f) == 16) t.bitDepth = 16;
    return t;
}

std::size_t targetRowBytes(const Target& t, int width) {
    // For example, RGBA at 16 bits and width 3 takes 3 * 4 * 16 = 192 bits, which is 24 bytes.
    return (std::size_t(width) * t.samplesPerPixel() * t.bitDepth + 7) / 8;
}

const std::uint8_t* packRow(const Bitmap& bmp, int y, const Target& t, std::uint8_t* buffer) {
    const std::uint8_t* src = bmp.scanline(y);
    const std::uint8_t* alpha = t.alphaFromPlane ? bmp.alphaLine(y) : nullptr;
    const int w = bmp.width();
    switch (bmp.pixelFormat()) {
    case PixelFormat::Gray16:
    case PixelFormat::Rgb48:
        // 16-bit rows always go through the buffer, because the bitmap holds native order and PNG
        // needs big-endian.
        pack16(src, alpha, w, channelCount(bmp.pixelFormat()), buffer);
        return buffer;
    case PixelFormat::Bw1:
        if (!alpha) return src;
        expandBits(src, alpha, w, buffer);
        return buffer;
    case PixelFormat::Palette8:
        if (!t.expandPalette) return src;
        expandPalette(src, alpha, w, t.palette, buffer);
        return buffer;
    case PixelFormat::Rgba32:
        // The alpha is already interleaved in the scanline, so the row is used as it stands.
        return src;
    default: // Gray8, Rgb24
        if (!alpha) return src;
        interleave8(src, alpha, w, channelCount(bmp.pixelFormat()), buffer);
        return buffer;
    }
}

} // namespace ie::io::png_rows
