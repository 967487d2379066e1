/*
 * Reads and writes the flat form of PSD and PSB files. Reading goes section by section through one
 * ByteReader: file header, colour mode data (the palette), image resources (resolution, channel
 * names, palette size), and the layer section, of which only the layer count is kept. locateRows
 * then finds every channel row of the merged image, raw or PackBits, and decodeComposite decodes
 * the rows in parallel into an interleaved bitmap. Writing converts the bitmap to a form PSD
 * holds, builds the header sections in memory, and appends PackBits rows compressed in parallel.
 * In both directions channel c, row y sits at index c * height + y.
 */
#include "io/codecs/PsdFormat.h"

#include "imaging/Convert.h"
#include "imaging/Parallel.h"
#include "io/ImageIO.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ie::io::psd {

// A PackBits header byte plus one data byte decode to at most 128 bytes, so a row can expand to at
// most 64 times its compressed size.
constexpr std::uint64_t kMaxPackBitsRatio = 64;

// ---- PackBits

/// Decodes one row of `n` bytes; throws when the row's data doesn't make exactly that.
void unpackBits(ByteReader r, std::uint8_t* dst, std::size_t n) {
    // r is a copy, so reading from it leaves the caller's reader where it was. Any bytes after
    // those that produce the row's n bytes are left unread.
    std::size_t i = 0;
    while (i < n) {
        const int h = std::int8_t(r.u8());
        // A header of 0 to 127 means the next h + 1 bytes are literal.
        if (h >= 0) {
            const std::size_t k = std::size_t(h) + 1;
            if (k > n - i) r.damaged("a compressed row is too long");
            std::memcpy(dst + i, r.take(k), k);
            i += k;
        } else if (h != -128) {
            const std::size_t k = std::size_t(1 - h);
            if (k > n - i) r.damaged("a compressed row is too long");
            std::memset(dst + i, r.u8(), k);
            i += k;
        }
    }
}

// Runs of 2 to 128 equal bytes are written as 257 - run, which is the signed byte 1 - run, so a
// run of 3 gives 254. Other bytes form literal groups of up to 128, ending where a pair of equal
// bytes starts, with a header of count - 1. A B C C C becomes 1, A, B, 254, C.
void packBits(const std::uint8_t* p, int n, ByteWriter& out) {
    int i = 0;
    while (i < n) {
        int run = 1;
        while (i + run < n && run < 128 && p[i + run] == p[i])
            ++run;
        if (run >= 2) {
            out.u8(unsigned(257 - run));
            out.u8(p[i]);
            i += run;
            continue;
        }
        int j = i + 1;
        while (j < n && j - i < 128 && !(j + 1 < n && p[j] == p[j + 1]))
            ++j;
        out.u8(unsigned(j - i - 1));
        out.bytes(p + i, std::size_t(j - i));
        i = j;
    }
}

// ---- reading

static void readFileHeader(ByteReader& r, PsdHeader& h) {
    const std::uint8_t* sig = r.take(4);
    if (std::memcmp(sig, "8BPS", 4) != 0) throw Error("Not a PSD file");
    // Version 1 is PSD and version 2 is PSB.
    const int version = r.u16be();
    if (version != 1 && version != 2) r.damaged("unknown version " + std::to_string(version));
    h.psb = version == 2;
    // Six reserved bytes.
    r.skip(6);
    h.channels = r.u16be();
    // Height comes before width in the header.
    const std::uint32_t height = r.u32be(), width = r.u32be();
    h.depth = r.u16be();
    h.mode = r.u16be();
    if (h.channels < 1 || h.channels > 56) r.damaged(std::to_string(h.channels) + " channels");
    const std::uint32_t maxSide = h.psb ? kMaxPsbSide : kMaxPsdSide;
    if (width > maxSide || height > maxSide) r.damaged("image too large for the format");
    Plane::checkSize(width, height);
    h.width = int(width);
    h.height = int(height);
    // Lab and 32-bit files are refused as unsupported rather than reported as damaged.
    if (h.mode == kLabMode) throw Error("Lab colour PSD files are not supported");
    if (h.depth == 32) throw Error("32-bit PSD files are not supported");
    const bool known = h.mode == kBitmapMode || h.mode == kGreyMode || h.mode == kIndexedMode
        || h.mode == kRgbMode || h.mode == kCmykMode || h.mode == kMultichannelMode
        || h.mode == kDuotoneMode;
    if (!known) r.damaged("unknown colour mode " + std::to_string(h.mode));
    // Bitmap mode must be 1-bit, indexed mode 8-bit, and every other mode 8- or 16-bit.
    const bool depthOk = h.mode == kBitmapMode ? h.depth == 1
        : h.mode == kIndexedMode               ? h.depth == 8
                                               : h.depth == 8 || h.depth == 16;
    if (!depthOk) r.damaged(std::to_string(h.depth) + " bits per channel in this colour mode");
    if (h.channels < h.colorChannels()) r.damaged("too few channels for the colour mode");
}

static void readColorModeData(ByteReader& r, PsdHeader& h) {
    const std::uint32_t n = r.u32be();
    // The section is read through a sub-reader and skipped in r, so r reaches the next section no
    // matter how much the palette code reads.
    ByteReader data = r.sub(r.pos(), n);
    r.skip(n);
    if (h.mode != kIndexedMode) return;
    if (n < 768) r.damaged("indexed colour image without a colour table");
    // The table is planar (256 reds, 256 greens, then 256 blues), so entry i is p[i], p[256 + i],
    // p[512 + i].
    const std::uint8_t* p = data.take(768);
    h.palette.resize(256);
    for (int i = 0; i < 256; ++i)
        h.palette[std::size_t(i)] = { p[i], p[256 + i], p[512 + i] };
}

static void readResolution(ByteReader d, PsdHeader& h) {
    // The horizontal resolution, then 4 bytes of unit fields, then the vertical resolution.
    const std::uint32_t x = d.u32be();
    d.skip(4);
    const std::uint32_t y = d.u32be();
    // 16.16 fixed point, pixels per inch whatever unit is shown.
    if (x) h.dpiX = x / 65536.0;
    if (y) h.dpiY = y / 65536.0;
}

static void readImageResources(ByteReader& r, PsdHeader& h) {
    const std::uint32_t n = r.u32be();
    ByteReader s = r.sub(r.pos(), n);
    r.skip(n);
    // A block needs at least 12 bytes for its signature, id, name and size, so a shorter tail is
    // ignored.
    while (s.remaining() >= 12) {
        s.skip(4); // signature
        const std::uint16_t id = s.u16be();
        const int nameLength = s.u8();
        s.skip(std::uint64_t(((nameLength + 2) & ~1) - 1)); // padded to even with its length byte
        const std::uint32_t size = s.u32be();
        ByteReader d = s.sub(s.pos(), size);
        // Block data is padded to an even length, while d covers only the unpadded data.
        s.skip(size + (size & 1));
        if (id == kResolutionInfo && size >= 16) {
            readResolution(d, h);
        } else if (id == kAlphaNames || id == kUnicodeAlphaNames) {
            h.namedChannels = true;
        } else if (id == kIndexedColorCount && size >= 2 && !h.palette.empty()) {
            const int count = d.u16be();
            if (count >= 1 && count <= 256) h.palette.resize(std::size_t(count));
        }
    }
}

void readLayerAndMaskSection(ByteReader& r, PsdHeader& h) {
    // PSB uses 8-byte lengths here and PSD 4-byte ones.
    const std::uint64_t n = h.psb ? r.u64be() : r.u32be();
    ByteReader s = r.sub(r.pos(), n);
    r.skip(n);
    // A section too short to hold the layer info length and the count is treated as having no
    // layers.
    if (s.remaining() < (h.psb ? 10u : 6u)) return;
    const std::uint64_t layerInfo = h.psb ? s.u64be() : s.u32be();
    // Layer info of 2 or more bytes begins with the layer count as a signed 16-bit value.
    if (layerInfo >= 2) h.layerCount = s.i16be();
}

/// Where each channel row of the image data section is.
struct ChannelRows {
    int compression = kRaw;
    std::vector<std::uint64_t> offsets; ///< channel-major: channel c, row y at c * height + y
    std::vector<std::uint32_t> sizes;
};

static ChannelRows locateRows(ByteReader& r, const PsdHeader& h, int usedChannels) {
    ChannelRows rows;
    rows.compression = r.u16be();
    // count covers every channel in the file, not just the ones decoded, because the rows of all
    // channels are stored one after another.
    const std::uint64_t count = std::uint64_t(h.channels) * h.height;
    const std::uint64_t rowBytes = h.rowBytes();
    if (rows.compression == kRaw) {
        // Raw rows must all fit in the remaining bytes.
        if (count * rowBytes > r.remaining()) r.truncated();
        rows.offsets.resize(count);
        rows.sizes.assign(count, std::uint32_t(rowBytes));
        for (std::uint64_t i = 0; i < count; ++i)
            rows.offsets[i] = r.pos() + i * rowBytes;
        return rows;
    }
    if (rows.compression != kPackBits)
        throw Error("PSD files with ZIP-compressed image data are not supported");
    // The size table has one entry per row of every channel, 2 bytes each in PSD and 4 in PSB, and
    // the rows follow in the same order.
    const int sizeBytes = h.psb ? 4 : 2;
    if (count * sizeBytes > r.remaining()) r.truncated();
    rows.sizes.resize(count);
    for (auto& s : rows.sizes)
        s = h.psb ? r.u32be() : r.u16be();
    rows.offsets.resize(count);
    std::uint64_t at = r.pos(), used = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        rows.offsets[i] = at;
        at += rows.sizes[i];
        // Only rows of channels that will be decoded count towards the compressed bytes used.
        if (i < std::uint64_t(usedChannels) * h.height) used += rows.sizes[i];
    }
    if (at > r.size()) r.truncated();
    // Checked before the image is allocated: a lying header can't make a giant one.
    if (rowBytes * usedChannels * h.height > used * kMaxPackBitsRatio) r.truncated();
    return rows;
}

static PixelFormat formatOf(const PsdHeader& h) {
    switch (h.mode) {
    case kBitmapMode:
        return PixelFormat::Bw1;
    case kIndexedMode:
        // Indexed images take the format that indexedTarget chose in readHeaderSections.
        return h.indexed.format;
    case kRgbMode:
        return h.depth == 16 ? PixelFormat::Rgb48 : PixelFormat::Rgb24;
    case kCmykMode:
        return PixelFormat::Cmyk32;
    default:
        // Grey, duotone and multichannel images become grey.
        return h.depth == 16 ? PixelFormat::Gray16 : PixelFormat::Gray8;
    }
}

/// Puts one decoded channel row (file order: big-endian, inverted ink) into the bitmap.
static void storeChannel(const PsdHeader& h, const std::uint8_t* src, int c, Bitmap& bmp, int y) {
    const int w = h.width;
    // The channel right after the colour channels is alpha; 16-bit alpha is narrowed with
    // rounding, (v + 128) / 257.
    const bool alpha = c == h.colorChannels();
    if (alpha) {
        std::uint8_t* a = bmp.mutableAlphaLine(y);
        for (int x = 0; x < w; ++x)
            a[x] = h.depth == 16 ? std::uint8_t(((src[2 * x] << 8 | src[2 * x + 1]) + 128) / 257)
                                 : src[x];
        return;
    }
    std::uint8_t* dst = bmp.mutableScanline(y);
    const int n = h.colorChannels();
    if (h.mode == kBitmapMode) { // 1 is black
        // A set bit is black in PSD bitmap mode and white in the bitmap, so the bytes are
        // inverted.
        for (std::size_t i = 0; i < bmp.rowBytes(); ++i)
            dst[i] = std::uint8_t(~src[i]);
    } else if (h.mode == kIndexedMode) {
        storeIndexRow(src, w, h.indexed, dst);
    } else if (h.mode == kCmykMode) { // 0 is full ink
        for (int x = 0; x < w; ++x)
            dst[x * 4 + c] = h.depth == 16
                ? std::uint8_t((65535 - (src[2 * x] << 8 | src[2 * x + 1]) + 128) / 257)
                : std::uint8_t(255 - src[x]);
    } else if (h.depth == 16) {
        // Big-endian file samples become native 16-bit values at position x * n + c.
        auto* out = reinterpret_cast<std::uint16_t*>(dst);
        for (int x = 0; x < w; ++x)
            out[x * n + c] = std::uint16_t(src[2 * x] << 8 | src[2 * x + 1]);
    } else if (n == 1) {
        // A single 8-bit channel is copied as the scanline as it stands.
        std::memcpy(dst, src, std::size_t(w));
    } else {
        for (int x = 0; x < w; ++x)
            dst[x * n + c] = src[x];
    }
}

Bitmap decodeComposite(std::span<const std::uint8_t> data, ByteReader& r, const PsdHeader& h) {
    // Only the colour channels and, when present, alpha are decoded; any further channels are
    // located but skipped.
    const int used = h.colorChannels() + (h.alpha() ? 1 : 0);
    // locateRows runs before the bitmap is built, so its size checks happen before allocation.
    const ChannelRows rows = locateRows(r, h, used);
    Bitmap bmp(h.width, h.height, formatOf(h));
    if (h.mode == kIndexedMode && bmp.pixelFormat() == PixelFormat::Palette8)
        bmp.setPalette(h.palette);
    if (h.alpha()) bmp.addAlphaPlane();
    const std::size_t rowBytes = h.rowBytes();
    // Each worker has its own row buffer and writes only row y of the bitmap.
    parallelFor(0, h.height, [&](int y0, int y1) {
        std::vector<std::uint8_t> row(rowBytes);
        for (int y = y0; y < y1; ++y)
            for (int c = 0; c < used; ++c) {
                const std::size_t i = std::size_t(c) * h.height + y;
                const ByteReader part(data.subspan(rows.offsets[i], rows.sizes[i]), "PSD");
                if (rows.compression == kPackBits) {
                    unpackBits(part, row.data(), rowBytes);
                    storeChannel(h, row.data(), c, bmp, y);
                } else {
                    // Raw rows are read straight from the file data without copying.
                    storeChannel(h, data.data() + rows.offsets[i], c, bmp, y);
                }
            }
    });
    bmp.setDpi(h.dpiX, h.dpiY);
    return bmp;
}

// ---- writing

/// The bitmap in a form PSD holds, with its layout.
static Bitmap writable(const Bitmap& bitmap, PsdLayout& l) {
    const PixelFormat f = bitmap.pixelFormat();
    Bitmap src = bitmap;
    // Black-and-white and paletted bitmaps with alpha are converted to Gray8 or Rgb24, so that the
    // alpha can be written as a channel.
    if ((f == PixelFormat::Bw1 || f == PixelFormat::Palette8) && bitmap.hasAlpha())
        src = convertTo(bitmap, f == PixelFormat::Bw1 ? PixelFormat::Gray8 : PixelFormat::Rgb24);
    switch (src.pixelFormat()) {
    case PixelFormat::Bw1:
        l.mode = kBitmapMode;
        l.depth = 1;
        break;
    case PixelFormat::Palette8:
        l.mode = kIndexedMode;
        break;
    case PixelFormat::Gray8:
    case PixelFormat::Gray16:
        l.mode = kGreyMode;
        l.depth = bitsPerSample(src.pixelFormat());
        break;
    case PixelFormat::Cmyk32:
        l.mode = kCmykMode;
        break;
    case PixelFormat::Rgb24:
    case PixelFormat::Rgba32:
    case PixelFormat::Rgb48:
        l.depth = bitsPerSample(src.pixelFormat());
        break;
    default:
        // Formats not listed above are converted to Rgb24.
        src = convertTo(src, PixelFormat::Rgb24);
    }
    l.colorChannels = channelCount(src.pixelFormat());
    l.alpha = src.hasAlpha();
    return src;
}

/// Channel `c` of row `y` in file order (big-endian, 1-bit black, inverted ink).
static void channelRow(const Bitmap& src, const PsdLayout& l, int c, int y, std::uint8_t* dst) {
    const int w = src.width();
    const std::uint8_t* row = src.scanline(y);
    const bool rgba = src.pixelFormat() == PixelFormat::Rgba32;
    if (c == l.colorChannels) { // alpha
        const std::uint8_t* a = rgba ? nullptr : src.alphaLine(y);
        for (int x = 0; x < w; ++x) {
            // Alpha is the fourth byte of Rgba32, or else comes from the alpha plane.
            const std::uint8_t v = rgba ? row[4 * x + 3] : a[x];
            if (l.depth == 16) {
                *dst++ = v; // v * 257, big-endian
                *dst++ = v;
            } else {
                *dst++ = v;
            }
        }
        return;
    }
    if (l.mode == kBitmapMode) {
        for (std::size_t i = 0; i < src.rowBytes(); ++i)
            dst[i] = std::uint8_t(~row[i]);
        return;
    }
    // Rgba32 pixels are four bytes apart even when fewer colour channels are written.
    const int step = rgba ? 4 : l.colorChannels;
    if (l.depth == 16) {
        const auto* in = reinterpret_cast<const std::uint16_t*>(row);
        for (int x = 0; x < w; ++x) {
            // Native 16-bit samples are written most significant byte first.
            const std::uint16_t v = in[x * step + c];
            *dst++ = std::uint8_t(v >> 8);
            *dst++ = std::uint8_t(v);
        }
        return;
    }
    // PSD CMYK stores 0 as full ink, so 8-bit CMYK values are inverted.
    const bool ink = l.mode == kCmykMode;
    for (int x = 0; x < w; ++x)
        dst[x] = ink ? std::uint8_t(255 - row[x * step + c]) : row[x * step + c];
}

static void writeFileHeader(ByteWriter& out, const Bitmap& src, const PsdLayout& l) {
    out.text("8BPS");
    out.u16be(l.psb ? 2 : 1);
    out.fill(6, 0);
    out.u16be(unsigned(l.colorChannels + (l.alpha ? 1 : 0)));
    // Height comes before width, as readFileHeader expects.
    out.u32be(std::uint32_t(src.height()));
    out.u32be(std::uint32_t(src.width()));
    out.u16be(unsigned(l.depth));
    out.u16be(unsigned(l.mode));
}

static void writeColorModeData(ByteWriter& out, const Bitmap& src, const PsdLayout& l) {
    if (l.mode != kIndexedMode) {
        out.u32be(0);
        return;
    }
    std::vector<Rgb> pal = src.palette();
    // Padded to 256 entries, because the section always holds a 768-byte table.
    pal.resize(256);
    out.u32be(768);
    for (const Rgb& c : pal)
        out.u8(c.r);
    for (const Rgb& c : pal)
        out.u8(c.g);
    for (const Rgb& c : pal)
        out.u8(c.b);
}

static void writeResource(ByteWriter& out, std::uint16_t id, const ByteWriter& data) {
    out.text("8BIM");
    out.u16be(id);
    out.u16be(0); // empty name, padded to even
    out.u32be(std::uint32_t(data.size()));
    out.bytes(data.data().data(), data.size());
    // The data is padded to an even length, matching the skip in readImageResources.
    if (data.size() & 1) out.u8(0);
}

static void writeImageResources(
    ByteWriter& out, const Bitmap& src, const PsdLayout& l, const FormatParams& params) {
    ByteWriter blocks;
    ByteWriter res;
    auto fixed = [](double dpi) {
        // The DPI is clamped to 1..30000 and stored as 16.16 fixed point, so 72 becomes 4718592.
        return std::uint32_t(std::nearbyint(std::clamp(dpi, 1.0, 30000.0) * 65536));
    };
    // A positive resolution in params overrides the bitmap's own.
    res.u32be(fixed(params.dpiX > 0 ? params.dpiX : src.dpiX()));
    res.u16be(1); // shown as pixels per inch
    res.u16be(1); // widths in inches
    res.u32be(fixed(params.dpiY > 0 ? params.dpiY : src.dpiY()));
    res.u16be(1);
    res.u16be(1);
    writeResource(blocks, kResolutionInfo, res);
    if (l.mode == kIndexedMode) {
        ByteWriter count;
        // The real palette size, from 1 to 256, which readImageResources uses to trim the padded
        // table.
        count.u16be(unsigned(std::clamp<std::size_t>(src.palette().size(), 1, 256)));
        writeResource(blocks, kIndexedColorCount, count);
    }
    out.u32be(std::uint32_t(blocks.size()));
    out.bytes(blocks.data().data(), blocks.size());
}

static void writeLayerAndMaskSection(
    ByteWriter& out, const PsdLayout& l, const ByteWriter* layerInfo) {
    // With 100 bytes of layer info, a PSD section is 4 + 100 + 4 = 108 bytes long. Without layer
    // info, the section is only a zero length.
    const std::uint64_t infoBytes = layerInfo ? layerInfo->size() : 0;
    // The layer info, then an empty global mask record.
    const std::uint64_t total = infoBytes ? (l.psb ? 8 : 4) + infoBytes + 4 : 0;
    if (l.psb)
        out.u64be(total);
    else
        out.u32be(std::uint32_t(total));
    if (!infoBytes) return;
    if (l.psb)
        out.u64be(infoBytes);
    else
        out.u32be(std::uint32_t(infoBytes));
    out.bytes(layerInfo->data().data(), layerInfo->size());
    out.u32be(0);
}

/// The merged image, PackBits-compressed: the table of row sizes, then the rows, channel by
/// channel. Rows are compressed on every core.
static void writeImageData(ByteSink& sink, const Bitmap& src, const PsdLayout& l) {
    const int channels = l.colorChannels + (l.alpha ? 1 : 0);
    const int h = src.height();
    // 1-bit rows pack eight pixels into a byte; other rows take depth / 8 bytes per sample.
    const std::size_t rowBytes = l.depth == 1 ? (std::size_t(src.width()) + 7) / 8
                                              : std::size_t(src.width()) * (l.depth / 8);
    // One writer per channel row, indexed c * h + y as in the reader's offsets, so rows compressed
    // in any order still come out channel by channel.
    std::vector<ByteWriter> rows(std::size_t(channels) * h);
    parallelFor(0, h, [&](int y0, int y1) {
        std::vector<std::uint8_t> line(rowBytes);
        for (int y = y0; y < y1; ++y)
            for (int c = 0; c < channels; ++c) {
                channelRow(src, l, c, y, line.data());
                ByteWriter& out = rows[std::size_t(c) * h + y];
                out.data().reserve(rowBytes + rowBytes / 128 + 2); // the worst case
                packBits(line.data(), int(rowBytes), out);
            }
    });
    ByteWriter table;
    table.u16be(kPackBits);
    // The size table follows the compression marker, with 2 bytes per row in PSD and 4 in PSB.
    for (const ByteWriter& row : rows)
        if (l.psb)
            table.u32be(std::uint32_t(row.size()));
        else
            table.u16be(unsigned(row.size()));
    sink.write(table);
    for (const ByteWriter& row : rows)
        sink.write(row);
}

void readHeaderSections(ByteReader& r, PsdHeader& h) {
    readFileHeader(r, h);
    // The colour mode data has to be read before the image resources, because the palette-size
    // resource only trims a palette that is already there.
    readColorModeData(r, h);
    readImageResources(r, h);
    // Runs after the image resources, so the palette has already been trimmed to its colour count.
    if (h.mode == kIndexedMode) h.indexed = indexedTarget(h.palette);
}

void writePsd(
    ByteSink& out, const Bitmap& bitmap, const FormatParams& params, const ByteWriter* layerInfo) {
    PsdLayout layout;
    // The .psb extension selects the large format and its larger side limit.
    layout.psb = extensionOf(out.name()) == ".psb";
    const int maxSide = layout.psb ? kMaxPsbSide : kMaxPsdSide;
    if (bitmap.width() > maxSide || bitmap.height() > maxSide)
        throw Error(layout.psb ? "PSB images can be at most 300000 pixels a side"
                               : "PSD images can be at most 30000 pixels a side (PSB files "
                                 "can be larger)");
    const Bitmap src = writable(bitmap, layout);
    ByteWriter head;
    writeFileHeader(head, src, layout);
    writeColorModeData(head, src, layout);
    writeImageResources(head, src, layout, params);
    writeLayerAndMaskSection(head, layout, layerInfo);
    // The header sections are built in memory and written in one piece before the image data.
    out.write(head);
    writeImageData(out, src, layout);
}

} // namespace ie::io::psd
