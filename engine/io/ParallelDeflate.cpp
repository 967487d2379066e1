#include "io/ParallelDeflate.h"

#include "imaging/Error.h"
#include "imaging/Parallel.h"

#include <isa-l/igzip_lib.h>
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <memory>

namespace ie::io {

namespace {

// libdeflate's levels search harder than zlib's of the same number. Measured on noisy and on
// smooth 24-MP photos, raw and PNG-filtered, these give zlib's size at its level or less in the
// least time (libdeflate's 6 is three times slower than its 4 on smooth photos, for 1 % less).
constexpr std::array<int, 10> kLibdeflateLevel = { 0, 1, 2, 3, 4, 4, 4, 6, 9, 12 };

// Band of rows compressed as one piece on the strip path: large enough that the history lost
// at each full flush costs nothing measurable.
constexpr std::size_t kBandBytes = 4u << 20;

struct CompressorDeleter {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

libdeflate_compressor& compressorFor(int l) {
    // One per thread and level: a compressor holds megabytes of tables.
    thread_local std::array<std::unique_ptr<libdeflate_compressor, CompressorDeleter>, 13> cache;
    auto& slot = cache[std::size_t(l)];
    if (!slot) slot.reset(libdeflate_alloc_compressor(l));
    if (!slot) throw Error("Not enough memory to compress");
    return *slot;
}

// libdeflate ends every stream with a final block. To let another piece follow, zlib walks the
// blocks (Z_BLOCK stops before each header) to find the final block's header and the stream's
// last bit; the final flag is cleared and an empty stored block ends the piece on a byte, as a
// sync flush would.
void openEnd(std::vector<std::uint8_t>& d) {
    z_stream z {};
    if (inflateInit2(&z, -15) != Z_OK) throw Error("Not enough memory to compress");
    const std::unique_ptr<z_stream, int (*)(z_stream*)> guard(&z, inflateEnd);
    thread_local std::vector<std::uint8_t> sink(1u << 18); // output is only walked over
    z.next_in = d.data();
    z.avail_in = uInt(d.size());
    std::uint64_t headerBit = 0; // where the block being decoded began
    std::uint64_t endBit = 0;
    while (endBit == 0) {
        z.next_out = sink.data();
        z.avail_out = uInt(sink.size());
        if (inflate(&z, Z_BLOCK) != Z_OK) throw Error("Compression failed");
        if ((z.data_type & 128) == 0) continue; // inside a block
        const std::uint64_t bit
            = std::uint64_t(z.next_in - d.data()) * 8 - unsigned(z.data_type & 7);
        // After the final block the padding of its last byte is not yet skipped.
        ((z.data_type & 64) != 0 ? endBit : headerBit) = bit;
    }
    d.resize(std::size_t((endBit + 7) / 8));
    d[std::size_t(headerBit / 8)] &= std::uint8_t(~(1u << (headerBit % 8)));
    const unsigned used = unsigned(endBit % 8);
    if (used != 0) d.back() &= std::uint8_t((1u << used) - 1); // the padding starts a header
    // Three zero bits: not final, stored. Past the padding they spill into a byte of their own.
    if (used == 0 || used > 5) d.push_back(0);
    for (std::uint8_t b : { 0x00, 0x00, 0xFF, 0xFF }) // length 0 and its complement
        d.push_back(b);
}

// Raw deflate of one band at ISA-L's level 1. Every band but the last ends with a full flush:
// byte-aligned and referring to nothing before it, so the bands join into one stream.
void deflateBand(std::span<const std::uint8_t> raw, bool last, DeflatePiece& band) {
    thread_local std::vector<std::uint8_t> levelBuffer(ISAL_DEF_LVL1_DEFAULT);
    isal_zstream z;
    isal_deflate_init(&z);
    z.level = 1;
    z.level_buf = levelBuffer.data();
    z.level_buf_size = std::uint32_t(levelBuffer.size());
    z.gzip_flag = IGZIP_DEFLATE;
    z.end_of_stream = last ? 1 : 0;
    z.flush = last ? NO_FLUSH : FULL_FLUSH;
    z.next_in = const_cast<std::uint8_t*>(raw.data());
    z.avail_in = std::uint32_t(raw.size());
    band.deflated.resize(raw.size() + raw.size() / 16 + 1024);
    std::size_t used = 0;
    for (;;) {
        z.next_out = band.deflated.data() + used;
        z.avail_out = std::uint32_t(band.deflated.size() - used);
        if (isal_deflate(&z) != COMP_OK) throw Error("Compression failed");
        used = band.deflated.size() - z.avail_out;
        const bool done
            = z.avail_in == 0 && (last ? z.internal_state.state == ZSTATE_END : z.avail_out > 0);
        if (done) break;
        band.deflated.resize(band.deflated.size() * 2);
    }
    band.deflated.resize(used);
    band.adler = std::uint32_t(isal_adler32(1, raw.data(), raw.size()));
    band.length = raw.size();
}

std::vector<std::uint8_t> deflateRowsInBands(
    int rows, std::size_t rowBytes, const RowProducer& produce) {
    const int bandRows = int(std::clamp<std::size_t>(
        kBandBytes / std::max<std::size_t>(rowBytes, 1), 1, std::size_t(std::max(rows, 1))));
    const int bandCount = std::max(1, (rows + bandRows - 1) / bandRows);
    return deflateBands(bandCount, [&](int b, std::vector<std::uint8_t>& raw) {
        const int y0 = b * bandRows, y1 = std::min(rows, y0 + bandRows);
        raw.resize(std::size_t(std::max(0, y1 - y0)) * rowBytes);
        if (y1 > y0) produce(y0, y1, raw.data());
        return std::span<const std::uint8_t>(raw);
    });
}

} // namespace

std::vector<std::uint8_t> deflateBands(int bandCount, const BandProducer& produce) {
    bandCount = std::max(bandCount, 1);
    std::vector<DeflatePiece> bands(static_cast<std::size_t>(bandCount));
    parallelFor(
        0, bandCount,
        [&](int b0, int b1) {
            std::vector<std::uint8_t> scratch;
            for (int b = b0; b < b1; ++b)
                deflateBand(produce(b, scratch), b == bandCount - 1, bands[std::size_t(b)]);
        },
        1);
    return joinPieces(bands);
}

std::vector<std::uint8_t> joinPieces(const std::vector<DeflatePiece>& pieces) {
    std::size_t total = 6;
    for (const DeflatePiece& p : pieces)
        total += p.deflated.size();
    std::vector<std::uint8_t> out;
    out.reserve(total);
    out.push_back(0x78); // deflate, 32K window
    out.push_back(0x01); // header check bits make 0x7801 divisible by 31; the level is a hint
    uLong adler = 1;
    for (const DeflatePiece& p : pieces) {
        out.insert(out.end(), p.deflated.begin(), p.deflated.end());
        adler = adler32_combine(adler, p.adler, z_off_t(p.length));
    }
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(std::uint8_t(adler >> shift));
    return out;
}

DeflatePiece libdeflatePiece(std::span<const std::uint8_t> raw, int libdeflateLevel, bool last,
    std::vector<std::uint8_t>& work) {
    libdeflate_compressor& c = compressorFor(libdeflateLevel);
    const std::size_t bound = libdeflate_deflate_compress_bound(&c, raw.size());
    if (work.size() < bound) work.resize(bound);
    const std::size_t n
        = libdeflate_deflate_compress(&c, raw.data(), raw.size(), work.data(), work.size());
    if (n == 0) throw Error("Compression failed");
    DeflatePiece piece;
    piece.deflated.assign(work.begin(), work.begin() + std::ptrdiff_t(n));
    if (!last) openEnd(piece.deflated);
    piece.adler = libdeflate_adler32(1, raw.data(), raw.size());
    piece.length = raw.size();
    return piece;
}

int libdeflateLevel(int zlibLevel) {
    return kLibdeflateLevel[std::size_t(std::clamp(zlibLevel, 0, 9))];
}

std::size_t libdeflateInto(
    const std::uint8_t* data, std::size_t n, int libdeflateLevel, std::vector<std::uint8_t>& out) {
    libdeflate_compressor& c = compressorFor(libdeflateLevel);
    const std::size_t bound = libdeflate_zlib_compress_bound(&c, n);
    if (out.size() < bound) out.resize(bound);
    const std::size_t size = libdeflate_zlib_compress(&c, data, n, out.data(), out.size());
    if (size == 0) throw Error("Compression failed");
    return size;
}

std::vector<std::uint8_t> zlibCompress(const std::uint8_t* data, std::size_t n, int level) {
    std::vector<std::uint8_t> out;
    out.resize(libdeflateInto(data, n, libdeflateLevel(level), out));
    return out;
}

std::vector<std::uint8_t> deflateRows(
    int rows, std::size_t rowBytes, const RowProducer& produce, int level) {
    if (level == 1) return deflateRowsInBands(rows, rowBytes, produce);
    const auto count = std::size_t(std::max(rows, 0));
    std::vector<std::uint8_t> raw(count * rowBytes);
    // Bands of rows produced on every core, then one call for the whole.
    const int bandRows
        = int(std::max<std::size_t>(1, kBandBytes / 4 / std::max<std::size_t>(rowBytes, 1)));
    parallelFor(
        0, (rows + bandRows - 1) / bandRows,
        [&](int b0, int b1) {
            for (int b = b0; b < b1; ++b) {
                const int y0 = b * bandRows, y1 = std::min(rows, y0 + bandRows);
                produce(y0, y1, raw.data() + std::size_t(y0) * rowBytes);
            }
        },
        1);
    return zlibCompress(raw.data(), raw.size(), level);
}

} // namespace ie::io
