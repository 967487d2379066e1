/*
 * Reads and writes PBM, PGM, PPM and PAM images. Reading parses the header into a PnmHeader and
 * checks that the remaining bytes can hold the samples before the bitmap is allocated. It then
 * fills the bitmap token by token for ASCII files, or in parallel row ranges for binary files.
 * Rows that need rescaling, alpha or PAM black-and-white handling go through RowStore, which maps
 * each file value through a precomputed table. Writing picks the variant from the sink's file
 * extension and the bitmap's format, converts the bitmap where needed, and writes a text header
 * followed by binary rows.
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
#include <cstring>
#include <string_view>

namespace ie::io {

namespace {

/// What a header says about the samples that follow.
struct PnmHeader {
    int kind = 0; ///< the digit after 'P'
    int width = 0, height = 0;
    int depth = 1; ///< samples per pixel
    int maxval = 1;
    bool bitmap = false; ///< 1-bit black-and-white
    bool alpha = false; ///< the last sample is alpha (PAM)
    bool ascii() const { return kind >= 1 && kind <= 3; }
    // Samples above 255 take two big-endian bytes, so a maxval of 256 already means 16-bit
    // samples.
    int sampleBytes() const { return maxval > 255 ? 2 : 1; }
};

bool isSpace(std::uint8_t c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

/// Header and ASCII tokens: whitespace and '#' comments between them.
class Tokens {
public:
    explicit Tokens(ByteReader& r)
        : m_r(r) { }

    // Consumes whitespace and whole comments. A '#' comment runs up to the next line break, which
    // the next pass then skips as whitespace. Stops at the first other byte or at the end of the
    // data.
    void skipSpace() {
        while (!m_r.atEnd()) {
            const std::uint8_t c = m_r.rest()[0];
            if (c == '#') {
                while (!m_r.atEnd() && m_r.rest()[0] != '\n' && m_r.rest()[0] != '\r')
                    m_r.skip(1);
            } else if (isSpace(c)) {
                m_r.skip(1);
            } else {
                return;
            }
        }
    }

    /// A decimal number up to `max`.
    unsigned number(unsigned max, const char* what) {
        skipSpace();
        unsigned v = 0;
        int digits = 0;
        while (!m_r.atEnd() && m_r.rest()[0] >= '0' && m_r.rest()[0] <= '9') {
            v = v * 10 + unsigned(m_r.u8() - '0');
            // The check runs after each digit, so a long run of digits is refused as soon as its
            // value passes max.
            if (v > max) m_r.damaged(std::string(what) + " out of range");
            ++digits;
        }
        // When there are no digits, reaching the end of the data is reported as truncation and any
        // other byte as damage.
        if (digits == 0) {
            if (m_r.atEnd()) m_r.truncated();
            m_r.damaged(std::string("expected a number for ") + what);
        }
        return v;
    }

    /// A word of letters, digits and underscores (PAM header keys and values).
    std::string word() {
        skipSpace();
        std::string w;
        // A word stops at whitespace or at 64 bytes. A longer word is split, and its remainder is
        // what the next call returns.
        while (!m_r.atEnd() && !isSpace(m_r.rest()[0]) && w.size() < 64)
            w.push_back(char(m_r.u8()));
        // skipSpace stops only at a non-space byte or at the end, so an empty word means the data
        // has run out.
        if (w.empty()) m_r.truncated();
        return w;
    }

    /// The single whitespace byte that ends a header before binary data.
    void headerEnd() {
        // Consumes exactly one byte, so binary data may begin with a byte that looks like
        // whitespace.
        if (!isSpace(m_r.u8())) m_r.damaged("no whitespace after the header");
    }

private:
    ByteReader& m_r;
};

// The largest width or height accepted while parsing; Plane::checkSize then checks the image size
// as a whole.
constexpr unsigned kMaxSideValue = 1u << 30;

// Keys are read in any order until ENDHDR, and a repeated key overwrites the earlier value. WIDTH,
// HEIGHT and MAXVAL are required, DEPTH defaults to 1, and TUPLTYPE only matters for
// black-and-white.
void readPamHeader(Tokens& t, ByteReader& r, PnmHeader& h) {
    std::string type;
    bool sizeSeen[3] = {};
    for (;;) {
        const std::string key = t.word();
        if (key == "ENDHDR") break;
        if (key == "WIDTH") {
            h.width = int(t.number(kMaxSideValue, "width"));
            sizeSeen[0] = true;
        } else if (key == "HEIGHT") {
            h.height = int(t.number(kMaxSideValue, "height"));
            sizeSeen[1] = true;
        } else if (key == "DEPTH") {
            // At most 4 samples per pixel: grey, grey plus alpha, RGB, or RGB plus alpha.
            h.depth = int(t.number(4, "depth"));
        } else if (key == "MAXVAL") {
            h.maxval = int(t.number(65535, "maximum value"));
            sizeSeen[2] = true;
        } else if (key == "TUPLTYPE") {
            type = t.word();
        } else {
            r.damaged("unknown header key " + key);
        }
    }
    t.headerEnd();
    if (!sizeSeen[0] || !sizeSeen[1] || !sizeSeen[2]) r.damaged("incomplete header");
    if (h.depth < 1) r.damaged("depth 0");
    // Depths 2 and 4 are taken as grey and RGB with a final alpha sample, whatever TUPLTYPE says.
    h.alpha = h.depth == 2 || h.depth == 4;
    // Black-and-white needs both the tuple type and a maxval of 1. Any other 0/1 tuple is read as
    // grey.
    h.bitmap = type.starts_with("BLACKANDWHITE") && h.maxval == 1;
}

PnmHeader readHeader(ByteReader& r) {
    const std::uint8_t* magic = r.take(2);
    // P1 to P3 are the ASCII bitmap, grey and colour forms, P4 to P6 their binary forms, and P7 is
    // PAM.
    if (magic[0] != 'P' || magic[1] < '1' || magic[1] > '7') throw Error("Not a PNM file");
    PnmHeader h;
    h.kind = magic[1] - '0';
    Tokens t(r);
    if (h.kind == 7) {
        readPamHeader(t, r, h);
    } else {
        h.width = int(t.number(kMaxSideValue, "width"));
        h.height = int(t.number(kMaxSideValue, "height"));
        // PBM headers carry no maxval, so it stays at 1.
        h.bitmap = h.kind == 1 || h.kind == 4;
        h.depth = h.kind == 3 || h.kind == 6 ? 3 : 1;
        if (!h.bitmap) h.maxval = int(t.number(65535, "maximum value"));
        // ASCII data may start after any amount of whitespace, but binary data starts after
        // exactly one byte.
        if (h.ascii())
            t.skipSpace();
        else
            t.headerEnd();
    }
    // A maxval of 0 would make the scaling divide by zero.
    if (h.maxval < 1) r.damaged("maximum value 0");
    Plane::checkSize(h.width, h.height);
    return h;
}

PixelFormat formatOf(const PnmHeader& h) {
    if (h.bitmap) return PixelFormat::Bw1;
    const bool wide = h.maxval > 255;
    // Depth 1 or 2 is grey, with the second sample being alpha; depth 3 or 4 is colour.
    if (h.depth <= 2) return wide ? PixelFormat::Gray16 : PixelFormat::Gray8;
    return wide ? PixelFormat::Rgb48 : PixelFormat::Rgb24;
}

/// File sample values to bitmap sample values (full range), clamped at maxval.
std::vector<std::uint16_t> scaleTable(const PnmHeader& h) {
    // Maps every possible file value to the full range, rounded to nearest, after clamping it to
    // maxval. With maxval 15 and 8-bit output, 7 becomes (7 * 255 + 7) / 15 = 119 and 15 becomes
    // 255.
    const unsigned full = h.maxval > 255 ? 65535 : 255;
    // There is an entry for every value a sample of this width can hold, so a binary sample can
    // index the table directly.
    std::vector<std::uint16_t> t(h.sampleBytes() == 2 ? 65536 : 256);
    for (unsigned v = 0; v < t.size(); ++v) {
        const unsigned c = std::min(v, unsigned(h.maxval));
        t[v] = std::uint16_t(
            (std::uint64_t(c) * full + unsigned(h.maxval) / 2) / unsigned(h.maxval));
    }
    return t;
}

/// Stores one row of samples (already as numbers) into the bitmap.
class RowStore {
public:
    // Keeps a reference to the header, so the header must outlive the store.
    RowStore(const PnmHeader& h, Bitmap& bmp)
        : m_h(h)
        , m_bmp(bmp)
        , m_scale(scaleTable(h))
        , m_colors(h.depth - (h.alpha ? 1 : 0)) { }

    /// `samples` holds width x depth file values.
    void store(const std::uint16_t* s, int y) const {
        std::uint8_t* dst = m_bmp.mutableScanline(y);
        const int w = m_h.width, d = m_h.depth;
        if (m_h.bitmap) {
            // The row is cleared first because only set bits are written below, and this also
            // zeroes the padding bits of the last byte.
            std::memset(dst, 0, m_bmp.rowBytes());
            // PBM's 1 is black; PAM's black-and-white tuple is 1 for white.
            const bool oneIsWhite = m_h.kind == 7;
            for (int x = 0; x < w; ++x)
                if ((s[x * d] != 0) == oneIsWhite) dst[x >> 3] |= std::uint8_t(0x80 >> (x & 7));
        } else if (m_h.maxval > 255) {
            auto* out = reinterpret_cast<std::uint16_t*>(dst);
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < m_colors; ++c)
                    out[x * m_colors + c] = m_scale[s[x * d + c]];
        } else {
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < m_colors; ++c)
                    dst[x * m_colors + c]
                        = std::uint8_t(m_scale[std::min<unsigned>(s[x * d + c], 255)]);
        }
        if (m_h.alpha) {
            std::uint8_t* a = m_bmp.mutableAlphaLine(y);
            const unsigned max = unsigned(m_h.maxval);
            for (int x = 0; x < w; ++x) {
                const unsigned v = std::min<unsigned>(s[x * d + d - 1], max);
                // Alpha is scaled from 0..maxval to 0..255, rounded. With maxval 65535, a value of
                // 32768 becomes 128.
                a[x] = std::uint8_t((v * 255 + max / 2) / max);
            }
        }
    }

private:
    const PnmHeader& m_h;
    Bitmap& m_bmp;
    std::vector<std::uint16_t> m_scale;
    int m_colors;
};

std::size_t binaryRowBytes(const PnmHeader& h) {
    // P4 packs eight pixels into a byte. Every other binary kind, PAM black-and-white included,
    // uses whole samples.
    return h.kind == 4 ? (std::size_t(h.width) + 7) / 8
                       : std::size_t(h.width) * h.depth * h.sampleBytes();
}

/// Refuses, before the image is allocated, sizes that the bytes present can't hold.
void checkDataSize(const ByteReader& r, const PnmHeader& h) {
    // For example, a binary P6 of 10 x 2 pixels at maxval 255 needs 30 * 2 = 60 bytes.
    const std::uint64_t need = h.ascii()
        ? std::uint64_t(h.width) * h.height * h.depth // at least a character a sample
        : std::uint64_t(binaryRowBytes(h)) * h.height;
    if (need > r.remaining() + (h.ascii() ? 1 : 0)) r.truncated();
}

void readAscii(ByteReader& r, const PnmHeader& h, const RowStore& rows) {
    Tokens t(r);
    std::vector<std::uint16_t> row(std::size_t(h.width) * h.depth);
    for (int y = 0; y < h.height; ++y) {
        for (auto& v : row) {
            if (h.kind == 1) { // digits need no separators
                t.skipSpace();
                // Each P1 pixel is a single '0' or '1' character.
                const std::uint8_t c = r.u8();
                if (c != '0' && c != '1') r.damaged("bitmap digits must be 0 or 1");
                v = c - '0';
            } else {
                // Values above maxval are not refused here; RowStore clamps them.
                v = std::uint16_t(t.number(65535, "sample"));
            }
        }
        rows.store(row.data(), y);
    }
}

bool plainCopy(const PnmHeader& h) {
    // Only full-range samples without alpha can be copied without rescaling.
    return !h.alpha && (h.maxval == 255 || h.maxval == 65535);
}

void readBinary(ByteReader& r, const PnmHeader& h, Bitmap& bmp, const RowStore& rows) {
    const std::size_t rowBytes = binaryRowBytes(h);
    // All rows are taken at once; checkDataSize has already checked that these bytes are present.
    const std::uint8_t* base = r.take(std::uint64_t(rowBytes) * h.height);
    // Each range of rows gets its own samples buffer, and every worker writes only its own rows.
    parallelFor(0, h.height, [&](int y0, int y1) {
        std::vector<std::uint16_t> samples;
        for (int y = y0; y < y1; ++y) {
            const std::uint8_t* src = base + rowBytes * y;
            if (h.kind == 4) {
                std::uint8_t* dst = bmp.mutableScanline(y);
                for (std::size_t i = 0; i < rowBytes; ++i)
                    dst[i] = std::uint8_t(~src[i]);
            } else if (plainCopy(h) && h.maxval == 255 && !h.bitmap) {
                // 8-bit grey or RGB without alpha: the file row holds exactly the scanline's
                // bytes.
                std::memcpy(bmp.mutableScanline(y), src, rowBytes);
            } else if (plainCopy(h) && !h.bitmap) {
                auto* dst = reinterpret_cast<std::uint16_t*>(bmp.mutableScanline(y));
                for (std::size_t i = 0; i < rowBytes / 2; ++i)
                    dst[i] = std::uint16_t(src[2 * i] << 8 | src[2 * i + 1]);
            } else {
                // Everything else (other maxvals, alpha, PAM black-and-white) is turned into
                // numbers first and passed through RowStore.
                samples.resize(std::size_t(h.width) * h.depth);
                for (std::size_t i = 0; i < samples.size(); ++i)
                    samples[i] = h.sampleBytes() == 2
                        ? std::uint16_t(src[2 * i] << 8 | src[2 * i + 1])
                        : src[i];
                rows.store(samples.data(), y);
            }
        }
    });
}

// ---- writing

/// What one saved file holds.
struct PnmLayout {
    // The defaults describe an 8-bit P6 RGB file.
    int kind = 6;
    int depth = 3;
    int maxval = 255;
    bool alpha = false;
};

/// The bitmap in the form the extension's variant holds, and that variant.
Bitmap writable(const Bitmap& bitmap, const std::string& ext, PnmLayout& layout) {
    const PixelFormat f = bitmap.pixelFormat();
    const bool gray = f == PixelFormat::Gray8 || f == PixelFormat::Gray16;
    const bool rgb = f == PixelFormat::Rgb24 || f == PixelFormat::Rgb48 || f == PixelFormat::Rgba32;
    // A .pbm extension, or a Bw1 bitmap saved as anything other than .pgm or .ppm, gives
    // black-and-white: P4, or a BLACKANDWHITE PAM for .pam. For example, a Bw1 bitmap saved as
    // .pnm becomes a P4.
    if (ext == ".pbm" || (ext != ".pgm" && ext != ".ppm" && f == PixelFormat::Bw1)) {
        layout = { ext == ".pam" ? 7 : 4, 1, 1, false };
        return f == PixelFormat::Bw1 ? bitmap : convertTo(bitmap, PixelFormat::Bw1);
    }
    // Grey is chosen for .pgm, and for grey bitmaps not saved as .ppm. A Palette8 bitmap saved as
    // .pnm therefore becomes Rgb24 and is written as a P6.
    const bool toGray = ext == ".pgm" || (ext != ".ppm" && gray);
    // Grey and RGB bitmaps keep their 8- or 16-bit samples; every other format is converted to 8
    // bits.
    Bitmap src = toGray ? (gray ? bitmap : convertTo(bitmap, PixelFormat::Gray8))
                        : (rgb ? bitmap : convertTo(bitmap, PixelFormat::Rgb24));
    layout.kind = toGray ? 5 : 6;
    layout.depth = toGray ? 1 : 3;
    // maxval follows the sample size: 65535 for 16-bit samples, otherwise 255.
    layout.maxval = bitsPerSample(src.pixelFormat()) == 16 ? 65535 : 255;
    if (ext == ".pam") {
        layout.kind = 7;
        // Only PAM carries alpha; P5 and P6 files leave it out.
        layout.alpha = src.hasAlpha();
        layout.depth += layout.alpha ? 1 : 0;
    }
    return src;
}

std::string headerText(const Bitmap& src, const PnmLayout& l) {
    const std::string size = std::to_string(src.width()) + " " + std::to_string(src.height());
    if (l.kind == 4) return "P4\n" + size + "\n";
    if (l.kind != 7)
        return "P" + std::to_string(l.kind) + "\n" + size + "\n" + std::to_string(l.maxval) + "\n";
    const char* type = l.maxval == 1 ? "BLACKANDWHITE"
        : l.depth <= 2               ? (l.alpha ? "GRAYSCALE_ALPHA" : "GRAYSCALE")
                                     : (l.alpha ? "RGB_ALPHA" : "RGB");
    return "P7\nWIDTH " + std::to_string(src.width()) + "\nHEIGHT " + std::to_string(src.height())
        + "\nDEPTH " + std::to_string(l.depth) + "\nMAXVAL " + std::to_string(l.maxval)
        + "\nTUPLTYPE " + type + "\nENDHDR\n";
}

// A wide sample is written most significant byte first.
void putSample(std::uint8_t*& dst, unsigned v, bool wide) {
    if (wide) *dst++ = std::uint8_t(v >> 8);
    *dst++ = std::uint8_t(v);
}

/// One row of a PAM file or of a 16-bit PGM/PPM: interleaved samples, big-endian when wide.
void fillSamples(const Bitmap& src, const PnmLayout& l, int y, std::uint8_t* dst) {
    const bool wide = l.maxval > 255;
    const int colors = l.depth - (l.alpha ? 1 : 0);
    const std::uint8_t* row = src.scanline(y);
    const std::uint8_t* a = src.hasAlphaPlane() ? src.alphaLine(y) : nullptr;
    const bool rgba = src.pixelFormat() == PixelFormat::Rgba32;
    for (int x = 0; x < src.width(); ++x) {
        // PAM black-and-white takes one byte per pixel holding the bit, so 1 is white.
        if (l.maxval == 1) {
            putSample(dst, row[x >> 3] >> (7 - (x & 7)) & 1, false);
            continue;
        }
        for (int c = 0; c < colors; ++c) {
            if (wide) {
                std::uint16_t v;
                std::memcpy(&v, row + 2 * (x * colors + c), 2);
                putSample(dst, v, true);
            } else {
                // Rgba32 pixels are four bytes apart even when only three colour samples are
                // written; this is how a P6 written from Rgba32 leaves out the alpha.
                putSample(dst, row[x * (rgba ? 4 : colors) + c], false);
            }
        }
        if (l.alpha) {
            // Alpha comes from the fourth byte of Rgba32, else from the alpha plane, else it is
            // opaque. A 16-bit file gets av * 257, so 255 becomes 65535.
            const unsigned av = rgba ? row[4 * x + 3] : a ? a[x] : 255;
            putSample(dst, wide ? av * 257 : av, wide);
        }
    }
}

void writeData(ByteSink& out, const Bitmap& src, const PnmLayout& l) {
    const int h = src.height();
    if (l.kind == 4) {
        const std::size_t n = src.rowBytes();
        const int tail = src.width() % 8;
        writeRows(out, h, n, [&](int y, std::uint8_t* dst) {
            const std::uint8_t* row = src.scanline(y);
            for (std::size_t i = 0; i < n; ++i)
                dst[i] = std::uint8_t(~row[i]);
            // The padding bits of the last byte are cleared: a width of 10 gives a tail of 2 and
            // the mask 0xC0.
            if (tail) dst[n - 1] &= std::uint8_t(0xFF << (8 - tail));
        });
        return;
    }
    // The rows of 8-bit P5 and P6 files are the scanlines unchanged. Rgba32 has to lose its fourth
    // byte and 16-bit rows need byte swapping, so those go through fillSamples.
    if (l.kind != 7 && l.maxval == 255 && src.pixelFormat() != PixelFormat::Rgba32) {
        for (int y = 0; y < h; ++y)
            out.write(src.scanline(y), src.rowBytes());
        return;
    }
    // One byte per sample at maxval 1 or 255, two bytes at 65535.
    const std::size_t rowBytes = std::size_t(src.width()) * l.depth * (l.maxval > 255 ? 2 : 1);
    writeRows(out, h, rowBytes, [&](int y, std::uint8_t* dst) { fillSamples(src, l, y, dst); });
}

class PnmCodec final : public Codec {
public:
    std::string name() const override { return "PNM"; }
    std::vector<std::string> extensions() const override {
        return { ".ppm", ".pgm", ".pbm", ".pnm", ".pam" };
    }

    // A PNM file starts with 'P', a digit from 1 to 7 and a whitespace byte.
    bool matches(std::span<const std::uint8_t> head) const override {
        return head.size() >= 3 && head[0] == 'P' && head[1] >= '1' && head[1] <= '7'
            && isSpace(head[2]);
    }

    DecodedImage read(const ByteSource& source, const ReadOptions&) const override {
        const SourceBytes file(source);
        const std::span<const std::uint8_t> data = file;
        ByteReader r(data, "PNM");
        const PnmHeader h = readHeader(r);
        // Runs before the bitmap is allocated, so a header claiming a huge image is refused
        // without allocating it.
        checkDataSize(r, h);
        DecodedImage out;
        out.bitmap = Bitmap(h.width, h.height, formatOf(h));
        // The alpha plane has to exist before RowStore writes into it.
        if (h.alpha) out.bitmap.addAlphaPlane();
        const RowStore rows(h, out.bitmap);
        if (h.ascii())
            readAscii(r, h, rows);
        else
            readBinary(r, h, out.bitmap, rows);
        return out;
    }

    void write(
        ByteSink& sink, const Bitmap& bitmap, const FormatParams&, const Metadata&) const override {
        PnmLayout layout;
        // The variant written is chosen from the sink's file extension.
        const Bitmap src = writable(bitmap, extensionOf(sink.name()), layout);
        const std::string head = headerText(src, layout);
        sink.write(head.data(), head.size());
        writeData(sink, src, layout);
    }
};

} // namespace

std::shared_ptr<const Codec> makePnmCodec() {
    return std::make_shared<PnmCodec>();
}

} // namespace ie::io
