/*
 * Reads and writes BMP files. Reading checks the "BM" file header, hands the DIB header and
 * palette to readDibHeader, moves to the pixel offset and decodes the rows with decodeDibPixels,
 * warning when the palette is shorter than the header claims. Writing picks a BmpLayout from the
 * pixel format: 32-bit bitfields with a V4 header when there is alpha, 24-bit for other colour,
 * and 1- or 8-bit indexed with a palette (RLE8 when params.bmpRle is set). headerFor then builds
 * the file header, info header and palette, and the rows follow bottom-up.
 */
#include "imaging/Convert.h"
#include "io/ImageIO.h"
#include "io/codecs/ByteReader.h"
#include "io/codecs/ByteWriter.h"
#include "io/codecs/Codecs.h"
#include "io/codecs/Dib.h"
#include "io/codecs/RowCodecs.h"
#include "io/codecs/SourceBytes.h"

#include <cstring>
#include <functional>

namespace ie::io {

namespace {

// "BM", file size, reserved word and pixel offset: 2 + 4 + 4 + 4 bytes.
constexpr std::uint32_t kFileHeaderBytes = 14;
// 40 info bytes + 16 of masks + 4 of colour space + 36 of endpoints + 12 of gamma.
constexpr std::uint32_t kV4HeaderBytes = 108;

/// What one saved file holds, besides its rows.
struct BmpLayout {
    int bits = 24;
    std::uint32_t compression = kDibRgb;
    std::uint32_t headerSize = 40;
    std::vector<Rgb> palette;
};

// The size field is 32 bits, so any file of 4 GiB or more is refused instead of wrapping.
void writeFileHeader(ByteWriter& out, std::uint64_t fileBytes, std::uint32_t pixelOffset) {
    if (fileBytes > 0xFFFFFFFFu) throw Error("The image is too large for a BMP file");
    out.text("BM");
    out.u32le(std::uint32_t(fileBytes));
    out.u32le(0);
    out.u32le(pixelOffset);
}

// The part of a V4 header after the first 40 bytes: masks with alpha, sRGB, no gamma.
void writeV4Extension(ByteWriter& out) {
    // Masks for red, green, blue and alpha. Read as a little-endian word, the B,G,R,A bytes of
    // rowToBgra put blue in the low byte.
    out.u32le(0x00FF0000);
    out.u32le(0x0000FF00);
    out.u32le(0x000000FF);
    out.u32le(0xFF000000);
    out.u32le(0x73524742); // 'sRGB'
    // The endpoints (36 bytes) and the gamma values (12 bytes) are all zero.
    out.fill(36 + 12, 0);
}

ByteWriter headerFor(const Bitmap& src, const BmpLayout& layout, std::uint64_t imageBytes,
    const FormatParams& params) {
    const std::uint32_t paletteBytes = std::uint32_t(layout.palette.size()) * 4;
    // For example, 24-bit with no palette gives 14 + 40 = 54, and 8-bit with 256 colours gives 14
    // + 40 + 1024 = 1078.
    const std::uint32_t offset = kFileHeaderBytes + layout.headerSize + paletteBytes;
    ByteWriter out;
    writeFileHeader(out, offset + imageBytes, offset);
    // DPI from params wins when positive; otherwise the bitmap's own DPI is written.
    writeDibInfoHeader(out, src.width(), src.height(), layout.bits, layout.compression,
        std::uint32_t(imageBytes), params.dpiX > 0 ? params.dpiX : src.dpiX(),
        params.dpiY > 0 ? params.dpiY : src.dpiY(), std::uint32_t(layout.palette.size()),
        layout.headerSize);
    if (layout.headerSize == kV4HeaderBytes) writeV4Extension(out);
    for (const Rgb& c : layout.palette) {
        out.u8(c.b);
        out.u8(c.g);
        out.u8(c.r);
        out.u8(0);
    }
    return out;
}

/// Bottom-up rows, each made by `fill(imageRow, dst)` and padded with zeros.
void writeUncompressed(ByteSink& out, const Bitmap& src, const BmpLayout& layout,
    const FormatParams& params, const std::function<void(int, std::uint8_t*)>& fill) {
    const std::uint64_t stride = dibStride(src.width(), layout.bits);
    // Bytes of a row that carry pixels. Width 10 at 1 bit gives (10 + 7) / 8 = 2, and the rest of
    // the stride is zeroed below.
    const std::size_t used = (std::size_t(src.width()) * layout.bits + 7) / 8;
    out.write(headerFor(src, layout, stride * std::uint64_t(src.height()), params));
    writeRows(out, src.height(), std::size_t(stride), [&](int fileRow, std::uint8_t* dst) {
        // BMP stores rows bottom-up, so file row 0 is image row height - 1.
        fill(src.height() - 1 - fileRow, dst);
        std::memset(dst + used, 0, std::size_t(stride) - used);
    });
}

/// One row in RLE8: runs of equal bytes, literal stretches in absolute mode, then end of line.
void encodeRle8Row(const std::uint8_t* row, int width, ByteWriter& out) {
    // Rows 5 5 5 give 03 05. Rows 1 2 3 4 4 4 give the absolute stretch 00 03 01 02 03 plus a pad
    // byte, then the run 03 04.
    int i = 0;
    while (i < width) {
        int run = 1;
        while (i + run < width && run < 255 && row[i + run] == row[i])
            ++run;
        if (run >= 2) {
            out.u8(unsigned(run));
            out.u8(row[i]);
            i += run;
            continue;
        }
        // A literal stretch ends where a run of three begins.
        int j = i + 1;
        while (j < width && j - i < 255
            && !(j + 2 < width && row[j] == row[j + 1] && row[j] == row[j + 2]))
            ++j;
        const int n = j - i;
        // Counts 0 to 2 after a zero byte are escapes (end of line, end of bitmap, delta), so
        // short stretches go out as runs of one.
        if (n < 3) { // absolute mode needs at least 3 pixels
            for (int k = i; k < j; ++k) {
                out.u8(1);
                out.u8(row[k]);
            }
        } else {
            out.u8(0);
            out.u8(unsigned(n));
            out.bytes(row + i, std::size_t(n));
            // Absolute stretches are padded to an even length.
            if (n & 1) out.u8(0);
        }
        i = j;
    }
    // End of line.
    out.u8(0);
    out.u8(0);
}

void writeRle8(
    ByteSink& out, const Bitmap& src, const BmpLayout& layout, const FormatParams& params) {
    ByteWriter data;
    for (int y = src.height() - 1; y >= 0; --y)
        encodeRle8Row(src.scanline(y), src.width(), data);
    // End of bitmap.
    data.u8(0);
    data.u8(1);
    // The header records the compressed size, so the data is encoded in full before the header is
    // written.
    out.write(headerFor(src, layout, data.size(), params));
    out.write(data);
}

void writeIndexed(
    ByteSink& out, const Bitmap& src, std::vector<Rgb> palette, const FormatParams& params) {
    BmpLayout layout;
    layout.bits = src.pixelFormat() == PixelFormat::Bw1 ? 1 : 8;
    // An empty palette gets one entry and a long one is cut to 256, so the header and the 8-bit
    // indices stay consistent.
    if (palette.empty()) palette.push_back({});
    if (palette.size() > 256) palette.resize(256);
    layout.palette = std::move(palette);
    // Only 8-bit rows are compressed; 1-bit images are always stored uncompressed.
    if (layout.bits == 8 && params.bmpRle) {
        layout.compression = kDibRle8;
        writeRle8(out, src, layout, params);
        return;
    }
    writeUncompressed(out, src, layout, params,
        [&](int y, std::uint8_t* dst) { std::memcpy(dst, src.scanline(y), src.rowBytes()); });
}

void writeRgb(ByteSink& out, const Bitmap& src, const FormatParams& params) {
    BmpLayout layout;
    // Alpha needs 32-bit bitfields, whose masks only the V4 header carries. Without alpha the
    // default 24-bit BI_RGB layout applies.
    if (src.hasAlpha()) {
        layout.bits = 32;
        layout.compression = kDibBitfields;
        layout.headerSize = kV4HeaderBytes;
        writeUncompressed(
            out, src, layout, params, [&](int y, std::uint8_t* dst) { rowToBgra(src, y, dst); });
    } else {
        writeUncompressed(
            out, src, layout, params, [&](int y, std::uint8_t* dst) { rowToBgr(src, y, dst); });
    }
}

class BmpCodec final : public Codec {
public:
    std::string name() const override { return "BMP"; }
    std::vector<std::string> extensions() const override { return { ".bmp", ".dib" }; }

    bool matches(std::span<const std::uint8_t> head) const override {
        // The 14-byte file header plus the 4-byte DIB header size. The sizes accepted are those of
        // the known DIB header variants.
        if (head.size() < 18 || head[0] != 'B' || head[1] != 'M') return false;
        const std::uint32_t size = head[14] | head[15] << 8 | head[16] << 16 | head[17] << 24;
        return size == 12 || size == 16 || size == 40 || size == 52 || size == 56 || size == 64
            || size == 108 || size == 124;
    }

    DecodedImage read(const ByteSource& source, const ReadOptions&) const override {
        const SourceBytes file(source);
        const std::span<const std::uint8_t> data = file;
        ByteReader r(data, "BMP");
        const std::uint8_t* sig = r.take(2);
        if (sig[0] != 'B' || sig[1] != 'M') throw Error("Not a BMP file (no \"BM\" signature)");
        // File size and reserved fields.
        r.skip(8);
        const std::uint32_t pixelOffset = r.u32le();
        // A zero or too small offset is a writer's slip: the pixels then follow the palette. An
        // offset inside the palette means the header claims more colours than were written.
        ByteReader peek = r;
        // The peek copy reads the DIB header size without moving r. With a 40-byte header,
        // headerEnd = 14 + 40 = 54.
        const std::uint64_t headerEnd = r.pos() + peek.u32le();
        // An offset such as 1078 (past 54) is passed as the limit; 0 or 54 passes UINT64_MAX
        // instead.
        const DibHeader header
            = readDibHeader(r, false, pixelOffset > headerEnd ? pixelOffset : UINT64_MAX);
        if (pixelOffset > r.size()) r.truncated();
        // An offset behind the current position is ignored, so reading goes on where the header
        // and palette ended.
        if (pixelOffset >= r.pos()) r.seek(pixelOffset);
        DecodedImage out;
        if (header.paletteMissing)
            out.warnings.push_back("the BMP palette holds " + std::to_string(header.palette.size())
                + " of the " + std::to_string(header.palette.size() + header.paletteMissing)
                + " colours its header claims");
        out.bitmap = decodeDibPixels(header, r);
        out.bitmap.setDpi(header.dpiX, header.dpiY);
        return out;
    }

    void write(ByteSink& sink, const Bitmap& bitmap, const FormatParams& params,
        const Metadata&) const override {
        const PixelFormat f = bitmap.pixelFormat();
        if (bitmap.hasAlpha() || f == PixelFormat::Rgb24) {
            // Rgb24 and Rgba32 go as they are. Any other format with alpha is converted to Rgb24
            // first.
            const bool direct = f == PixelFormat::Rgb24 || f == PixelFormat::Rgba32;
            writeRgb(sink, direct ? bitmap : convertTo(bitmap, PixelFormat::Rgb24), params);
        } else if (f == PixelFormat::Bw1) {
            // Index 0 is black and index 1 is white.
            writeIndexed(sink, bitmap, { { 0, 0, 0 }, { 255, 255, 255 } }, params);
        } else if (f == PixelFormat::Palette8) {
            writeIndexed(sink, bitmap, bitmap.palette(), params);
        } else if (f == PixelFormat::Gray8) {
            // Grey is written as 8-bit indexed data with a grey palette.
            writeIndexed(sink, bitmap, greyPalette(), params);
        } else {
            writeRgb(sink, convertTo(bitmap, PixelFormat::Rgb24), params);
        }
    }
};

} // namespace

std::shared_ptr<const Codec> makeBmpCodec() {
    return std::make_shared<BmpCodec>();
}

} // namespace ie::io
