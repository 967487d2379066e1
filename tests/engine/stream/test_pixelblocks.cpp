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

// Seven layers on two threads: six whole blocks, the later ones compressed into the buffers of
// blocks given back (of other sizes), then one shared in parts. Taken in write order each is its
// own bitmap's block; a bitmap out of order is compressed on the spot; blocks never taken are
// dropped when the save stops early.
TEST(PixelBlocks, EachTakenBlockHoldsItsBitmap) {
    LayerStack stack;
    for (int i = 0; i < 6; ++i)
        stack.add(std::make_unique<ImageLayer>(i % 2 == 0
                ? vst::test::noise(300 - 40 * i, 200, PixelFormat::Rgb24, unsigned(i))
                : vst::test::photoLike(640, 480 - 50 * i)));
    stack.add(std::make_unique<ImageLayer>(vst::test::photoLike(3000, 2000))); // 18 MB: parts
    std::vector<const Bitmap*> bitmaps;
    for (const auto& layer : stack.layers())
        bitmaps.push_back(&static_cast<const ImageLayer&>(*layer).bitmap);
    for (int level : { kRawZlibLevel, kRawFastZlibLevel }) {
        SCOPED_TRACE("level " + std::to_string(level));
        PixelBlocks blocks({ &stack }, level);
        const Bitmap outOfOrder = vst::test::photoLike(50, 40);
        EXPECT_TRUE(decode(blocks.take(outOfOrder)).samePixels(outOfOrder));
        for (const Bitmap* bmp : bitmaps) {
            std::vector<std::uint8_t> block = blocks.take(*bmp);
            EXPECT_TRUE(decode(block).samePixels(*bmp));
            if (bmp != bitmaps.back()) { // a whole block, to the byte
                EXPECT_EQ(block, compressRawBitmap(*bmp, level));
            }
            blocks.giveBack(std::move(block));
        }
    }
    const PixelBlocks dropped({ &stack, &stack });
}
