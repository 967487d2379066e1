/*
 * Decodes one TIFF directory (page) into a Bitmap. readTiffPage opens a handle, selects the
 * directory, and readLayout turns its tags into a Layout, checks what decoding would allocate
 * against the file's size, and picks a bitmap format that the samples can be copied into directly.
 * When no such format fits, decodeRgba decodes through libtiff's RGBA reader. Otherwise strips or
 * tile rows are grouped into Bands of whole image rows: readBands decodes each band into
 * interleaved rows, and convertRow turns each row into the bitmap's format. With four or more
 * bands and several threads, each worker opens its own handle on the same source and decodes a
 * range of bands. Resolution, metadata and the ICC profile are attached afterwards.
 */
#include "io/codecs/TiffRead.h"

#include "imaging/Error.h"
#include "imaging/Parallel.h"
#include "io/codecs/DecodeLimits.h"
#include "io/codecs/LabColor.h"
#include "io/codecs/TiffHandle.h"
#include "io/codecs/TiffSamples.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace ie::io {

namespace {

// How a directory's samples map onto a bitmap.
struct Layout {
    std::uint32_t width = 0, height = 0;
    // Samples per pixel and bits per sample as the tags give them; checkClaims rejects anything
    // outside 1 to 64 before they are used in sizes.
    int spp = 1, bps = 1;
    std::uint16_t photometric = PHOTOMETRIC_MINISBLACK;
    // How many leading samples carry colour; an alpha sample must come at or after this index.
    int colorSamples = 1;
    int alphaIndex = -1; ///< sample holding alpha, -1 when none
    bool associated = false; ///< alpha premultiplied into the colour
    bool invert = false; ///< min-is-white grey
    bool jpegToRgb = false; ///< JPEG-compressed YCbCr that libjpeg turns into RGB
    bool lab = false; ///< CIE L*a*b* samples, turned into sRGB
    LabCoding labCoding = LabCoding::Signed;
    bool planar = false; ///< each sample in a plane of its own
    bool widen = false; ///< 9- to 15-bit or floating-point samples, made 16-bit
    // Set for IEEE floating-point samples; directFormat keeps only 32- and 64-bit ones.
    bool floats = false;
    PixelFormat format = PixelFormat::None; ///< None: decoded through libtiff's RGBA reader
    // Rounded up to whole bytes: 10 pixels of 3 samples at 12 bits are 360 bits, so 45 bytes.
    std::size_t rowBytes = 0; ///< one decoded row, all samples interleaved

    // Separate planes give one plane per sample, so strip and tile loops run spp times; contiguous
    // data is one plane.
    int planes() const { return planar ? spp : 1; }
    /// Bytes of one row of one plane, as libtiff decodes it.
    std::size_t planeRowBytes() const {
        // A separate plane holds one sample a pixel, a contiguous one all of them: 10 pixels of 3
        // 8-bit samples give 10 bytes a plane when separate, 30 when contiguous.
        return (std::size_t(width) * std::size_t(spp / planes()) * std::size_t(bps) + 7) / 8;
    }
    // Widened samples count as 16-bit because widenSamples turns them into 16-bit values.
    bool sixteenBit() const { return bps == 16 || widen; }
};

// TIFFGetFieldDefaulted supplies libtiff's own default for an absent tag; `fallback` is returned
// only when libtiff has neither a value nor a default.
std::uint16_t field16(TIFF* tif, ttag_t tag, std::uint16_t fallback) {
    std::uint16_t v = fallback;
    if (!TIFFGetFieldDefaulted(tif, tag, &v)) return fallback;
    return v;
}

// ExtraSamples describes the last `count` samples, so extra i sits at spp - count + i: with 4
// samples and 1 extra, alpha is sample 3. Only the first extra marked as alpha is taken.
void findAlpha(TIFF* tif, Layout& l) {
    std::uint16_t count = 0;
    std::uint16_t* types = nullptr;
    if (TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &count, &types) && types) {
        for (int i = 0; i < count; ++i) {
            if (types[i] != EXTRASAMPLE_ASSOCALPHA && types[i] != EXTRASAMPLE_UNASSALPHA) continue;
            const int index = l.spp - count + i;
            // An index inside the colour samples means the tag lists more extras than there is
            // room for; then no alpha is used.
            if (index < l.colorSamples) return;
            l.alphaIndex = index;
            l.associated = types[i] == EXTRASAMPLE_ASSOCALPHA;
            return;
        }
    } else if (l.photometric == PHOTOMETRIC_RGB && l.spp == 4) {
        // What libtiff itself assumes for four RGB samples without the tag.
        l.alphaIndex = 3;
        l.associated = true;
    }
}

// The bitmap format this directory decodes to sample by sample, or None.
PixelFormat directFormat(TIFF* tif, Layout& l) {
    const std::uint16_t planar = field16(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    const std::uint16_t sampleFormat = field16(tif, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_UINT);
    l.floats = sampleFormat == SAMPLEFORMAT_IEEEFP;
    // Floating point needs 32 or 64 bits; integers must be unsigned or of unspecified format, so
    // signed samples take the RGBA path.
    if (l.floats ? l.bps != 32 && l.bps != 64
                 : sampleFormat != SAMPLEFORMAT_UINT && sampleFormat != SAMPLEFORMAT_VOID)
        return PixelFormat::None;
    // Separate planes only matter with more than one sample a pixel.
    l.planar = l.spp > 1 && planar == PLANARCONFIG_SEPARATE;
    // interleavePlane moves whole bytes, so separate planes need byte-sized samples.
    if (l.planar && l.bps % 8 != 0) return PixelFormat::None;
    // For example 12-bit grey becomes Gray16 through widenSamples; 8- and 16-bit integers are
    // copied as they are.
    l.widen = l.floats || (l.bps > 8 && l.bps < 16);
    const bool eight = l.bps == 8 && !l.floats, sixteen = l.sixteenBit();
    switch (l.photometric) {
    case PHOTOMETRIC_MINISWHITE:
    case PHOTOMETRIC_MINISBLACK:
        l.colorSamples = 1;
        l.invert = l.photometric == PHOTOMETRIC_MINISWHITE;
        findAlpha(tif, l);
        // A lone 1-bit sample stays packed as Bw1 even when min-is-white; convertRow flips the
        // bits.
        if (l.bps == 1 && l.spp == 1 && !l.floats) return PixelFormat::Bw1;
        return eight ? PixelFormat::Gray8 : sixteen ? PixelFormat::Gray16 : PixelFormat::None;
    case PHOTOMETRIC_PALETTE:
        l.colorSamples = 1;
        // Indices of 1, 2 or 4 bits are unpacked to one byte each by unpackIndices.
        if (l.spp != 1 || l.floats || (l.bps != 1 && l.bps != 2 && l.bps != 4 && l.bps != 8))
            return PixelFormat::None;
        return PixelFormat::Palette8;
    case PHOTOMETRIC_YCBCR:
        // libjpeg converts JPEG-compressed YCbCr to RGB for us; other YCbCr goes the RGBA way.
        if (field16(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE) != COMPRESSION_JPEG || !eight
            || l.planar || l.spp != 3)
            return PixelFormat::None;
        l.jpegToRgb = true;
        // Makes libtiff return RGB rows for this handle; openPageAgain repeats it on each worker's
        // handle, since the setting belongs to the handle.
        TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
        l.colorSamples = 3;
        return PixelFormat::Rgb24;
    case PHOTOMETRIC_RGB:
        l.colorSamples = 3;
        if (l.spp < 3) return PixelFormat::None;
        findAlpha(tif, l);
        return eight ? PixelFormat::Rgb24 : sixteen ? PixelFormat::Rgb48 : PixelFormat::None;
    case PHOTOMETRIC_CIELAB:
    case PHOTOMETRIC_ICCLAB:
        l.colorSamples = 3;
        if (l.spp < 3 || (!eight && !sixteen)) return PixelFormat::None;
        l.lab = true;
        // CIELab stores a* and b* as signed values, ICCLab with an offset; labToSrgb is told
        // which.
        l.labCoding = l.photometric == PHOTOMETRIC_CIELAB ? LabCoding::Signed : LabCoding::Offset;
        findAlpha(tif, l);
        return eight ? PixelFormat::Rgb24 : PixelFormat::Rgb48;
    case PHOTOMETRIC_SEPARATED:
        l.colorSamples = 4;
        // Only 8-bit CMYK ink sets decode directly; other separated data goes to the RGBA reader.
        if (field16(tif, TIFFTAG_INKSET, INKSET_CMYK) != INKSET_CMYK || l.spp < 4 || !eight)
            return PixelFormat::None;
        findAlpha(tif, l);
        return PixelFormat::Cmyk32;
    default:
        return PixelFormat::None;
    }
}

// The ratio checkDecodeClaim is given for each compression; schemes not listed get ratio::kAny.
std::uint64_t expansionOf(std::uint16_t compression) {
    switch (compression) {
    case COMPRESSION_NONE:
        return ratio::kStored;
    case COMPRESSION_PACKBITS:
        return ratio::kRunLength;
    case COMPRESSION_LZW:
        return ratio::kLzw;
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE:
        return ratio::kDeflate;
    default:
        return ratio::kAny;
    }
}

// What decoding this directory allocates, checked against the file's size before anything is.
void checkClaims(const TiffHandle& t, const Layout& l) {
    TIFF* tif = t.get();
    // Checked before any size is computed from these values, so the products below stay small.
    if (l.spp < 1 || l.spp > 64 || l.bps < 1 || l.bps > 64)
        t.fail("the TIFF sample layout is invalid (" + std::to_string(l.spp) + " samples of "
            + std::to_string(l.bps) + " bits)");
    const auto fileBytes = std::uint64_t(t.source()->size());
    const std::uint64_t ratio = expansionOf(field16(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE));
    // The decoded size of the whole page must be plausible for a file of this size and
    // compression.
    checkDecodeClaim(std::uint64_t(l.rowBytes) * l.height, fileBytes, ratio, "TIFF");
    // Either a bitmap of up to 16-bit RGBA or libtiff's RGBA raster plus an 8-bit bitmap.
    checkDecodeClaim(std::uint64_t(l.width) * l.height * 8, fileBytes, ratio::kAny, "TIFF");
    if (TIFFIsTiled(tif)) {
        std::uint32_t tw = 0, th = 0;
        TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tw);
        TIFFGetField(tif, TIFFTAG_TILELENGTH, &th);
        // readTiles allocates one full tile even where the image is smaller, so that is checked
        // too: 256x256 tiles of 3 8-bit samples are 196608 bytes.
        const std::uint64_t tileBytes = (std::uint64_t(tw) * l.spp * l.bps + 7) / 8 * th;
        checkDecodeClaim(tileBytes, fileBytes, ratio, "TIFF");
    }
}

Layout readLayout(const TiffHandle& t) {
    TIFF* tif = t.get();
    Layout l;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &l.width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &l.height);
    l.spp = field16(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    l.bps = field16(tif, TIFFTAG_BITSPERSAMPLE, 1);
    l.photometric = field16(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    Plane::checkSize(l.width, l.height);
    // Computed before checkClaims, which uses it; directFormat runs only after the claims pass.
    l.rowBytes = (std::size_t(l.width) * l.spp * l.bps + 7) / 8;
    checkClaims(t, l);
    l.format = directFormat(tif, l);
    // Guard against layouts where libtiff's idea of a row differs from ours.
    if (l.format != PixelFormat::None
        && std::uint64_t(TIFFScanlineSize64(tif)) != l.planeRowBytes())
        l.format = PixelFormat::None;
    return l;
}

// Strips, or rows of tiles: the units libtiff decodes, each a band of whole image rows.
struct Bands {
    bool tiled = false;
    // For tiles, the tile height clipped to the image height, so band buffers never exceed the
    // image.
    std::uint32_t rows = 1; ///< image rows per band
    std::uint32_t tileWidth = 0;
    // Bytes of one row of one tile in one plane.
    std::size_t tileRowBytes = 0;
    // Bands in each plane; separate planes repeat this count once per plane.
    int count = 0;
};

Bands stripBands(const TiffHandle& t, const Layout& l) {
    Bands b;
    b.rows = l.height;
    // With no RowsPerStrip tag the whole image is one strip.
    TIFFGetFieldDefaulted(t.get(), TIFFTAG_ROWSPERSTRIP, &b.rows);
    // The clamp avoids dividing by zero and caps an oversized value: 1000 rows at 64 rows a strip
    // give 16 bands.
    b.rows = std::clamp<std::uint32_t>(b.rows, 1, l.height);
    b.count = int((l.height + b.rows - 1) / b.rows);
    // Separate planes need `count` strips for every plane.
    if (TIFFNumberOfStrips(t.get()) < std::uint32_t(b.count) * std::uint32_t(l.planes()))
        t.fail("the TIFF file lacks image strips");
    return b;
}

Bands tileBands(const TiffHandle& t, const Layout& l) {
    Bands b;
    b.tiled = true;
    std::uint32_t tw = 0, th = 0;
    TIFFGetField(t.get(), TIFFTAG_TILEWIDTH, &tw);
    TIFFGetField(t.get(), TIFFTAG_TILELENGTH, &th);
    const int samples = l.spp / l.planes();
    // Tile rows are copied into bands byte by byte, so a tile row must end on a byte boundary.
    if (tw == 0 || th == 0 || tw > Plane::kMaxSide || th > Plane::kMaxSide
        || (std::size_t(tw) * samples * l.bps) % 8 != 0)
        t.fail("the TIFF tile size is invalid");
    b.tileWidth = tw;
    b.rows = std::min(th, l.height);
    b.tileRowBytes = std::size_t(tw) * samples * l.bps / 8;
    // The copy loops use their own tile row size; a layout libtiff measures differently is
    // refused.
    if (std::uint64_t(TIFFTileRowSize64(t.get())) != b.tileRowBytes)
        t.fail("the TIFF tile layout is not supported");
    // Bands are rows of tiles, so this is the number of tile rows down the image.
    b.count = int((l.height + th - 1) / th);
    return b;
}

using BandFn = std::function<void(int y0, int rows, const std::uint8_t* data)>;

// Puts `rows` rows of one plane (`planeRowBytes` each) in their place in interleaved rows.
void placePlane(const Layout& l, const std::uint8_t* src, int plane, std::size_t pixels,
    std::size_t srcStride, std::size_t dstStride, std::uint32_t rows, std::uint8_t* dst) {
    // Source rows are `srcStride` apart, destination rows `dstStride`; each call fills one sample
    // slot of every pixel.
    for (std::uint32_t r = 0; r < rows; ++r)
        interleavePlane(src + r * srcStride, plane, l.spp, l.bps / 8, pixels, dst + r * dstStride);
}

void readStrips(
    const TiffHandle& t, const Layout& l, const Bands& g, int b0, int b1, const BandFn& onBand) {
    // One band of interleaved rows, reused for every band; the plane buffer exists only for
    // separate planes.
    std::vector<std::uint8_t> buf(std::size_t(g.rows) * l.rowBytes);
    std::vector<std::uint8_t> plane(l.planar ? std::size_t(g.rows) * l.planeRowBytes() : 0);
    for (int s = b0; s < b1; ++s) {
        // The last band may be short: with 1000 rows at 64 a strip, band 15 starts at row 960 and
        // holds 40 rows.
        const int y0 = int(std::uint32_t(s) * g.rows);
        const int rows = int(std::min<std::uint32_t>(g.rows, l.height - y0));
        // The exact decoded size of this strip in one plane; any shorter read counts as damage.
        const auto want = tmsize_t(rows * l.planeRowBytes());
        for (int p = 0; p < l.planes(); ++p) {
            // Separate planes store every strip of plane 0 first, then those of plane 1, and so
            // on.
            const std::uint32_t strip = std::uint32_t(s + p * g.count);
            std::uint8_t* into = l.planar ? plane.data() : buf.data();
            if (TIFFReadEncodedStrip(t.get(), strip, into, want) != want)
                t.fail(
                    "the image data is damaged or truncated (strip " + std::to_string(strip) + ")");
            if (l.planar)
                placePlane(l, into, p, l.width, l.planeRowBytes(), l.rowBytes, std::uint32_t(rows),
                    buf.data());
        }
        // buf is overwritten by the next band, so onBand must use the rows before returning.
        onBand(y0, rows, buf.data());
    }
}

void readTiles(
    const TiffHandle& t, const Layout& l, const Bands& g, int b0, int b1, const BandFn& onBand) {
    // Tiles hold whole tile rows even where the image ends.
    std::uint32_t th = 0;
    TIFFGetField(t.get(), TIFFTAG_TILELENGTH, &th);
    // A tile buffer holds the full tile height even when the last tile row is clipped.
    std::vector<std::uint8_t> tile(g.tileRowBytes * th);
    std::vector<std::uint8_t> band(l.rowBytes * g.rows);
    const std::size_t pixelBits = std::size_t(l.spp) * std::size_t(l.bps);
    for (int b = b0; b < b1; ++b) {
        const std::uint32_t y0 = std::uint32_t(b) * th;
        // The last row of tiles is clipped to the image's height.
        const std::uint32_t rows = std::min(th, l.height - y0);
        for (std::uint32_t x0 = 0; x0 < l.width; x0 += g.tileWidth)
            for (int p = 0; p < l.planes(); ++p) {
                // TIFFReadTile reads the tile containing pixel (x0, y0) of plane p.
                if (TIFFReadTile(t.get(), tile.data(), x0, y0, 0, tsample_t(p)) < 0)
                    t.fail("the image data is damaged or truncated (tile at " + std::to_string(x0)
                        + ", " + std::to_string(y0) + ")");
                // Byte-exact because tile widths keep tile rows whole bytes.
                const std::size_t offset = std::size_t(x0) * pixelBits / 8;
                // The last tile column is clipped: 1000 pixels wide with 256-pixel tiles leaves
                // 232 pixels at x0 768.
                const std::size_t pixels = std::min<std::size_t>(g.tileWidth, l.width - x0);
                if (l.planar) {
                    placePlane(l, tile.data(), p, pixels, g.tileRowBytes, l.rowBytes, rows,
                        band.data() + offset);
                    continue;
                }
                const std::size_t bytes = std::min(g.tileRowBytes, l.rowBytes - offset);
                for (std::uint32_t r = 0; r < rows; ++r)
                    std::memcpy(band.data() + r * l.rowBytes + offset,
                        tile.data() + r * g.tileRowBytes, bytes);
            }
        onBand(int(y0), int(rows), band.data());
    }
}

void readBands(
    const TiffHandle& t, const Layout& l, const Bands& g, int b0, int b1, const BandFn& onBand) {
    if (g.tiled)
        readTiles(t, l, g, b0, b1, onBand);
    else
        readStrips(t, l, g, b0, b1, onBand);
}

// 16-bit alpha is scaled to 8 bits with rounding: 65535 gives 255, 32768 gives 128.
template <typename T> std::uint8_t alpha8(unsigned v) {
    if constexpr (sizeof(T) == 1)
        return std::uint8_t(v);
    else
        return std::uint8_t((v + 128) / 257);
}

// Picks the colour samples (and alpha) out of interleaved samples, undoing inversion and
// premultiplication.
template <typename T>
void splitRow(
    const Layout& l, const std::uint8_t* srcBytes, std::uint8_t* dstBytes, std::uint8_t* alpha) {
    constexpr std::uint64_t maxV = std::numeric_limits<T>::max();
    const auto* src = reinterpret_cast<const T*>(srcBytes);
    auto* dst = reinterpret_cast<T*>(dstBytes);
    const int spp = l.spp, cs = l.colorSamples;
    for (std::uint32_t x = 0; x < l.width; ++x) {
        const T* p = src + std::size_t(x) * spp;
        T* q = dst + std::size_t(x) * cs;
        // Without alpha the pixel counts as opaque, so nothing is un-premultiplied.
        const std::uint64_t a = l.alphaIndex >= 0 ? p[l.alphaIndex] : maxV;
        for (int c = 0; c < cs; ++c) {
            std::uint64_t v = l.invert ? maxV - p[c] : p[c];
            // Un-premultiplies with rounding and clamps: 8-bit colour 64 at alpha 128 becomes 128;
            // alpha 0 gives black.
            if (l.associated && a < maxV) v = a == 0 ? 0 : std::min(maxV, (v * maxV + a / 2) / a);
            q[c] = T(v);
        }
        // The alpha plane is 8-bit whatever the sample width.
        if (alpha) alpha[x] = alpha8<T>(unsigned(a));
    }
}

void unpackIndices(const std::uint8_t* src, int bps, std::uint32_t width, std::uint8_t* dst) {
    // Indices are packed most significant bits first: at 2 bits, pixel 1 of a byte is shifted
    // right by 4.
    const int perByte = 8 / bps, mask = (1 << bps) - 1;
    for (std::uint32_t x = 0; x < width; ++x)
        dst[x] = std::uint8_t((src[x / perByte] >> (8 - bps * (int(x % perByte) + 1))) & mask);
}

void convertRow(const Layout& l, const std::uint8_t* src, Bitmap& bmp, int y) {
    std::uint8_t* dst = bmp.mutableScanline(y);
    std::uint8_t* alpha = bmp.hasAlphaPlane() ? bmp.mutableAlphaLine(y) : nullptr;
    // Samples already laid out exactly as the bitmap stores them, so a row can be copied as it is.
    const bool plain
        = l.spp == l.colorSamples && !l.invert && l.alphaIndex < 0 && !l.lab && !l.widen;
    if (l.widen) {
        // One scratch buffer per thread, since convertRow runs on several workers at once.
        thread_local std::vector<std::uint16_t> wide;
        wide.resize(std::size_t(l.width) * std::size_t(l.spp));
        widenSamples(src, wide.size(), l.bps, l.floats, wide.data());
        splitRow<std::uint16_t>(l, reinterpret_cast<const std::uint8_t*>(wide.data()), dst, alpha);
    } else if (l.format == PixelFormat::Palette8 && l.bps < 8) {
        unpackIndices(src, l.bps, l.width, dst);
    } else if (plain || l.format == PixelFormat::Bw1) {
        std::memcpy(dst, src, bmp.rowBytes());
        if (l.invert)
            for (std::size_t i = 0; i < bmp.rowBytes(); ++i)
                dst[i] = std::uint8_t(~dst[i]);
    } else if (l.bps == 16) {
        splitRow<std::uint16_t>(l, src, dst, alpha);
    } else {
        splitRow<std::uint8_t>(l, src, dst, alpha);
    }
    // Lab values are converted after the colour samples are picked out, three per pixel, in place.
    if (!l.lab) return;
    if (l.sixteenBit())
        labToSrgb(reinterpret_cast<std::uint16_t*>(dst), int(l.width), 3, l.labCoding);
    else
        labToSrgb(dst, int(l.width), 3, l.labCoding);
}

std::vector<Rgb> readColormap(const TiffHandle& t, int bps) {
    std::uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
    if (!TIFFGetField(t.get(), TIFFTAG_COLORMAP, &r, &g, &b) || !r || !g || !b)
        t.fail("the paletted TIFF has no colour map");
    // libtiff's colour map has 2^bps entries per channel.
    const int n = 1 << bps;
    // Some writers store 8-bit values in the 16-bit map.
    bool eightBit = true;
    for (int i = 0; i < n; ++i)
        if (r[i] > 255 || g[i] > 255 || b[i] > 255) eightBit = false;
    // 16-bit entries are rounded to 8 bits (65535 gives 255); a map already in 8-bit values is
    // kept as it is.
    auto scale = [eightBit](std::uint16_t v) {
        return std::uint8_t(eightBit ? v : (unsigned(v) + 128) / 257);
    };
    std::vector<Rgb> pal(n);
    for (int i = 0; i < n; ++i)
        pal[i] = { scale(r[i]), scale(g[i]), scale(b[i]) };
    return pal;
}

// Another handle on the same page, for a worker thread.
void openPageAgain(TiffHandle& own, int pageIndex, const Layout& l) {
    // A fresh handle starts at the first directory, so the page is selected again, and the JPEG
    // colour mode is set again as directFormat did.
    if (!TIFFSetDirectory(own.get(), tdir_t(pageIndex)))
        own.fail("the TIFF page could not be read");
    if (l.jpegToRgb) TIFFSetField(own.get(), TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
}

Bitmap decodeDirect(const TiffHandle& t, int pageIndex, const Layout& l) {
    Bitmap bmp(int(l.width), int(l.height), l.format);
    // The alpha plane is added only when findAlpha located an alpha sample.
    if (l.alphaIndex >= 0) bmp.addAlphaPlane();
    if (l.format == PixelFormat::Palette8) bmp.setPalette(readColormap(t, l.bps));
    const Bands bands = TIFFIsTiled(t.get()) ? tileBands(t, l) : stripBands(t, l);
    auto convertBand = [&](int y0, int rows, const std::uint8_t* data) {
        for (int r = 0; r < rows; ++r)
            convertRow(l, data + std::size_t(r) * l.rowBytes, bmp, y0 + r);
    };
    // With few bands or one thread, one handle decodes band by band while each band's rows are
    // converted in parallel.
    if (bands.count < 4 || threadCount() < 2) {
        readBands(t, l, bands, 0, bands.count, [&](int y0, int rows, const std::uint8_t* data) {
            parallelFor(0, rows, [&](int r0, int r1) {
                convertBand(y0 + r0, r1 - r0, data + std::size_t(r0) * l.rowBytes);
            });
        });
        return bmp;
    }
    // Decompression is the heavy part: each worker decodes its bands through its own handle.
    parallelFor(
        0, bands.count,
        [&](int b0, int b1) {
            // Workers never share t's TIFF*; each opens its own handle on the source and writes
            // disjoint rows of bmp.
            TiffHandle own(*t.source());
            openPageAgain(own, pageIndex, l);
            readBands(own, l, bands, b0, b1, convertBand);
        },
        1);
    return bmp;
}

// Everything else (old JPEG, YCbCr, Lab, 2- and 4-bit grey, separate planes...) through
// libtiff's RGBA reader, which gives premultiplied 8-bit samples.
Bitmap decodeRgba(const TiffHandle& t, const Layout& l) {
    TIFF* tif = t.get();
    char message[1024] = {};
    // TIFFRGBAImageOK fills `message` with libtiff's reason when it refuses.
    if (!TIFFRGBAImageOK(tif, message))
        throw Error(std::string("this kind of TIFF image is not supported (") + message + ")");
    // checkClaims has already bounded width times height for this raster.
    std::vector<std::uint32_t> raster(std::size_t(l.width) * l.height);
    // Asking for the stored orientation keeps rows as stored, like the direct path.
    const std::uint16_t orientation = field16(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    // The final 1 tells libtiff to stop at the first error instead of returning a partial image.
    if (!TIFFReadRGBAImageOriented(tif, l.width, l.height, raster.data(), orientation, 1))
        t.fail("the image data is damaged or truncated");
    // Fully opaque images get no alpha plane.
    const bool opaque = std::all_of(
        raster.begin(), raster.end(), [](std::uint32_t p) { return TIFFGetA(p) == 255; });
    Bitmap bmp(int(l.width), int(l.height), PixelFormat::Rgb24);
    if (!opaque) bmp.addAlphaPlane();
    parallelFor(0, int(l.height), [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const std::uint32_t* src = raster.data() + std::size_t(y) * l.width;
            std::uint8_t* dst = bmp.mutableScanline(y);
            std::uint8_t* alpha = opaque ? nullptr : bmp.mutableAlphaLine(y);
            for (std::uint32_t x = 0; x < l.width; ++x) {
                const std::uint32_t p = src[x];
                const unsigned a = TIFFGetA(p);
                const unsigned c[3] = { TIFFGetR(p), TIFFGetG(p), TIFFGetB(p) };
                // Undoes the premultiplication as splitRow does: colour 64 at alpha 128 becomes
                // 128.
                for (int k = 0; k < 3; ++k)
                    dst[x * 3 + k] = std::uint8_t(a == 255 ? c[k]
                            : a == 0                       ? 0
                                     : std::min(255u, (c[k] * 255 + a / 2) / a));
                if (alpha) alpha[x] = std::uint8_t(a);
            }
        }
    });
    return bmp;
}

void readResolution(TIFF* tif, Bitmap& bmp) {
    float xres = 0, yres = 0;
    if (!TIFFGetField(tif, TIFFTAG_XRESOLUTION, &xres)
        || !TIFFGetField(tif, TIFFTAG_YRESOLUTION, &yres))
        return;
    const std::uint16_t unit = field16(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    // Centimetres become inches by 2.54, so 118.11 pixels a centimetre give about 300 dpi; a unit
    // of none gives no dpi.
    const double factor = unit == RESUNIT_CENTIMETER ? 2.54 : unit == RESUNIT_INCH ? 1.0 : 0.0;
    if (factor > 0 && std::isfinite(xres) && std::isfinite(yres) && xres > 0 && yres > 0)
        bmp.setDpi(xres * factor, yres * factor);
}

std::vector<std::uint8_t> readIcc(TIFF* tif) {
    std::uint32_t size = 0;
    void* data = nullptr;
    // The returned bytes belong to the handle, so they are copied before it closes.
    if (!TIFFGetField(tif, TIFFTAG_ICCPROFILE, &size, &data) || !data) return {};
    const auto* p = static_cast<const std::uint8_t*>(data);
    return { p, p + size };
}

std::string pagesWording(int n) {
    return std::to_string(n) + (n == 1 ? " page" : " pages");
}

} // namespace

int tiffPageCount(const ByteSource& source) {
    TiffHandle t(source);
    return int(TIFFNumberOfDirectories(t.get()));
}

DecodedImage readTiffPage(const ByteSource& source, int pageIndex) {
    TiffHandle t(source);
    TIFF* tif = t.get();
    // A negative index skips TIFFSetDirectory and goes straight to the page-count message.
    if (pageIndex < 0 || !TIFFSetDirectory(tif, tdir_t(pageIndex))) {
        const int pages = int(TIFFNumberOfDirectories(tif));
        // An index beyond the page count gets a message with 1-based page numbers; a directory
        // that exists but fails to load gets libtiff's error instead.
        if (pageIndex < 0 || pageIndex >= pages)
            throw Error("Page " + std::to_string(pageIndex + 1) + " does not exist in "
                + source.name() + " (it has " + pagesWording(pages) + ")");
        t.fail("page " + std::to_string(pageIndex + 1) + " could not be read");
    }
    const Layout layout = readLayout(t);
    DecodedImage out;
    out.orientation = field16(tif, TIFFTAG_ORIENTATION, 0);
    out.bitmap = layout.format != PixelFormat::None ? decodeDirect(t, pageIndex, layout)
                                                    : decodeRgba(t, layout);
    readResolution(tif, out.bitmap);
    // The EXIF of the file describes its first page.
    if (pageIndex == 0) out.metadata = readMetadata(source);
    // The metadata's profile wins; the directory's own ICC tag is used only when it gave none, as
    // on every page after the first.
    if (out.metadata.iccProfile.empty()) out.metadata.iccProfile = readIcc(tif);
    return out;
}

} // namespace ie::io
