// The raw bitmap block of image layer records ("TIEBITMAPRAW"), stored or zlib-compressed.
#pragma once

#include "imaging/Bitmap.h"
#include "io/ByteSource.h"
#include "io/ParallelDeflate.h"
#include "stream/MemoryBudget.h"
#include "stream/StreamReader.h"
#include "stream/StreamWriter.h"

#include <cstdint>
#include <vector>

namespace ie {

/// Pixel compression values of image layer records that hold a raw bitmap.
inline constexpr std::int32_t kRawZlib = -1;
inline constexpr std::int32_t kRawStored = -2;

/// Row alignment (in bits) this engine writes.
inline constexpr std::int32_t kRawBitAlignment = 32;

/// The zlib level of compressed blocks (zlib's default: any reader inflates them).
inline constexpr int kRawZlibLevel = io::kDefaultDeflateLevel;

/// The level of files that only have to outlive a crash (recovery files): ISA-L's fastest, on
/// every core, for blocks larger than the normal level's. Any reader inflates them.
inline constexpr int kRawFastZlibLevel = 1;

/// The raw bitmap as one zlib stream (the block of kRawZlib): compressed in one piece, or in
/// bands on every core at kRawFastZlibLevel.
std::vector<std::uint8_t> compressRawBitmap(const Bitmap& bitmap, int level = kRawZlibLevel);

/// Buffers that a run of compressRawBitmapInto and compressRawBitmapPart calls on one thread
/// reuses, so that each layer does not fault in fresh pages for its raw bytes and its bound.
struct RawBitmapScratch {
    std::vector<std::uint8_t> raw;
    std::vector<std::uint8_t> deflated;
};

/// compressRawBitmap at a level other than kRawFastZlibLevel, left as the first bytes of
/// `scratch.deflated`, for a caller that takes the buffer itself: returns the block's length.
std::size_t compressRawBitmapInto(const Bitmap& bitmap, int level, RawBitmapScratch& scratch);

/// How many parts (at most `wanted`) the block of `bitmap` is worth sharing between threads.
int rawBitmapParts(const Bitmap& bitmap, int wanted);

/// Part `part` of `parts` of the block of `bitmap` (not at kRawFastZlibLevel): a share of its rows
/// as a piece that io::joinPieces joins in order with the other parts into the whole block.
io::DeflatePiece compressRawBitmapPart(
    const Bitmap& bitmap, int part, int parts, int level, RawBitmapScratch& scratch);

/// Writes an int32 byte count m and m bytes: the raw bitmap zlib-compressed (kRawZlib) or as it
/// is (kRawStored). `compressed` is the block of compressRawBitmap when it is at hand already.
void writeRawBitmap(StreamWriter& out, const Bitmap& bitmap, std::int32_t compression,
    const std::vector<std::uint8_t>& compressed = {});

/// Where a raw bitmap lies in a source (after its byte count).
struct RawBitmapBlock {
    std::int64_t offset = 0;
    std::int64_t length = 0;
    bool compressed = true;
};

/// Reads the int32 byte count, checks the block lies inside the stream and moves past it.
RawBitmapBlock locateRawBitmap(StreamReader& in, std::int32_t compression);

/// Decodes a block, inflating straight into the bitmap's rows. Every size is checked against the
/// block and `budget` before allocating. Blocks of one source may be decoded on several threads.
Bitmap decodeRawBitmap(const ByteSource& source, const RawBitmapBlock& block, MemoryBudget& budget);

} // namespace ie
