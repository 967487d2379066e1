// A filter that fails part-way must leave the image exactly as it was.
#include "FilterTestUtil.h"
#include "imaging/Parallel.h"
#include "proc/filter/FilterCore.h"
#include "support/TestImages.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace ie;
using namespace vst::test;

TEST(FilterFailure, AFilterThatThrowsMidwayLeavesTheImageUnchanged) {
    struct Case {
        bool selection;
        proc::detail::Writes writes;
    };
    // Every combination of with or without a selection and the two Writes modes.
    for (const Case& c : { Case { true, proc::detail::Writes::Some },
             Case { true, proc::detail::Writes::Every }, Case { false, proc::detail::Writes::Some },
             Case { false, proc::detail::Writes::Every } }) {
        SCOPED_TRACE(testing::Message() << c.selection << int(c.writes));
        Bitmap image = noise(300, 400, PixelFormat::Rgb24);
        // Built with the same arguments as image, and the final check needs the two to match.
        const Bitmap original = noise(300, 400, PixelFormat::Rgb24);
        Selection sel(300, 400);
        sel.selectEllipse({ 20, 30, 250, 330 });
        // Inverts rows band by band on every thread, then fails once a third is done.
        const auto failing = [](const Bitmap& src, Bitmap& dst, Rect rect) {
            // Rows are split into bands across threads; any row at or past one third of rect
            // throws, so some bands have already written inverted rows when the exception leaves.
            ie::parallelFor(rect.y, rect.bottom(), [&](int y0, int y1) {
                for (int y = y0; y < y1; ++y) {
                    if (y >= rect.y + rect.h / 3) throw std::runtime_error("forced failure");
                    for (int i = 0; i < rect.w * 3; ++i)
                        dst.mutableScanline(y)[rect.x * 3 + i]
                            = std::uint8_t(255 - src.scanline(y)[rect.x * 3 + i]);
                }
            });
        };
        // The runtime_error must come out of filterWithSource with its type intact, and the image
        // must keep its size and every sample.
        EXPECT_THROW(proc::detail::filterWithSource(
                         image, c.selection ? &sel : nullptr, "Test", failing, c.writes),
            std::runtime_error);
        ASSERT_EQ(image.width(), 300);
        EXPECT_EQ(maxSampleDiff(image, original), 0);
    }
}
