/*
 * Builds a single-page PDF 1.4 file around one image without a PDF library. placeOnPage turns
 * pixel counts and resolution into a page size and an image rectangle in points. writeImagePdf
 * encodes the colour data, plus a soft mask when alpha is not fully opaque, through encodeImage,
 * which deflates rows in parallel bands with optional Paeth prediction. PdfFile then emits the
 * catalog, page tree, page, content stream, images and info dictionary as numbered objects,
 * recording each one's offset. finish must come last, because the cross-reference table and
 * trailer are built from those offsets.
 */
#include "io/codecs/PdfWriter.h"

#include "io/ParallelDeflate.h"

#include "imaging/Error.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <functional>
#include <span>

namespace ie::io {

namespace {

// Kept on every side of a paper page, so 72 points come off each dimension when fitting.
constexpr double kMargin = 36; // half an inch

struct Paper {
    double width, height; // portrait, in points
};

// Image gives {0, 0}, but placeOnPage returns before asking for a sheet in that case, so the zero
// size is never used.
Paper paperOf(PdfPaperSize size) {
    switch (size) {
    case PdfPaperSize::A4:
        return { 595.276, 841.890 };
    case PdfPaperSize::Letter:
        return { 612, 792 };
    case PdfPaperSize::A3:
        return { 841.890, 1190.551 };
    case PdfPaperSize::Legal:
        return { 612, 1008 };
    case PdfPaperSize::Image:
        break;
    }
    return { 0, 0 };
}

// Three decimals, then trailing zeros and a bare dot are trimmed: 841.890 gives "841.89" and
// 612.000 gives "612"; the loop stops once the dot is gone, so integer digits are never removed.
std::string num(double v) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 3);
    std::string s(buf, r.ptr);
    // Trailing zeros are noise in a PDF file.
    while (s.find('.') != std::string::npos && (s.back() == '0' || s.back() == '.')) {
        const bool dot = s.back() == '.';
        s.pop_back();
        if (dot) break;
    }
    return s;
}

/// Fills one row of samples as the PDF image stores them.
using RawRow = std::function<void(int y, std::uint8_t* out)>;

/// One image XObject: its dictionary entries and its compressed data.
struct ImageStream {
    std::string dict;
    std::vector<std::uint8_t> data;
};

// PNG's Paeth predictor uses the left (a), upper (b) and upper-left (c) samples and picks the one
// nearest a+b-c, with ties going to a, then b. Example: a=10, b=20, c=15 gives p=15, pa=5, pb=5,
// pc=0, so the prediction is 15. Samples left of the first pixel (i < bpp) count as 0.
void paethRow(const std::uint8_t* cur, const std::uint8_t* prev, std::size_t n, std::size_t bpp,
    std::uint8_t* out) {
    for (std::size_t i = 0; i < n; ++i) {
        const int a = i >= bpp ? cur[i - bpp] : 0, b = prev[i], c = i >= bpp ? prev[i - bpp] : 0;
        const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
        const int pred = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
        out[i] = std::uint8_t(cur[i] - pred);
    }
}

/// Compresses an image of `colors` samples of `bits` each; `predict` adds the PNG Paeth filter
/// (good for photographs, useless for indexed and bilevel data).
ImageStream encodeImage(int w, int h, int colors, int bits, bool predict,
    const std::string& colorSpace, const RawRow& rawRow) {
    // Bits are rounded up to whole bytes: a 10-pixel bilevel row is (10+7)/8 = 2 bytes, and a
    // 10-pixel Rgb48 row is 480 bits = 60 bytes.
    const std::size_t rawBytes = (std::size_t(w) * std::size_t(colors * bits) + 7) / 8;
    const std::size_t rowBytes = rawBytes + (predict ? 1 : 0);
    // Paeth's left neighbour is one whole pixel back: 3 bytes for Rgb24, 6 for Rgb48, 2 for
    // Gray16, and 1 for sub-byte pixels.
    const std::size_t bpp = std::max<std::size_t>(1, std::size_t(colors * bits) / 8);
    ImageStream img;
    // Each band [y0, y1) fills its own output; because bands run independently, a band's first
    // `prev` row is regenerated from row y0-1 instead of being taken from another band.
    img.data = deflateRows(h, rowBytes, [&](int y0, int y1, std::uint8_t* out) {
        std::vector<std::uint8_t> prev(rawBytes, 0), cur(rawBytes);
        if (predict && y0 > 0) rawRow(y0 - 1, prev.data());
        for (int y = y0; y < y1; ++y, out += rowBytes) {
            if (!predict) {
                rawRow(y, out);
                continue;
            }
            rawRow(y, cur.data());
            // Every predicted row starts with filter-type byte 4; /Predictor 15 in the dictionary
            // tells the reader to expect this byte on each row.
            out[0] = 4; // Paeth
            paethRow(cur.data(), prev.data(), rawBytes, bpp, out + 1);
            // The row just filtered becomes `prev` for the next row without a copy.
            std::swap(prev, cur);
        }
    });
    img.dict = "/Type /XObject /Subtype /Image /Width " + std::to_string(w) + " /Height "
        + std::to_string(h) + " /ColorSpace " + colorSpace + " /BitsPerComponent "
        + std::to_string(bits) + " /Filter /FlateDecode";
    // /Colors, /BitsPerComponent and /Columns must match the rows, so the reader can undo the
    // prediction pixel by pixel.
    if (predict)
        img.dict += " /DecodeParms << /Predictor 15 /Colors " + std::to_string(colors)
            + " /BitsPerComponent " + std::to_string(bits) + " /Columns " + std::to_string(w)
            + " >>";
    return img;
}

/// PDF stores 16-bit samples big-endian.
void copyBigEndian16(const std::uint8_t* in, std::size_t words, std::uint8_t* out) {
    // Each word is read in native order and written high byte first: 0x1234 becomes 0x12, 0x34.
    for (std::size_t i = 0; i < words; ++i) {
        std::uint16_t v;
        std::memcpy(&v, in + 2 * i, 2);
        out[2 * i] = std::uint8_t(v >> 8);
        out[2 * i + 1] = std::uint8_t(v);
    }
}

std::string indexedColorSpace(const std::vector<Rgb>& palette) {
    static const char hex[] = "0123456789ABCDEF";
    // The highest index is the palette size minus one (255 for 256 entries), and each entry adds
    // six hex digits; callers pass only non-empty palettes, so the subtraction cannot wrap.
    std::string s = "[/Indexed /DeviceRGB " + std::to_string(palette.size() - 1) + " <";
    for (const Rgb& c : palette)
        for (std::uint8_t v : { c.r, c.g, c.b }) {
            s += hex[v >> 4];
            s += hex[v & 15];
        }
    return s + ">]";
}

ImageStream colorImage(const Bitmap& bmp) {
    const int w = bmp.width(), h = bmp.height();
    const std::size_t bytes = bmp.rowBytes();
    // Both lambdas capture by reference; they run only inside encodeImage, before colorImage
    // returns.
    const RawRow copy = [&](int y, std::uint8_t* out) { std::memcpy(out, bmp.scanline(y), bytes); };
    const RawRow swap16
        = [&](int y, std::uint8_t* out) { copyBigEndian16(bmp.scanline(y), bytes / 2, out); };
    constexpr bool little = std::endian::native == std::endian::little;
    switch (bmp.pixelFormat()) {
    case PixelFormat::Bw1: // 1 = white in both
        return encodeImage(w, h, 1, 1, false, "/DeviceGray", copy);
    case PixelFormat::Palette8:
        // Indexed colour allows at most 256 entries; an empty or larger palette falls through to
        // the per-pixel RGB conversion at the end.
        if (!bmp.palette().empty() && bmp.palette().size() <= 256)
            return encodeImage(w, h, 1, 8, false, indexedColorSpace(bmp.palette()), copy);
        break;
    case PixelFormat::Gray8:
        return encodeImage(w, h, 1, 8, true, "/DeviceGray", copy);
    case PixelFormat::Gray16:
        // 16-bit samples are swapped only on little-endian hosts; on big-endian hosts the rows are
        // already in PDF order and are copied.
        return encodeImage(w, h, 1, 16, true, "/DeviceGray", little ? swap16 : copy);
    case PixelFormat::Rgb24:
        return encodeImage(w, h, 3, 8, true, "/DeviceRGB", copy);
    case PixelFormat::Rgb48:
        return encodeImage(w, h, 3, 16, true, "/DeviceRGB", little ? swap16 : copy);
    case PixelFormat::Cmyk32: // 0 = no ink in both
        return encodeImage(w, h, 4, 8, true, "/DeviceCMYK", copy);
    case PixelFormat::Rgba32:
        // Only the first three bytes of each 4-byte pixel are kept; alpha goes to the soft mask
        // built by alphaMask.
        return encodeImage(w, h, 3, 8, true, "/DeviceRGB", [&](int y, std::uint8_t* out) {
            const std::uint8_t* p = bmp.scanline(y);
            for (int x = 0; x < w; ++x, p += 4, out += 3)
                std::memcpy(out, p, 3);
        });
    case PixelFormat::None:
        break;
    }
    // Reached for a palette that cannot be stored as indexed and for PixelFormat::None; each pixel
    // is read through pixel() and written as RGB.
    return encodeImage(w, h, 3, 8, true, "/DeviceRGB", [&](int y, std::uint8_t* out) {
        // A palette too odd to store as indexed.
        for (int x = 0; x < w; ++x, out += 3) {
            const Rgba c = bmp.pixel(x, y);
            out[0] = c.r;
            out[1] = c.g;
            out[2] = c.b;
        }
    });
}

// Alpha comes from the separate alpha plane when there is one, otherwise from the fourth byte of
// each 4-byte pixel; it is stored as predicted 8-bit grey.
ImageStream alphaMask(const Bitmap& bmp) {
    const int w = bmp.width();
    return encodeImage(w, bmp.height(), 1, 8, true, "/DeviceGray", [&](int y, std::uint8_t* out) {
        if (bmp.hasAlphaPlane()) {
            std::memcpy(out, bmp.alphaLine(y), std::size_t(w));
            return;
        }
        const std::uint8_t* p = bmp.scanline(y);
        for (int x = 0; x < w; ++x)
            out[x] = p[4 * x + 3];
    });
}

/// A PDF file being written: objects and the offsets the cross-reference table needs.
class PdfFile {
public:
    explicit PdfFile(ByteSink& out)
        : m_out(out)
        , m_start(std::size_t(out.position())) {
        put("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    }
    void put(std::string_view s) { m_out.write(s.data(), s.size()); }
    // The offset table grows to n+1 entries, and unwritten numbers keep offset 0; slot 0 stands
    // for the free-list head.
    void beginObject(int n) {
        if (int(m_offsets.size()) < n + 1) m_offsets.resize(std::size_t(n) + 1, 0);
        // Offsets are counted from where this PDF began, so the file stays valid even when the
        // sink already held data before it.
        m_offsets[std::size_t(n)] = pos();
        put(std::to_string(n) + " 0 obj\n");
    }
    void object(int n, const std::string& body) {
        beginObject(n);
        put(body + "\nendobj\n");
    }
    void streamObject(int n, const std::string& dict, std::span<const std::uint8_t> data) {
        beginObject(n);
        // /Length is the exact byte count of `data`; the newline put before endstream is not
        // counted.
        put("<< " + dict + " /Length " + std::to_string(data.size()) + " >>\nstream\n");
        put({ reinterpret_cast<const char*>(data.data()), data.size() });
        put("\nendstream\nendobj\n");
    }
    void finish(int root, int info) {
        const std::size_t xref = pos();
        // Entry 0 is the free-list head, written by hand. Each following line is 20 bytes, a
        // 10-digit offset then generation 00000 and n: offset 15 gives "0000000015 00000 n \n",
        // which fits the 24-byte buffer with its terminator.
        put("xref\n0 " + std::to_string(m_offsets.size()) + "\n0000000000 65535 f \n");
        for (std::size_t i = 1; i < m_offsets.size(); ++i) {
            char line[24];
            std::snprintf(line, sizeof line, "%010zu 00000 n \n", m_offsets[i]);
            put(line);
        }
        // startxref holds the table's offset, so a reader can locate the table from the end of the
        // file.
        put("trailer\n<< /Size " + std::to_string(m_offsets.size()) + " /Root "
            + std::to_string(root) + " 0 R /Info " + std::to_string(info) + " 0 R >>\nstartxref\n"
            + std::to_string(xref) + "\n%%EOF\n");
    }

private:
    std::size_t pos() const { return std::size_t(m_out.position()) - m_start; }

    ByteSink& m_out;
    std::size_t m_start;
    std::vector<std::size_t> m_offsets;
};

} // namespace

PdfPlacement placeOnPage(
    int pixelWidth, int pixelHeight, double dpiX, double dpiY, PdfPaperSize paper) {
    // Example: 300 pixels at 150 dpi is 300 * 72 / 150 = 144 points (2 inches); a non-positive
    // resolution counts as 72, one point per pixel.
    const double w = pixelWidth * 72.0 / (dpiX > 0 ? dpiX : 72.0);
    const double h = pixelHeight * 72.0 / (dpiY > 0 ? dpiY : 72.0);
    PdfPlacement p;
    if (paper == PdfPaperSize::Image) {
        p.pageWidth = p.width = w;
        p.pageHeight = p.height = h;
        return p;
    }
    Paper sheet = paperOf(paper);
    // A wider-than-tall image turns the sheet to landscape.
    if (w > h) std::swap(sheet.width, sheet.height);
    // The cap of 1 means an image is never enlarged. Example: 2480 x 3508 pixels at 150 dpi is
    // 1190.4 x 1683.84 pt; on portrait A4 the ratios are 523.276/1190.4 = 0.4396 and
    // 769.89/1683.84 = 0.4572, so the image is drawn at 523.28 x 740.19 pt.
    const double scale
        = std::min({ 1.0, (sheet.width - 2 * kMargin) / w, (sheet.height - 2 * kMargin) / h });
    p.pageWidth = sheet.width;
    p.pageHeight = sheet.height;
    p.width = w * scale;
    p.height = h * scale;
    // Equal space is left on both sides along each axis.
    p.x = (sheet.width - p.width) / 2;
    p.y = (sheet.height - p.height) / 2;
    return p;
}

void writeImagePdf(ByteSink& out, const Bitmap& bitmap, const PdfPlacement& place) {
    // Both images are fully encoded before PdfFile writes its header, so a failure during encoding
    // leaves the sink untouched.
    const ImageStream color = colorImage(bitmap);
    // Alpha that is fully opaque gets no mask, and the info dictionary then takes object number 6
    // instead of 7.
    const bool masked = bitmap.hasAlpha() && !bitmap.alphaIsOpaque();
    const ImageStream mask = masked ? alphaMask(bitmap) : ImageStream {};

    PdfFile pdf(out);
    pdf.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    // Object numbers are fixed: 1 catalog, 2 page tree, 3 page, 4 content, 5 image, 6 mask when
    // present, and the info dictionary last.
    pdf.object(3,
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + num(place.pageWidth) + " "
            + num(place.pageHeight)
            + "] /Resources << /XObject << /Im0 5 0 R >> >> /Contents 4 0 R >>");
    // An image is drawn into the unit square, so the cm matrix scales it to width x height and
    // moves it to (x, y); q and Q save and restore the graphics state around it.
    const std::string content = "q\n" + num(place.width) + " 0 0 " + num(place.height) + " "
        + num(place.x) + " " + num(place.y) + " cm\n/Im0 Do\nQ\n";
    pdf.streamObject(
        4, "", { reinterpret_cast<const std::uint8_t*>(content.data()), content.size() });
    pdf.streamObject(5, color.dict + (masked ? " /SMask 6 0 R" : ""), color.data);
    if (masked) pdf.streamObject(6, mask.dict, mask.data);
    const int info = masked ? 7 : 6;
    pdf.object(info, "<< /Producer (Vistrelune) >>");
    // Objects 1 through `info` are all written by now, so no slot in the cross-reference table is
    // left at offset 0.
    pdf.finish(1, info);
}

} // namespace ie::io
