// zlib streams (RFC 1950) for every writer that deflates: whole buffers through libdeflate, and
// pieces compressed on every core (rows, or the parts of a buffer) joined into one stream. Any
// zlib reader inflates the results.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace ie::io {

/// zlib's default compression level.
inline constexpr int kDefaultDeflateLevel = 6;

/// One zlib stream of `n` bytes at a zlib compression level (0 stores, 1 fastest, 9 smallest).
/// Throws ie::Error when memory runs out.
std::vector<std::uint8_t> zlibCompress(const std::uint8_t* data, std::size_t n, int level);

/// One zlib stream of `n` bytes at libdeflate's `libdeflateLevel` into `out`, grown to the
/// compression bound when smaller and never shrunk, so a run of calls reuses its pages; returns
/// the stream's length (its first bytes of `out`).
std::size_t libdeflateInto(
    const std::uint8_t* data, std::size_t n, int libdeflateLevel, std::vector<std::uint8_t>& out);

/// A piece of a zlib stream compressed apart from the others: raw deflate ending on a byte
/// boundary and, unless it is the stream's last, without a final block, so that pieces compressed
/// on several threads join in order into one stream (joinPieces).
struct DeflatePiece {
    std::vector<std::uint8_t> deflated;
    std::uint32_t adler = 1; ///< the Adler-32 of the piece's raw bytes
    std::size_t length = 0; ///< the count of its raw bytes
};

/// `raw` as a piece through libdeflate at `libdeflateLevel`; `last` when it ends the stream.
/// `work` is a buffer the caller's thread reuses.
DeflatePiece libdeflatePiece(std::span<const std::uint8_t> raw, int libdeflateLevel, bool last,
    std::vector<std::uint8_t>& work);

/// The zlib stream of `pieces` in order (the last made with `last`): header, pieces, checksum.
std::vector<std::uint8_t> joinPieces(const std::vector<DeflatePiece>& pieces);

/// The libdeflate level that gives zlib's size at `zlibLevel` (or less) in the least time, for
/// writers whose library calls libdeflate itself.
int libdeflateLevel(int zlibLevel);

/// Produces rows [y0, y1) of raw data into `out` (already sized to (y1 - y0) * rowBytes).
using RowProducer = std::function<void(int y0, int y1, std::uint8_t* out)>;

/// Gives band `band`'s bytes: in `scratch` (the worker's own buffer, to reuse) or elsewhere.
using BandProducer
    = std::function<std::span<const std::uint8_t>(int band, std::vector<std::uint8_t>& scratch)>;

/// One zlib stream of `bandCount` bands, produced and compressed on every core at the fastest
/// level (ISA-L's 1) and joined at full flushes: about eight times faster than level 6, larger.
std::vector<std::uint8_t> deflateBands(int bandCount, const BandProducer& produce);

/// One zlib stream of `rows` rows of `rowBytes` bytes each, produced in bands on every core.
/// Level 1 compresses the bands on every core too and joins them at full flushes; the other
/// levels compress the whole in one call, which is smaller at the same speed or better.
std::vector<std::uint8_t> deflateRows(
    int rows, std::size_t rowBytes, const RowProducer& produce, int level = kDefaultDeflateLevel);

} // namespace ie::io
