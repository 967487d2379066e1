// The zlib pixel blocks of the image layers a save writes, compressed ahead on every core.
#pragma once

#include "imaging/Bitmap.h"
#include "layers/LayerStack.h"
#include "stream/RawBitmap.h"

#include <cstdint>
#include <vector>

namespace ie {

/// Each block is one whole-buffer job (a layer's raw bitmap), so the blocks of one batch, one per
/// core, compress at once and the writer takes them in order.
class PixelBlocks {
public:
    /// The blocks of the image layers of `stacks` that are saved as compressed raw bitmaps, in
    /// the order a save writes them, at zlib `level` (kRawZlibLevel or kRawFastZlibLevel).
    explicit PixelBlocks(const std::vector<const LayerStack*>& stacks, int level = kRawZlibLevel);

    /// The compressed raw bitmap of `bitmap`: the next block in write order comes from the batch
    /// compressed ahead; a bitmap out of order is compressed now.
    std::vector<std::uint8_t> take(const Bitmap& bitmap);

private:
    int m_level;
    std::vector<const Bitmap*> m_bitmaps;
    std::vector<std::vector<std::uint8_t>> m_blocks;
    std::size_t m_next = 0; ///< the next block in write order
    std::size_t m_ready = 0; ///< blocks before this one are compressed
};

} // namespace ie
