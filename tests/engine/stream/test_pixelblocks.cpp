#include "layers/ImageLayer.h"
#include "stream/PixelBlocks.h"
#include "support/TestImages.h"

#include <gtest/gtest.h>

using namespace ie;

namespace {

Bitmap decode(const std::vector<std::uint8_t>& block) {
    MemoryBudget budget;
    const MemorySource source(block);
    return decodeRawBitmap(source, { 0, std::int64_t(block.size()), true }, budget);
}

} // namespace

// Three layers on two threads: two whole blocks, then one shared in parts. Taken in write order
// each is its own bitmap's block; a bitmap out of order is compressed on the spot; blocks never
// taken are dropped when the save stops early.
TEST(PixelBlocks, EachTakenBlockHoldsItsBitmap) {
    LayerStack stack;
    stack.add(std::make_unique<ImageLayer>(vst::test::noise(300, 200, PixelFormat::Rgb24, 2)));
    stack.add(std::make_unique<ImageLayer>(vst::test::photoLike(640, 480)));
    stack.add(std::make_unique<ImageLayer>(vst::test::photoLike(3000, 2000))); // 18 MB: parts
    std::vector<const Bitmap*> bitmaps;
    for (const auto& layer : stack.layers())
        bitmaps.push_back(&static_cast<const ImageLayer&>(*layer).bitmap);
    for (int level : { kRawZlibLevel, kRawFastZlibLevel }) {
        SCOPED_TRACE("level " + std::to_string(level));
        PixelBlocks blocks({ &stack }, level);
        const Bitmap outOfOrder = vst::test::photoLike(50, 40);
        EXPECT_TRUE(decode(blocks.take(outOfOrder)).samePixels(outOfOrder));
        for (const Bitmap* bmp : bitmaps)
            EXPECT_TRUE(decode(blocks.take(*bmp)).samePixels(*bmp));
    }
    const PixelBlocks dropped({ &stack, &stack });
}
