// zlib streams (RFC 1950) for every writer that deflates: whole buffers through libdeflate, and
// rows produced on every core. Any zlib reader inflates the results.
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
