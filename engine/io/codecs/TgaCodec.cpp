/*
 * Reads and writes TGA images: colour-mapped, true-colour and grey, raw or run-length encoded.
 * Reading takes the whole file into memory, parses the header and colour map, then hands each file
 * row to RowConverter, which puts it at its bitmap row after any mirroring. Raw rows are converted
 * in parallel, while RLE rows go one by one through RlePixels because packets run across rows. The
 * footer's extension area decides whether alpha is kept, dropped or unpremultiplied. Writing picks
 * a layout from the pixel format, writes the header and palette, then bottom-up rows (raw or
 * RLE-packed), an extension area stating the alpha, and the footer.
 */
#include "imaging/Convert.h"
#include "imaging/Parallel.h"
#include "io/ImageIO.h"
#include "io/codecs/ByteReader.h"
#include "io/codecs/ByteWriter.h"
#include "io/codecs/Codecs.h"
#include "io/codecs/RowCodecs.h"
#include "io/codecs/SourceBytes.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace ie::io {

namespace {

enum TgaKind { kColorMapped = 1, kTrueColor = 2, kGrey = 3 };
constexpr int kRleFlag = 8;
// The footer is the extension offset, a second 4-byte offset (written as 0), and the 18-byte
// signature with its terminating zero: 4 + 4 + 18 = 26.
constexpr std::size_t kFooterBytes = 26, kExtensionBytes = 495;
constexpr char kFooterSignature[] = "TRUEVISION-XFILE.";

/// The extension area's statement about the alpha channel.
enum class AlphaUse { Unknown, None, Straight, Premultiplied };
// Descriptor bits: without kTopToBottom the first file row is the image's bottom row; with
// kRightToLeft each file row runs right to left.
constexpr std::uint8_t kTopToBottom = 0x20, kRightToLeft = 0x10;

struct TgaHeader {
    int idLength = 0, mapType = 0, type = 0;
    int mapFirst = 0, mapLength = 0, mapBits = 0;
    int width = 0, height = 0, depth = 0, descriptor = 0;
    // Type 10, for instance, splits into kind 10 & 7 = 2 (true colour) and the RLE flag 8.
    int kind() const { return type & 7; }
    bool rle() const { return (type & kRleFlag) != 0; }
    // Bytes per pixel rounded up: 15 bits take (15 + 7) / 8 = 2 bytes.
    int pixelBytes() const { return (depth + 7) / 8; }
    // The descriptor's low four bits; a 16-bit true-colour pixel carries alpha only when this is
    // nonzero.
    int alphaBits() const { return descriptor & 15; }
};

TgaHeader readHeader(ByteReader& r) {
    TgaHeader h;
    h.idLength = r.u8();
    h.mapType = r.u8();
    h.type = r.u8();
    h.mapFirst = r.u16le();
    h.mapLength = r.u16le();
    h.mapBits = r.u8();
    r.skip(4); // origin on screen
    h.width = r.u16le();
    h.height = r.u16le();
    h.depth = r.u8();
    h.descriptor = r.u8();
    const int k = h.kind();
    // Rejects type bits other than the kind and the RLE flag, kinds outside 1 to 3, and colour-map
    // types above 1; type 9, colour-mapped RLE, passes.
    if ((h.type & ~(kRleFlag | 7)) != 0 || k < kColorMapped || k > kGrey || h.mapType > 1)
        r.damaged("image type " + std::to_string(h.type) + " is not supported");
    // Colour-mapped pixels are 8-bit indices, grey is 8 bits or grey plus alpha in 16, and true
    // colour is 15, 16, 24 or 32 bits; store() handles exactly these combinations.
    const bool depthOk = k == kColorMapped ? h.depth == 8
        : k == kGrey                       ? h.depth == 8 || h.depth == 16
                     : h.depth == 15 || h.depth == 16 || h.depth == 24 || h.depth == 32;
    if (!depthOk) r.damaged(std::to_string(h.depth) + " bits per pixel with this image type");
    if (k == kColorMapped && h.mapType != 1) r.damaged("colour-mapped image without colour map");
    Plane::checkSize(h.width, h.height);
    return h;
}

/// What a TGA 2.0 extension area says of the alpha channel (Unknown in older files).
AlphaUse alphaUse(std::span<const std::uint8_t> data) {
    // The signature is compared together with its terminating zero, which is the footer's last 18
    // bytes.
    const std::size_t n = data.size();
    if (n < 18 + kFooterBytes
        || std::memcmp(&data[n - 18], kFooterSignature, sizeof kFooterSignature) != 0)
        return AlphaUse::Unknown;
    const std::uint8_t* f = &data[n - kFooterBytes];
    // Little-endian offset of the extension area from the file's start; 0 means the file has none.
    const std::uint32_t ext = f[0] | f[1] << 8 | f[2] << 16 | std::uint32_t(f[3]) << 24;
    // The area must fit wholly before the footer and begin with its own size, 495, before its last
    // byte is trusted.
    if (ext == 0 || n < kFooterBytes + kExtensionBytes || ext > n - kFooterBytes - kExtensionBytes
        || (data[ext] | data[ext + 1] << 8) != int(kExtensionBytes))
        return AlphaUse::Unknown;
    // The extension area's last byte states the alpha: 3 straight, 4 premultiplied.
    switch (data[ext + kExtensionBytes - 1]) {
    case 3:
        return AlphaUse::Straight;
    case 4:
        return AlphaUse::Premultiplied;
    default: // no alpha, or undefined data to be ignored
        return AlphaUse::None;
    }
}

Rgb colorFrom16(unsigned v) {
    // Five bits per channel: red in bits 10 to 14, green in 5 to 9, blue in 0 to 4; bit 15 is left
    // to the caller.
    return { scaleTo8(v >> 10 & 31, 5), scaleTo8(v >> 5 & 31, 5), scaleTo8(v & 31, 5) };
}

std::vector<Rgb> readColorMap(ByteReader& r, const TgaHeader& h) {
    if (h.mapType != 1) return {};
    const int bits = h.mapBits;
    if (bits != 15 && bits != 16 && bits != 24 && bits != 32)
        r.damaged("colour map entries of " + std::to_string(bits) + " bits");
    const int bytes = (bits + 7) / 8;
    // The entries are consumed even when unused, so that the reader lands on the pixel data.
    const std::uint8_t* p = r.take(std::uint64_t(h.mapLength) * bytes);
    if (h.kind() != kColorMapped) return {}; // a map that the pixels don't use
    // Indices are single bytes, so the map may not reach past entry 255; a map starting at 10 may
    // hold at most 246 entries.
    if (h.mapFirst + h.mapLength > 256) r.damaged("colour map of more than 256 entries");
    // Entries below mapFirst stay default-constructed; file entries are blue, green, red, and a
    // 32-bit entry's fourth byte is ignored.
    std::vector<Rgb> pal(std::size_t(h.mapFirst + h.mapLength));
    for (int i = 0; i < h.mapLength; ++i, p += bytes)
        pal[std::size_t(h.mapFirst + i)]
            = bytes == 2 ? colorFrom16(unsigned(p[0] | p[1] << 8)) : Rgb { p[2], p[1], p[0] };
    return pal;
}

/// Turns file rows (left to right) into bitmap rows; safe to call from several threads.
class RowConverter {
public:
    // m_palette is declared before m_target, so the palette has already been moved in when
    // indexedTarget reads it.
    RowConverter(const TgaHeader& h, std::vector<Rgb> palette)
        : m_h(h)
        , m_palette(std::move(palette))
        , m_target(indexedTarget(m_palette)) {
        const int k = h.kind();
        if (k == kColorMapped) {
            m_bmp = makeIndexedBitmap(h.width, h.height, m_target, m_palette);
            return;
        }
        m_bmp = Bitmap(h.width, h.height, k == kGrey ? PixelFormat::Gray8 : PixelFormat::Rgb24);
        // Alpha comes from 32-bit pixels, 16-bit grey (a grey byte then an alpha byte), or 16-bit
        // colour whose descriptor declares alpha bits.
        m_alpha = h.depth == 32 || (k == kGrey && h.depth == 16)
            || (h.depth == 16 && h.alphaBits() > 0);
        if (m_alpha) m_bmp.addAlphaPlane();
    }

    void store(const std::uint8_t* src, int y) {
        std::uint8_t* dst = m_bmp.mutableScanline(y);
        std::uint8_t* alpha = m_alpha ? m_bmp.mutableAlphaLine(y) : nullptr;
        const int w = m_h.width;
        // Every alpha value of the row is OR-ed in here, so this stays 0 only when the whole row's
        // alpha is 0.
        unsigned any = 0;
        // Kind and depth are joined into one key: true colour at 24 bits gives 2 * 100 + 24 = 224,
        // while true colour at 15 and 16 bits (215, 216) falls to default.
        switch (m_h.kind() * 100 + m_h.depth) {
        case kColorMapped * 100 + 8:
            storeIndexRow(src, w, m_target, dst);
            break;
        case kGrey * 100 + 8:
            std::memcpy(dst, src, std::size_t(w));
            break;
        case kGrey * 100 + 16:
            for (int x = 0; x < w; ++x) {
                dst[x] = src[2 * x];
                any |= alpha[x] = src[2 * x + 1];
            }
            break;
        case kTrueColor * 100 + 24:
            bgrToRgb(src, w, 3, dst);
            break;
        case kTrueColor * 100 + 32:
            any = bgraToRgbAlpha(src, w, dst, alpha);
            break;
        default: // 15 and 16 bits
            for (int x = 0; x < w; ++x) {
                const unsigned v = unsigned(src[2 * x] | src[2 * x + 1] << 8);
                const Rgb c = colorFrom16(v);
                dst[3 * x] = c.r;
                dst[3 * x + 1] = c.g;
                dst[3 * x + 2] = c.b;
                // Bit 15 is the pixel's single alpha bit, widened to 0 or 255; 15-bit files get no
                // alpha plane, so the bit is ignored there.
                if (alpha) any |= alpha[x] = v & 0x8000 ? 255 : 0;
            }
        }
        // Rows are stored from several threads at once, hence the atomic flag, which is only ever
        // set to true.
        if (any) m_anyAlpha = true;
    }

    /// The image with its alpha as the file's extension area says; without one, an alpha
    /// channel that is all 0 is taken as unused.
    Bitmap finish(AlphaUse use) {
        if (!m_alpha) return std::move(m_bmp);
        // An explicit statement of no alpha drops the plane. Without an extension area, alpha that
        // was 0 in every row is dropped instead of giving an invisible image.
        if (use == AlphaUse::None || (use == AlphaUse::Unknown && !m_anyAlpha))
            m_bmp.removeAlphaPlane();
        else if (use == AlphaUse::Premultiplied)
            unpremultiply();
        return std::move(m_bmp);
    }

private:
    void unpremultiply() {
        // The number of colour channels, with alpha held in its own plane.
        const int n = channelCount(m_bmp.pixelFormat());
        parallelFor(0, m_bmp.height(), [&](int y0, int y1) {
            for (int y = y0; y < y1; ++y) {
                std::uint8_t* p = m_bmp.mutableScanline(y);
                const std::uint8_t* a = m_bmp.alphaLine(y);
                for (int x = 0; x < m_bmp.width(); ++x)
                    for (int c = 0; c < n; ++c)
                        if (a[x])
                            p[x * n + c] = std::uint8_t(std::min(255, p[x * n + c] * 255 / a[x]));
            }
        });
    }

    // A reference to the caller's header, which must outlive the converter; decode() keeps it
    // alive until finish() returns.
    const TgaHeader& m_h;
    std::vector<Rgb> m_palette;
    IndexedTarget m_target;
    Bitmap m_bmp;
    bool m_alpha = false;
    std::atomic<bool> m_anyAlpha = false;
};

/// Reads run-length packets, which may run across rows, one row at a time.
class RlePixels {
public:
    RlePixels(ByteReader& r, int pixelBytes)
        : m_r(r)
        , m_bytes(pixelBytes) { }

    // m_left carries what remains of a packet into the next row. Header 0x85 is a run of (0x85 &
    // 0x7F) + 1 = 6 copies of one pixel; 0x05 is six literal pixels.
    void readRow(std::uint8_t* dst, int width) {
        int x = 0;
        while (x < width) {
            if (m_left == 0) {
                const int header = m_r.u8();
                m_left = (header & 0x7F) + 1;
                m_repeat = (header & 0x80) != 0;
                // The run's pixel is kept across calls, so a run that crosses into the next row
                // repeats it there.
                if (m_repeat) m_pixel = m_r.take(std::uint64_t(m_bytes));
            }
            // Takes no more than the row still needs; the rest stays in m_left for the next row.
            const int n = std::min(m_left, width - x);
            std::uint8_t* out = dst + std::size_t(x) * m_bytes;
            if (m_repeat)
                repeat(out, n);
            else
                std::memcpy(out, m_r.take(std::uint64_t(n) * m_bytes), std::size_t(n) * m_bytes);
            x += n;
            m_left -= n;
        }
    }

private:
    template <int B> static void repeat(std::uint8_t* out, const std::uint8_t* px, int n) {
        for (int i = 0; i < n; ++i)
            std::memcpy(out + i * B, px, std::size_t(B));
    }
    // Pixels of 2, 3 and 4 bytes are copied with fixed sizes; a one-byte pixel is a plain memset.
    void repeat(std::uint8_t* out, int n) const {
        switch (m_bytes) {
        case 1:
            std::memset(out, m_pixel[0], std::size_t(n));
            return;
        case 2:
            return repeat<2>(out, m_pixel, n);
        case 3:
            return repeat<3>(out, m_pixel, n);
        default:
            return repeat<4>(out, m_pixel, n);
        }
    }

    ByteReader& m_r;
    int m_bytes;
    int m_left = 0;
    bool m_repeat = false;
    const std::uint8_t* m_pixel = nullptr;
};

void reversePixels(std::uint8_t* row, int width, int bytes) {
    // Swaps whole pixels from both ends toward the middle; with an odd width the centre pixel
    // stays in place.
    for (int a = 0, b = width - 1; a < b; ++a, --b)
        std::swap_ranges(row + a * bytes, row + (a + 1) * bytes, row + b * bytes);
}

Bitmap decode(ByteReader& r, const TgaHeader& h, std::vector<Rgb> palette, AlphaUse use) {
    const int bytes = h.pixelBytes();
    const std::size_t rowBytes = std::size_t(h.width) * bytes;
    const bool topDown = (h.descriptor & kTopToBottom) != 0;
    const bool mirrored = (h.descriptor & kRightToLeft) != 0;
    // Sizes are checked against the bytes present before the image is allocated. An RLE packet
    // is at least two bytes for at most 128 pixels.
    const std::uint8_t* base = nullptr;
    // Raw pixels must all be present and are taken in one piece. For RLE, each remaining byte
    // covers at most 64 pixels, so a 1000 x 1000 image with fewer than 15625 bytes left is
    // reported as truncated.
    if (!h.rle())
        base = r.take(rowBytes * std::uint64_t(h.height));
    else if (std::uint64_t(h.width) * h.height > std::uint64_t(r.remaining()) * 64)
        r.truncated();
    RowConverter conv(h, std::move(palette));
    // Maps a file row to its bitmap row: in a bottom-up file of 100 rows, file row 0 lands on row
    // 99.
    auto imageRow = [&](int fileRow) { return topDown ? fileRow : h.height - 1 - fileRow; };
    // RLE rows are decoded in order, because each row starts where the previous packet left off.
    if (h.rle()) {
        RlePixels packets(r, bytes);
        std::vector<std::uint8_t> row(rowBytes);
        for (int i = 0; i < h.height; ++i) {
            packets.readRow(row.data(), h.width);
            if (mirrored) reversePixels(row.data(), h.width, bytes);
            conv.store(row.data(), imageRow(i));
        }
    } else {
        parallelFor(0, h.height, [&](int i0, int i1) {
            // Raw rows are independent, so ranges of them go to several threads; a mirrored row is
            // first copied into that thread's own buffer, since the file bytes are read-only.
            std::vector<std::uint8_t> row(mirrored ? rowBytes : 0);
            for (int i = i0; i < i1; ++i) {
                const std::uint8_t* src = base + rowBytes * i;
                if (mirrored) {
                    std::memcpy(row.data(), src, rowBytes);
                    reversePixels(row.data(), h.width, bytes);
                    src = row.data();
                }
                conv.store(src, imageRow(i));
            }
        });
    }
    return conv.finish(use);
}

// ---- writing

/// What one saved file holds.
struct TgaLayout {
    int kind = kTrueColor;
    int depth = 24;
    // Filled only for colour-mapped output; its size goes into the header.
    std::vector<Rgb> palette;
};

/// One row in TGA packets: runs of equal pixels and raw stretches, at most 128 pixels each.
/// The pixel size is a constant so that comparisons compile to single loads.
template <int B> void encodeRleRow(const std::uint8_t* px, int width, ByteWriter& out) {
    auto same
        = [&](int a, int b) { return std::memcmp(px + a * B, px + b * B, std::size_t(B)) == 0; };
    int i = 0;
    while (i < width) {
        int run = 1;
        // A run grows while the next pixel equals the first one, up to 128 pixels.
        while (i + run < width && run < 128 && same(i, i + run))
            ++run;
        // Two or more equal pixels become a run packet: the count minus one with the top bit set,
        // then the pixel once.
        if (run >= 2) {
            out.u8(0x80u | unsigned(run - 1));
            out.bytes(px + i * B, std::size_t(B));
            i += run;
            continue;
        }
        int j = i + 1;
        // A raw stretch stops before a pair of equal pixels, so the pair can start a run. For A A
        // A B C D D this gives 0x82 A, then raw 0x01 B C, then 0x81 D.
        while (j < width && j - i < 128 && !(j + 1 < width && same(j, j + 1)))
            ++j;
        out.u8(unsigned(j - i - 1));
        out.bytes(px + i * B, std::size_t(j - i) * B);
        i = j;
    }
}

// write() produces only 8-, 24- and 32-bit pixels, so 1, 3 and 4 bytes cover every case.
void encodeRleRow(const std::uint8_t* px, int width, int bytes, ByteWriter& out) {
    switch (bytes) {
    case 1:
        return encodeRleRow<1>(px, width, out);
    case 3:
        return encodeRleRow<3>(px, width, out);
    default:
        return encodeRleRow<4>(px, width, out);
    }
}

// 8-bit layouts copy bytes as they are (grey levels or palette indices), except Bw1, whose 1-bit
// indices are widened to one byte each.
void fillRow(const Bitmap& src, const TgaLayout& layout, int y, std::uint8_t* dst) {
    if (layout.depth == 32)
        rowToBgra(src, y, dst);
    else if (layout.depth == 24)
        rowToBgr(src, y, dst);
    else if (src.pixelFormat() == PixelFormat::Bw1)
        unpackIndices(src.scanline(y), 1, src.width(), dst);
    else
        std::memcpy(dst, src.scanline(y), std::size_t(src.width()));
}

void writeTga(ByteSink& out, const Bitmap& src, const TgaLayout& layout, bool rle) {
    // Recorded so that the extension offset counts from this file's start even when the sink
    // already held bytes.
    const std::int64_t start = out.position(); // offsets count from the file's start
    // The header stores width and height in 16 bits each.
    if (src.width() > 0xFFFF || src.height() > 0xFFFF)
        throw Error("TGA images can be at most 65535 pixels a side");
    ByteWriter head;
    // No image ID is written; the colour map starts at entry 0 and holds 24-bit entries.
    head.u8(0);
    head.u8(layout.palette.empty() ? 0 : 1);
    head.u8(unsigned(layout.kind | (rle ? kRleFlag : 0)));
    head.u16le(0);
    head.u16le(unsigned(layout.palette.size()));
    head.u8(layout.palette.empty() ? 0 : 24);
    // The image's screen origin is left at 0, 0.
    head.u16le(0);
    head.u16le(0);
    head.u16le(unsigned(src.width()));
    head.u16le(unsigned(src.height()));
    head.u8(unsigned(layout.depth));
    head.u8(layout.depth == 32 ? 8 : 0); // bottom-up rows, left to right
    for (const Rgb& c : layout.palette) {
        head.u8(c.b);
        head.u8(c.g);
        head.u8(c.r);
    }
    out.write(head);
    const int bytes = layout.depth / 8;
    const std::size_t rowBytes = std::size_t(src.width()) * bytes;
    const int h = src.height();
    if (rle) {
        // Encoded rows differ in length, so each is packed into its own writer; the scratch row is
        // thread_local, so each calling thread has its own.
        writeEncodedRows(out, h, [&](int fileRow, ByteWriter& w) {
            thread_local std::vector<std::uint8_t> row;
            row.resize(rowBytes);
            // File row 0 is the bitmap's bottom row, to match the bottom-up descriptor.
            fillRow(src, layout, h - 1 - fileRow, row.data());
            encodeRleRow(row.data(), src.width(), bytes, w);
        });
    } else {
        writeRows(out, h, rowBytes,
            [&](int fileRow, std::uint8_t* dst) { fillRow(src, layout, h - 1 - fileRow, dst); });
    }
    // A TGA 2.0 extension area, only to state that alpha is straight alpha, and the footer.
    const auto extension = std::uint64_t(out.position() - start);
    ByteWriter tail;
    // The offset field has 32 bits; a larger file gets no extension area and an offset of 0, which
    // the reader takes as none.
    if (extension <= 0xFFFFFFFFu) {
        tail.u16le(kExtensionBytes);
        // The 2-byte size, 492 zeros and the attributes byte make 495 bytes.
        tail.fill(kExtensionBytes - 3, 0);
        // 3 states straight alpha; 0 states there is none.
        tail.u8(layout.depth == 32 ? 3 : 0);
    }
    tail.u32le(extension <= 0xFFFFFFFFu ? std::uint32_t(extension) : 0);
    tail.u32le(0);
    tail.text(kFooterSignature);
    // The signature's terminating zero, which the reader compares too; this completes the 26
    // footer bytes.
    tail.u8(0);
    out.write(tail);
}

class TgaCodec final : public Codec {
public:
    std::string name() const override { return "TGA"; }
    std::vector<std::string> extensions() const override {
        return { ".tga", ".targa", ".vda", ".icb", ".vst" };
    }
    // TGA has no signature.
    bool matches(std::span<const std::uint8_t>) const override { return false; }

    DecodedImage read(const ByteSource& source, const ReadOptions&) const override {
        // The whole file is needed in memory, because the alpha statement sits in the footer at
        // its end and raw rows are converted in place.
        const SourceBytes file(source);
        const std::span<const std::uint8_t> data = file;
        ByteReader r(data, "TGA");
        const TgaHeader h = readHeader(r);
        // Skips the image ID field.
        r.skip(std::uint64_t(h.idLength));
        std::vector<Rgb> palette = readColorMap(r, h);
        DecodedImage out;
        out.bitmap = decode(r, h, std::move(palette), alphaUse(data));
        return out;
    }

    void write(ByteSink& sink, const Bitmap& bitmap, const FormatParams& params,
        const Metadata&) const override {
        const PixelFormat f = bitmap.pixelFormat();
        TgaLayout layout;
        // Alpha leads to 32-bit BGRA and Rgb24 to 24-bit BGR; formats other than Rgb24 and Rgba32
        // are converted to Rgb24 first.
        if (bitmap.hasAlpha() || f == PixelFormat::Rgb24) {
            layout.depth = bitmap.hasAlpha() ? 32 : 24;
            const bool direct = f == PixelFormat::Rgb24 || f == PixelFormat::Rgba32;
            writeTga(sink, direct ? bitmap : convertTo(bitmap, PixelFormat::Rgb24), layout,
                params.tgaRle);
            return;
        }
        layout.depth = 8;
        if (f == PixelFormat::Bw1 || f == PixelFormat::Palette8) {
            layout.kind = kColorMapped;
            // Bw1 gets a black and white palette, so its bits become indices 0 and 1.
            layout.palette = f == PixelFormat::Bw1
                ? std::vector<Rgb> { { 0, 0, 0 }, { 255, 255, 255 } }
                : bitmap.palette();
            // An empty palette still gets one entry, since the reader refuses a colour-mapped file
            // without a map; more than 256 entries are cut, because indices are single bytes.
            if (layout.palette.empty()) layout.palette.push_back({});
            if (layout.palette.size() > 256) layout.palette.resize(256);
            writeTga(sink, bitmap, layout, params.tgaRle);
            return;
        }
        // Gray16 is reduced to Gray8, because grey is written at 8 bits; every other format is
        // written as 24-bit true colour.
        layout.kind = kGrey;
        if (f == PixelFormat::Gray8) {
            writeTga(sink, bitmap, layout, params.tgaRle);
        } else if (f == PixelFormat::Gray16) {
            writeTga(sink, convertTo(bitmap, PixelFormat::Gray8), layout, params.tgaRle);
        } else {
            layout.kind = kTrueColor;
            layout.depth = 24;
            writeTga(sink, convertTo(bitmap, PixelFormat::Rgb24), layout, params.tgaRle);
        }
    }
};

} // namespace

std::shared_ptr<const Codec> makeTgaCodec() {
    return std::make_shared<TgaCodec>();
}

} // namespace ie::io
