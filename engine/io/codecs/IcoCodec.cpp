/*
 * Reads Windows icon and cursor files and writes single-image ones. Reading parses the directory
 * and orders its entries largest and deepest first, so that page numbers follow that order. It
 * then decodes the chosen entry either as an embedded PNG, through the registry's PNG codec, or as
 * a DIB whose trailing AND mask becomes an alpha plane. Writing stores one 32-bit BGRA bitmap plus
 * its mask, as an icon, or as a cursor with a zero hot spot when the sink's name ends in .cur.
 * matches checks the directory fields closely enough to tell ICO from formats with similar first
 * bytes.
 */
#include "io/CodecRegistry.h"
#include "io/ImageIO.h"
#include "io/codecs/ByteReader.h"
#include "io/codecs/ByteWriter.h"
#include "io/codecs/Codecs.h"
#include "io/codecs/Dib.h"
#include "io/codecs/RowCodecs.h"
#include "io/codecs/SourceBytes.h"

#include <algorithm>
#include <numeric>

namespace ie::io {

namespace {

// Resource types in the directory's second field.
constexpr int kIconType = 1, kCursorType = 2;
// The directory stores each side in one byte, with 0 meaning 256, so 256 is the largest side a
// file can state.
constexpr int kMaxSide = 256;
constexpr std::size_t kDirectoryBytes = 6, kEntryBytes = 16;
constexpr std::uint8_t kPngSignature[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };

// One directory entry: the stated size, the bit depth (icons only), and where the image data lies
// and how long it is. Sizes come from the directory, not from the image itself.
struct IconEntry {
    int width = 0, height = 0, bits = 0;
    std::uint32_t bytes = 0, offset = 0;
};

std::vector<IconEntry> readDirectory(ByteReader& r) {
    // The reserved first field must be 0.
    if (r.u16le() != 0) throw Error("Not an ICO file");
    const int type = r.u16le();
    if (type != kIconType && type != kCursorType) throw Error("Not an ICO file");
    const int count = r.u16le();
    if (count == 0) r.damaged("no images");
    std::vector<IconEntry> entries(static_cast<std::size_t>(count));
    for (IconEntry& e : entries) {
        const std::uint8_t* p = r.take(kEntryBytes);
        // A stored 0 means 256.
        e.width = p[0] ? p[0] : 256;
        e.height = p[1] ? p[1] : 256;
        // For cursors these two bytes hold the hot spot's y rather than a bit depth, so the depth
        // counts as 0.
        e.bits = type == kIconType ? p[6] | p[7] << 8 : 0;
        // Little-endian byte count and offset of the image data, counted from the start of the
        // file.
        e.bytes = std::uint32_t(p[8]) | std::uint32_t(p[9]) << 8 | std::uint32_t(p[10]) << 16
            | std::uint32_t(p[11]) << 24;
        e.offset = std::uint32_t(p[12]) | std::uint32_t(p[13]) << 8 | std::uint32_t(p[14]) << 16
            | std::uint32_t(p[15]) << 24;
    }
    return entries;
}

/// Entries best first (largest, then deepest), so that page 0 is the image to show.
std::vector<std::size_t> pageOrder(const std::vector<IconEntry>& entries) {
    std::vector<std::size_t> order(entries.size());
    std::iota(order.begin(), order.end(), 0);
    // Stable, so equal entries keep file order. Entries 32x32 at 32 bits, 48x48 at 8 bits and
    // 32x32 at 8 bits come out as 48x48, then 32x32 at 32 bits, then 32x32 at 8 bits.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const IconEntry &x = entries[a], &y = entries[b];
        if (x.width * x.height != y.width * y.height)
            return x.width * x.height > y.width * y.height;
        return x.bits > y.bits;
    });
    return order;
}

Bitmap decodePng(std::span<const std::uint8_t> png) {
    // PNG decoding goes through whichever codec the registry holds for .png.
    const auto codec = CodecRegistry::instance().forExtension(".png");
    if (!codec || !codec->canRead())
        throw Error("This icon holds a PNG image, and PNG files can't be read");
    return codec->read(MemorySource(png, "icon.png"), {}).bitmap;
}

/// Applies the 1-bit AND mask (1 = transparent) that follows the colour bitmap, as far as the
/// `available` bytes hold its rows; rows the file lacks stay opaque.
void applyMask(ByteReader& r, const DibHeader& h, std::uint64_t available, Bitmap& bmp) {
    const std::uint64_t stride = dibStride(h.width, 1);
    // Takes as many whole rows as fit in available, at most the image height: with 4-byte rows and
    // 50 bytes, 12 rows get masks.
    const int rows = int(std::min<std::uint64_t>(available / stride, std::uint64_t(h.height)));
    if (rows == 0) return; // some writers leave it out
    const std::uint8_t* mask = r.take(stride * std::uint64_t(rows));
    bmp.addAlphaPlane();
    for (int i = 0; i < rows; ++i) {
        // Bottom-up DIBs store the last image row first.
        const int y = h.topDown ? i : h.height - 1 - i;
        const std::uint8_t* m = mask + stride * std::uint64_t(i);
        std::uint8_t* a = bmp.mutableAlphaLine(y);
        for (int x = 0; x < h.width; ++x)
            a[x] = m[x >> 3] & (0x80 >> (x & 7)) ? 0 : 255;
    }
}

/// One entry's image. The directory's byte count is a hint: it may be cut by the file's end or
/// too small for the bitmap its header describes; the bitmap itself must be whole.
Bitmap decodeImage(
    std::span<const std::uint8_t> data, const IconEntry& e, std::vector<std::string>& warnings) {
    // The image must start inside the file, whatever its stated length.
    if (e.offset >= data.size()) throw Error("ICO file is truncated");
    const std::span<const std::uint8_t> rest = data.subspan(e.offset);
    // Only a warning: the image is still decoded from whatever follows the offset.
    if (e.bytes > rest.size()) warnings.push_back("the icon file ends early");
    if (rest.size() >= 8 && std::equal(kPngSignature, kPngSignature + 8, rest.begin()))
        return decodePng(rest); // libpng stops at its end chunk
    ByteReader r(rest, "ICO");
    const DibHeader h = readDibHeader(r, true);
    Bitmap bmp = decodeDibPixels(h, r);
    // A bitmap whose pixels already gave it an alpha plane ignores the mask.
    if (!bmp.hasAlphaPlane()) {
        // A count too small even for the colour bitmap is wrong: the mask may follow anyway.
        const std::uint64_t end
            = e.bytes >= r.pos() ? std::min<std::uint64_t>(e.bytes, r.size()) : r.size();
        applyMask(r, h, end - r.pos(), bmp);
    }
    dropOpaqueAlpha(bmp);
    return bmp;
}

// ---- writing

/// A 32-bit colour bitmap with its AND mask, as icons store them.
ByteWriter encodeImage(const Bitmap& src) {
    const int w = src.width(), h = src.height();
    const std::uint64_t maskStride = dibStride(w, 1);
    // Colour data plus mask, stored in the header. A 16x16 image with 4-byte mask rows gives
    // 16*16*4 + 4*16 = 1088.
    const std::uint32_t bytes = std::uint32_t(std::uint64_t(w) * 4 * h + maskStride * h);
    ByteWriter out;
    // Icons state double the height in the header, to cover the colour bitmap and the mask
    // together.
    writeDibInfoHeader(out, w, h * 2, 32, kDibRgb, bytes, 0, 0, 0);
    // Rows are written bottom-up, each pixel as B, G, R, A.
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w; ++x) {
            const Rgba c = src.pixel(x, y);
            out.u8(c.b);
            out.u8(c.g);
            out.u8(c.r);
            out.u8(c.a);
        }
    // Mask rows, also bottom-up, start zeroed (opaque) and get a set bit for each fully
    // transparent pixel; partial alpha stays in the colour data only.
    for (int y = h - 1; y >= 0; --y) {
        const std::size_t row = out.size();
        out.fill(std::size_t(maskStride), 0);
        for (int x = 0; x < w; ++x)
            if (src.pixel(x, y).a == 0) out.data()[row + std::size_t(x >> 3)] |= 0x80 >> (x & 7);
    }
    return out;
}

class IcoCodec final : public Codec {
public:
    std::string name() const override { return "ICO"; }
    std::vector<std::string> extensions() const override { return { ".ico", ".cur" }; }

    bool matches(std::span<const std::uint8_t> head) const override {
        if (head.size() < kDirectoryBytes + kEntryBytes) return false;
        // Little-endian readers over the header and the first directory entry.
        auto u16 = [&](std::size_t at) { return unsigned(head[at] | head[at + 1] << 8); };
        auto u32 = [&](std::size_t at) {
            return std::uint32_t(u16(at)) | std::uint32_t(u16(at + 2)) << 16;
        };
        // Besides type and count, an icon's colour-plane field at offset 10 must be 0 or 1, the
        // first image's size must be non-zero, and its offset must lie past the directory, that
        // is, at least 22 for one entry.
        const unsigned type = u16(2), count = u16(4);
        // Checked closely: a TGA header can begin with the same four bytes as a cursor.
        return u16(0) == 0 && (type == kIconType || type == kCursorType) && count >= 1
            && (type != kIconType || u16(10) <= 1) && u32(14) > 0
            && u32(18) >= kDirectoryBytes + kEntryBytes * count;
    }

    DecodedImage read(const ByteSource& source, const ReadOptions& options) const override {
        // The whole file is loaded, since entries may point anywhere in it.
        const SourceBytes file(source);
        const std::span<const std::uint8_t> data = file;
        ByteReader r(data, "ICO");
        const std::vector<IconEntry> entries = readDirectory(r);
        if (options.pageIndex < 0 || options.pageIndex >= int(entries.size()))
            throw Error("ICO file has no image " + std::to_string(options.pageIndex + 1));
        // pageIndex counts in best-first order, so page 0 is the largest, deepest image, not the
        // first one in the directory.
        const IconEntry& e = entries[pageOrder(entries)[std::size_t(options.pageIndex)]];
        DecodedImage out;
        out.bitmap = decodeImage(data, e, out.warnings);
        return out;
    }

    int pageCount(const ByteSource& source) const override {
        // Only the 6-byte header is read; a count of 0 still reports one page.
        const std::vector<std::uint8_t> head = source.head(kDirectoryBytes);
        ByteReader r(head, "ICO");
        r.skip(4);
        return std::max(1, int(r.u16le()));
    }

    void write(
        ByteSink& sink, const Bitmap& bitmap, const FormatParams&, const Metadata&) const override {
        // Only one image is written, at most 256 on each side, since the directory stores each
        // side in a byte.
        if (bitmap.width() > kMaxSide || bitmap.height() > kMaxSide)
            throw Error("ICO images can be at most 256 x 256 pixels");
        const ByteWriter image = encodeImage(bitmap);
        // The extension of the sink's name picks cursor or icon.
        const bool cursor = extensionOf(sink.name()) == ".cur";
        ByteWriter dir;
        dir.u16le(0);
        dir.u16le(cursor ? kCursorType : kIconType);
        dir.u16le(1);
        dir.u8(unsigned(bitmap.width() & 0xFF)); // 256 is stored as 0
        dir.u8(unsigned(bitmap.height() & 0xFF));
        // Colour count 0 (no palette) and the reserved byte.
        dir.u8(0);
        dir.u8(0);
        dir.u16le(cursor ? 0 : 1); // cursors: the hot spot
        // Bit depth for icons; for cursors, the hot spot's y, so the hot spot is the top-left
        // pixel.
        dir.u16le(cursor ? 0 : 32);
        dir.u32le(std::uint32_t(image.size()));
        // The image follows the 6-byte header and the single 16-byte entry, at offset 22.
        dir.u32le(std::uint32_t(kDirectoryBytes + kEntryBytes));
        sink.write(dir);
        sink.write(image);
    }
};

} // namespace

std::shared_ptr<const Codec> makeIcoCodec() {
    return std::make_shared<IcoCodec>();
}

} // namespace ie::io
