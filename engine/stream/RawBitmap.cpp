/*
 * Writes a bitmap as the raw pixel block of image layer records and reads it back. RawChunks lays
 * the block out as a header, the colour rows and a has-alpha byte, then optional alpha rows and an
 * opacity byte. These are split into chunks of about a megabyte whose offsets are known in
 * advance, so chunks can be filled on several threads, deflated as bands or in parts, or streamed
 * straight to a writer. decodeRawBitmap reads the same layout back, checking every claimed size
 * against the block and a MemoryBudget before allocating.
 */
#include "stream/RawBitmap.h"

#include "imaging/Error.h"
#include "imaging/Parallel.h"
#include "io/ParallelDeflate.h"
#include "stream/BlockReader.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace ie {

namespace {

constexpr char kMagic[12] = { 'T', 'I', 'E', 'B', 'I', 'T', 'M', 'A', 'P', 'R', 'A', 'W' };
constexpr std::int32_t kRawVersion = 0;
constexpr int kMaxPaletteSize = 256;
// Bytes of the header after the palette: width, height, format, full, palette used, black and
// white values, four channel offsets, offsets enabled, contrast, bit alignment.
constexpr std::size_t kHeaderTail = 4 + 4 + 1 + 1 + 4 + 8 + 8 + 16 + 1 + 4 + 4;
// Rows gathered as one piece: about 1 MB, so both cores share even small layers.
constexpr std::size_t kChunkBytes = 1 << 20;

// Rounds the row's bits up to a multiple of alignBits and gives bytes: 3 pixels at 24 bits with
// 32-bit alignment are 72 bits, rounded to 96, so 12 bytes.
std::int64_t rowLength(std::int64_t width, int bitsPerPixel, int alignBits) {
    return (width * bitsPerPixel + alignBits - 1) / alignBits * (alignBits / 8);
}

// Values are copied as their in-memory bytes, so they go out in the machine's byte order.
void put(std::vector<std::uint8_t>& v, const void* p, std::size_t n) {
    const auto* b = static_cast<const std::uint8_t*>(p);
    v.insert(v.end(), b, b + n);
}
template <class T> void put(std::vector<std::uint8_t>& v, T value) {
    put(v, &value, sizeof value);
}

std::vector<std::uint8_t> headerBytes(const Bitmap& bmp) {
    std::vector<std::uint8_t> h;
    put(h, kMagic, sizeof kMagic);
    put<std::int32_t>(h, kRawVersion);
    const auto& pal = bmp.palette();
    // A palette longer than 256 entries is cut to its first 256, the most the decoder accepts.
    const auto q = std::int32_t(std::min<std::size_t>(pal.size(), kMaxPaletteSize));
    put<std::int32_t>(h, q);
    for (int i = 0; i < q; ++i) { // entries stored blue, green, red like every colour here
        const std::uint8_t bgr[3] = { pal[i].b, pal[i].g, pal[i].r };
        put(h, bgr, 3);
    }
    put<std::int32_t>(h, bmp.width());
    put<std::int32_t>(h, bmp.height());
    put<std::uint8_t>(h, std::uint8_t(bmp.pixelFormat()));
    put<std::uint8_t>(h, 0); // full: only meaningful for alpha
    // The palette-used count is set only for Palette8; other formats still store their palette
    // entries but record 0 here.
    put<std::int32_t>(h, bmp.pixelFormat() == PixelFormat::Palette8 ? q : 0);
    put<double>(h, 0.0); // black and white values: unused by integer formats
    put<double>(h, 0.0);
    for (int i = 0; i < 4; ++i)
        put<std::int32_t>(h, 0); // channel offsets
    put<std::uint8_t>(h, 0);
    put<std::int32_t>(h, 0); // contrast
    // The fields from width to here add up to the kHeaderTail bytes that the decoder reads in one
    // piece.
    put<std::int32_t>(h, kRawBitAlignment);
    return h;
}

// libdeflate's level for a block at a zlib level. On a photo's raw pixels its greedy level 2
// comes within 1.4 % of zlib 6's size (0.987 on a noisy 24-MP photo, 1.013 on a smooth one) in
// 45 to 49 % of zlib's time; its level 4, which PNG's filtered rows need to match zlib, saves
// another 0.1 % for 5 % more time.
int rawLibdeflateLevel(int zlibLevel) {
    // Levels outside 3 to 6 keep io::libdeflateLevel's mapping.
    return zlibLevel >= 3 && zlibLevel <= 6 ? 2 : io::libdeflateLevel(zlibLevel);
}

// A part of a block shared between threads: below this a second thread costs more than it saves.
constexpr std::size_t kMinPartBytes = 8u << 20;

// The raw bitmap as a sequence of chunks: header and colour rows, then alpha rows. Rows go out
// padded with zeros (never the stride's leftover bytes), so equal bitmaps give equal files.
class RawChunks {
public:
    // Chunk counts round up: with 12000-byte colour rows, 87 rows fit in a chunk, so 3000 rows
    // make 35 colour chunks; 4000-byte alpha rows give 262 rows per chunk and 12 alpha chunks.
    explicit RawChunks(const Bitmap& bmp)
        : m_bmp(bmp)
        , m_header(headerBytes(bmp))
        , m_rowLen(std::size_t(
              rowLength(bmp.width(), bitsPerPixel(bmp.pixelFormat()), kRawBitAlignment)))
        , m_alphaLen(std::size_t(rowLength(bmp.width(), 8, kRawBitAlignment)))
        , m_hasAlpha(bmp.hasAlphaPlane())
        , m_colourRows(rowsPerChunk(m_rowLen))
        , m_alphaRows(rowsPerChunk(m_alphaLen))
        , m_colourChunks((bmp.height() + m_colourRows - 1) / m_colourRows)
        , m_alphaChunks(m_hasAlpha ? (bmp.height() + m_alphaRows - 1) / m_alphaRows : 0) { }

    int count() const { return m_colourChunks + m_alphaChunks; }

    // Chunk 0 also carries the header, the last colour chunk ends with the has-alpha byte and the
    // last alpha chunk with the opacity byte; chunkOffset and totalBytes count exactly this
    // layout.
    template <class Sink> void feed(int chunk, const Sink& sink) const {
        const int h = m_bmp.height();
        if (chunk < m_colourChunks) {
            if (chunk == 0) sink(m_header.data(), m_header.size());
            const int y1 = std::min(h, (chunk + 1) * m_colourRows);
            for (int y = chunk * m_colourRows; y < y1; ++y)
                emitRow(sink, m_bmp.scanline(y), m_bmp.rowBytes(), m_rowLen, lastByteMask());
            if (chunk == m_colourChunks - 1) {
                const std::uint8_t hasAlpha = m_hasAlpha ? 1 : 0;
                sink(&hasAlpha, 1);
            }
            return;
        }
        const int a = chunk - m_colourChunks;
        const int y1 = std::min(h, (a + 1) * m_alphaRows);
        for (int y = a * m_alphaRows; y < y1; ++y)
            emitRow(sink, m_bmp.alphaLine(y), std::size_t(m_bmp.width()), m_alphaLen, 0xFF);
        if (a == m_alphaChunks - 1) {
            const std::uint8_t full = m_bmp.alphaIsOpaque() ? 1 : 0;
            sink(&full, 1);
        }
    }

    /// Chunks [c0, c1) into `all` (resized to them), gathered on every core.
    void gather(int c0, int c1, std::vector<std::uint8_t>& all) const {
        // Each chunk is copied to its own precomputed offset, so the workers write disjoint ranges
        // of `all` without coordinating.
        const std::size_t start = chunkOffset(c0);
        all.resize(endOffset(c1) - start);
        parallelFor(
            c0, c1,
            [&](int b, int e) {
                for (int c = b; c < e; ++c) {
                    std::uint8_t* p = all.data() + (chunkOffset(c) - start);
                    feed(c, [&](const std::uint8_t* d, std::size_t n) {
                        std::memcpy(p, d, n);
                        p += n;
                    });
                }
            },
            1);
    }

    // The two added bytes are the has-alpha byte and, with alpha, the opacity byte.
    std::int64_t totalBytes() const {
        std::int64_t n
            = std::int64_t(m_header.size()) + std::int64_t(m_rowLen) * m_bmp.height() + 1;
        if (m_hasAlpha) n += std::int64_t(m_alphaLen) * m_bmp.height() + 1;
        return n;
    }

private:
    std::size_t endOffset(int chunk) const {
        return chunk == count() ? std::size_t(totalBytes()) : chunkOffset(chunk);
    }
    // Chunk 0 starts at 0 and holds the header; the first alpha chunk starts after the whole
    // colour plane and the has-alpha byte.
    std::size_t chunkOffset(int chunk) const {
        if (chunk == 0) return 0;
        if (chunk < m_colourChunks)
            return m_header.size() + std::size_t(chunk) * std::size_t(m_colourRows) * m_rowLen;
        const std::size_t alpha = m_header.size() + m_rowLen * std::size_t(m_bmp.height()) + 1;
        return alpha + std::size_t(chunk - m_colourChunks) * std::size_t(m_alphaRows) * m_alphaLen;
    }
    // A row longer than a chunk still makes a chunk of one row.
    static int rowsPerChunk(std::size_t rowLen) {
        return int(std::max<std::size_t>(1, kChunkBytes / std::max<std::size_t>(rowLen, 1)));
    }
    // 1-bit rows: the bits past the last pixel are cleared.
    std::uint8_t lastByteMask() const {
        // For width 5 at one bit per pixel in one byte, spare is 3 and the mask 0xF8 keeps the
        // five pixel bits; when pixels fill whole bytes, spare is 0 and the mask 0xFF sends rows
        // unchanged.
        const int spare
            = int(m_bmp.rowBytes() * 8) - m_bmp.width() * bitsPerPixel(m_bmp.pixelFormat());
        return std::uint8_t(0xFF << spare);
    }
    template <class Sink>
    static void emitRow(const Sink& sink, const std::uint8_t* row, std::size_t bytes,
        std::size_t padded, std::uint8_t lastMask) {
        // At the 32-bit alignment written here an alpha row's padding is at most 3 bytes, well
        // within the 32 zeros.
        static const std::uint8_t zeros[32] = {};
        if (lastMask == 0xFF) {
            sink(row, bytes);
        } else {
            sink(row, bytes - 1);
            const std::uint8_t last = row[bytes - 1] & lastMask;
            sink(&last, 1);
        }
        if (padded > bytes) sink(zeros, padded - bytes);
    }

    const Bitmap& m_bmp;
    std::vector<std::uint8_t> m_header;
    std::size_t m_rowLen, m_alphaLen;
    bool m_hasAlpha;
    int m_colourRows, m_alphaRows;
    int m_colourChunks, m_alphaChunks;
};

} // namespace

std::vector<std::uint8_t> compressRawBitmap(const Bitmap& bitmap, int level) {
    const RawChunks chunks(bitmap);
    // At kRawFastZlibLevel each chunk is rebuilt into the band buffer passed in, cleared first,
    // and handed to deflateBands as one band.
    if (level == kRawFastZlibLevel)
        // Each chunk a band of its own: no copy of the whole block is gathered first.
        return io::deflateBands(chunks.count(), [&](int c, std::vector<std::uint8_t>& band) {
            band.clear();
            chunks.feed(c,
                [&](const std::uint8_t* p, std::size_t n) { band.insert(band.end(), p, p + n); });
            return std::span<const std::uint8_t>(band);
        });
    RawBitmapScratch scratch;
    // scratch.deflated can be longer than the block, so only its first n bytes are copied out.
    const std::size_t n = compressRawBitmapInto(bitmap, level, scratch);
    return { scratch.deflated.begin(), scratch.deflated.begin() + std::ptrdiff_t(n) };
}

std::size_t compressRawBitmapInto(const Bitmap& bitmap, int level, RawBitmapScratch& scratch) {
    const RawChunks chunks(bitmap);
    // The whole raw block is gathered into scratch.raw for one libdeflate call; the returned
    // length marks where the block ends in scratch.deflated.
    chunks.gather(0, chunks.count(), scratch.raw);
    return io::libdeflateInto(
        scratch.raw.data(), scratch.raw.size(), rawLibdeflateLevel(level), scratch.deflated);
}

int rawBitmapParts(const Bitmap& bitmap, int wanted) {
    const RawChunks chunks(bitmap);
    // One part per 8 MB of raw bytes, no more than the chunks or `wanted` and never fewer than 1:
    // a 40 MB block with 8 wanted gives 5 parts, a 6 MB block gives 1.
    const auto bySize = chunks.totalBytes() / std::int64_t(kMinPartBytes);
    return int(std::clamp<std::int64_t>(
        std::min<std::int64_t>(bySize, chunks.count()), 1, std::max(wanted, 1)));
}

io::DeflatePiece compressRawBitmapPart(
    const Bitmap& bitmap, int part, int parts, int level, RawBitmapScratch& scratch) {
    const RawChunks chunks(bitmap);
    // Chunks are shared out in proportion: 35 chunks in 3 parts give ranges 0 to 11, 11 to 23 and
    // 23 to 35, meeting end to end so every chunk lands in exactly one part.
    const int c0 = int(std::int64_t(chunks.count()) * part / parts);
    const int c1 = int(std::int64_t(chunks.count()) * (part + 1) / parts);
    chunks.gather(c0, c1, scratch.raw);
    // part == parts - 1 tells libdeflatePiece whether this piece is the block's last.
    return io::libdeflatePiece(
        scratch.raw, rawLibdeflateLevel(level), part == parts - 1, scratch.deflated);
}

void writeRawBitmap(StreamWriter& out, const Bitmap& bitmap, std::int32_t compression,
    const std::vector<std::uint8_t>& compressed) {
    if (bitmap.isNull()) throw Error("An empty bitmap has no raw pixel block");
    if (compression != kRawZlib && compression != kRawStored)
        throw Error("Unknown raw pixel compression " + std::to_string(compression));
    if (compression == kRawZlib) {
        std::vector<std::uint8_t> own;
        // `own` holds a block compressed here when none was given; the reference binds to
        // whichever buffer is used, and `own` lives until the return.
        const auto& block = compressed.empty() ? (own = compressRawBitmap(bitmap)) : compressed;
        // The byte count in front of the block is an int32, so a larger block cannot be described.
        if (block.size() > std::size_t(std::numeric_limits<std::int32_t>::max()))
            throw Error("The layer is too large to be saved in a project file");
        out.i32(std::int32_t(block.size()));
        out.bytes(block.data(), block.size());
        return;
    }
    // A stored block is streamed chunk by chunk to the writer, with no copy of the whole block.
    const RawChunks chunks(bitmap);
    if (chunks.totalBytes() > std::numeric_limits<std::int32_t>::max())
        throw Error("The layer is too large to be saved without compression");
    out.i32(std::int32_t(chunks.totalBytes()));
    for (int c = 0; c < chunks.count(); ++c)
        chunks.feed(c, [&](const std::uint8_t* p, std::size_t n) { out.bytes(p, n); });
}

RawBitmapBlock locateRawBitmap(StreamReader& in, std::int32_t compression) {
    const std::int32_t m = in.i32();
    if (m < 0) in.fail("negative length of the pixel data");
    in.need(m, "the pixel data");
    // Any compression other than kRawZlib, kRawStored included, marks the block as stored.
    RawBitmapBlock block { in.position(), m, compression == kRawZlib };
    in.skip(m);
    return block;
}

namespace {

// memcpy reads a value at any alignment out of the byte buffers.
template <class T> T take(const std::uint8_t*& p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    p += sizeof v;
    return v;
}

// Every decode failure names the source in the thrown error.
[[noreturn]] void damaged(const ByteSource& source, const std::string& problem) {
    throw Error("The project file \"" + source.name() + "\" is damaged: " + problem);
}

// Reads `rows` rows of `rowLen` bytes each into a plane's rows: straight into the row when the
// padding fits in the stride, else the padding is dropped.
template <class RowPtr>
void readRows(BlockReader& r, int rows, std::size_t rowBytes, std::size_t rowLen,
    std::size_t stride, const RowPtr& rowPtr) {
    // When the stride has room for the padded row, one read takes the row with its padding;
    // otherwise only rowBytes are kept and the padding is skipped.
    for (int y = 0; y < rows; ++y) {
        if (rowLen <= stride) {
            r.read(rowPtr(y), rowLen);
        } else {
            r.read(rowPtr(y), rowBytes);
            r.skip(rowLen - rowBytes);
        }
    }
}

} // namespace

Bitmap decodeRawBitmap(
    const ByteSource& source, const RawBitmapBlock& block, MemoryBudget& budget) {
    auto r = BlockReader::open(source, block.offset, block.length, block.compressed);
    // The first 20 bytes are the signature, version and palette count; the palette's length is
    // known only after them.
    std::uint8_t head[20];
    r->read(head, sizeof head);
    if (std::memcmp(head, kMagic, sizeof kMagic) != 0)
        damaged(source, "a layer's pixel block has a wrong signature");
    const std::uint8_t* p = head + sizeof kMagic;
    if (take<std::int32_t>(p) != kRawVersion)
        damaged(source, "a layer's pixel block has an unknown version");
    const auto q = take<std::int32_t>(p);
    if (q < 0 || q > kMaxPaletteSize) damaged(source, "a layer's palette size is out of range");
    std::vector<Rgb> palette(static_cast<std::size_t>(q));
    for (auto& c : palette) {
        std::uint8_t bgr[3];
        r->read(bgr, 3);
        // Entries are stored blue, green, red and are reversed into Rgb here.
        c = { bgr[2], bgr[1], bgr[0] };
    }
    std::uint8_t tail[kHeaderTail];
    r->read(tail, sizeof tail);
    p = tail;
    const auto width = take<std::int32_t>(p);
    const auto height = take<std::int32_t>(p);
    const auto format = take<std::uint8_t>(p);
    // 42 bytes are skipped, so the alignment comes from the last 4 bytes of the 55-byte tail.
    p += 1 + 4 + 8 + 8 + 16 + 1 + 4; // full, palette used, black/white, offsets, contrast: unused
    const auto align = take<std::int32_t>(p);
    Plane::checkSize(width, height);
    if (!isValidPixelFormat(format)) damaged(source, "a layer has an unknown pixel format");
    // The alignment must be whole bytes: rowLength multiplies by align / 8.
    if (align < 8 || align > 4096 || align % 8 != 0)
        damaged(source, "a layer's row alignment is invalid");
    const auto fmt = static_cast<PixelFormat>(format);
    const std::int64_t rowLen = rowLength(width, bitsPerPixel(fmt), align);
    // The claimed size is checked against the reader before the budget is drawn on and before the
    // bitmap is allocated, so a small file cannot demand a large allocation.
    if (rowLen * height > r->maxBytes())
        damaged(source, "a layer claims more pixels than its data holds");
    budget.take(rowLen * height, "layer pixels");

    Bitmap bmp(width, height, fmt);
    if (!palette.empty()) bmp.setPalette(std::move(palette));
    // The block's row length follows the file's alignment, which may differ from the bitmap's
    // stride; readRows drops padding the stride cannot hold.
    readRows(*r, height, bmp.rowBytes(), std::size_t(rowLen), bmp.colorPlane().stride(),
        [&](int y) { return bmp.mutableScanline(y); });
    std::uint8_t hasAlpha = 0;
    r->read(&hasAlpha, 1);
    if (hasAlpha) {
        // An Rgba32 bitmap carries alpha in its colour rows, so a separate alpha plane is
        // rejected.
        if (fmt == PixelFormat::Rgba32) damaged(source, "an RGBA layer has a second alpha channel");
        const std::int64_t alphaLen = rowLength(width, 8, align);
        if (alphaLen * height > r->maxBytes())
            damaged(source, "a layer claims more alpha than its data holds");
        budget.take(alphaLen * height, "layer transparency");
        // The plane starts opaque, and each of its rows is then overwritten from the block.
        bmp.addAlphaPlane(255);
        readRows(*r, height, std::size_t(width), std::size_t(alphaLen), bmp.alphaPlane().stride(),
            [&](int y) { return bmp.mutableAlphaLine(y); });
        std::uint8_t full = 0;
        // The opacity byte is read to keep the reader in step; its value is not used.
        r->read(&full, 1);
    }
    r->finish();
    return bmp;
}

} // namespace ie
