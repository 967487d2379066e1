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

libdeflate_compressor& compressorFor(int level) {
    const int l = libdeflateLevel(level);
    // One per thread and level: a compressor holds megabytes of tables.
    thread_local std::array<std::unique_ptr<libdeflate_compressor, CompressorDeleter>, 13> cache;
    auto& slot = cache[std::size_t(l)];
    if (!slot) slot.reset(libdeflate_alloc_compressor(l));
    if (!slot) throw Error("Not enough memory to compress");
    return *slot;
}

struct Band {
    std::vector<std::uint8_t> deflated;
    uLong adler = 1;
    std::size_t length = 0;
};

// Raw deflate of one band at ISA-L's level 1. Every band but the last ends with a full flush:
// byte-aligned and referring to nothing before it, so the bands join into one stream.
void deflateBand(std::span<const std::uint8_t> raw, bool last, Band& band) {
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
    band.adler = isal_adler32(1, raw.data(), raw.size());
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
    std::vector<Band> bands(static_cast<std::size_t>(bandCount));
    parallelFor(
        0, bandCount,
        [&](int b0, int b1) {
            std::vector<std::uint8_t> scratch;
            for (int b = b0; b < b1; ++b)
                deflateBand(produce(b, scratch), b == bandCount - 1, bands[std::size_t(b)]);
        },
        1);
    std::size_t total = 6;
    for (const Band& b : bands)
        total += b.deflated.size();
    std::vector<std::uint8_t> out;
    out.reserve(total);
    out.push_back(0x78); // deflate, 32K window
    out.push_back(0x01); // fastest level; header check bits make 0x7801 divisible by 31
    uLong adler = 1;
    for (const Band& b : bands) {
        out.insert(out.end(), b.deflated.begin(), b.deflated.end());
        adler = adler32_combine(adler, b.adler, z_off_t(b.length));
    }
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(std::uint8_t(adler >> shift));
    return out;
}

int libdeflateLevel(int zlibLevel) {
    return kLibdeflateLevel[std::size_t(std::clamp(zlibLevel, 0, 9))];
}

std::vector<std::uint8_t> zlibCompress(const std::uint8_t* data, std::size_t n, int level) {
    libdeflate_compressor& c = compressorFor(level);
    std::vector<std::uint8_t> out(libdeflate_zlib_compress_bound(&c, n));
    const std::size_t size = libdeflate_zlib_compress(&c, data, n, out.data(), out.size());
    if (size == 0) throw Error("Compression failed");
    out.resize(size);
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
