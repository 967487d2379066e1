#include "stream/PixelBlocks.h"

#include "imaging/Parallel.h"
#include "stream/LayerRecord.h"

#include <algorithm>

namespace ie {

PixelBlocks::PixelBlocks(const std::vector<const LayerStack*>& stacks, int level)
    : m_level(level) {
    for (const LayerStack* stack : stacks)
        for (const auto& layer : stack->layers())
            if (layer->kind() == LayerKind::Image) {
                const auto& image = static_cast<const ImageLayer&>(*layer);
                if (storesRawZlibPixels(image)) m_bitmaps.push_back(&image.bitmap);
            }
    m_blocks.resize(m_bitmaps.size());
}

std::vector<std::uint8_t> PixelBlocks::take(const Bitmap& bitmap) {
    if (m_next >= m_bitmaps.size() || m_bitmaps[m_next] != &bitmap)
        return compressRawBitmap(bitmap, m_level);
    if (m_next == m_ready) {
        // A batch of one block per core bounds the compressed bytes held before they are written.
        // The fast level spreads each block over every core itself: one block at a time.
        const std::size_t batch = m_level == kRawFastZlibLevel ? 1 : std::size_t(threadCount());
        const std::size_t end = std::min(m_bitmaps.size(), m_next + batch);
        parallelFor(
            int(m_next), int(end),
            [&](int b, int e) {
                for (int i = b; i < e; ++i)
                    m_blocks[std::size_t(i)]
                        = compressRawBitmap(*m_bitmaps[std::size_t(i)], m_level);
            },
            1);
        m_ready = end;
    }
    return std::move(m_blocks[m_next++]);
}

} // namespace ie
