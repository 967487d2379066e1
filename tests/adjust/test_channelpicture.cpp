/*
 * Checks channelPicture on a two-pixel bitmap, orange (200, 100, 50) and white, against a table of
 * channel choices. Ticking all RGB channels or none keeps the colours, ticking two zeroes the
 * third, and ticking one shows it as grey. HSV and CMYK choices show one component as grey. Each
 * case checks the white pixel and, when it says so, the orange one.
 */
#include "adjust/ChannelPicture.h"

#include <gtest/gtest.h>

using vst::adjust::ChannelChoice;
using vst::adjust::ChannelMode;
using vst::adjust::channelPicture;

namespace {

// An orange pixel and a white one.
ie::Bitmap twoPixels() {
    ie::Bitmap b(2, 1, ie::PixelFormat::Rgb24);
    b.setPixel(0, 0, { 200, 100, 50, 255 });
    b.setPixel(1, 0, { 255, 255, 255, 255 });
    return b;
}

ChannelChoice rgb(bool r, bool g, bool b) {
    ChannelChoice c;
    // Only the ticks are set; mode and index keep their defaults.
    c.red = r, c.green = g, c.blue = b;
    return c;
}

// Picks one component of a colour model by index.
ChannelChoice channel(ChannelMode mode, int index) {
    ChannelChoice c;
    c.mode = mode;
    c.index = index;
    return c;
}

} // namespace

TEST(ChannelPicture, EachChoiceShowsItsChannels) {
    // Worked values: orange's value is its largest channel, 200, so it shows grey 200; white has
    // saturation 0, so it shows black; white needs no black ink, so it stays white.
    const struct {
        const char* what;
        ChannelChoice choice;
        bool withOrange; // false: the case says nothing of the orange pixel
        ie::Rgba orange, white;
    } cases[] = {
        { "all ticked", rgb(true, true, true), true, { 200, 100, 50, 255 },
            { 255, 255, 255, 255 } },
        { "none ticked", rgb(false, false, false), true, { 200, 100, 50, 255 },
            { 255, 255, 255, 255 } },
        { "no blue", rgb(true, true, false), true, { 200, 100, 0, 255 }, { 255, 255, 0, 255 } },
        { "no red", rgb(false, true, true), true, { 0, 100, 50, 255 }, { 0, 255, 255, 255 } },
        { "red alone", rgb(true, false, false), true, { 200, 200, 200, 255 },
            { 255, 255, 255, 255 } },
        { "green alone", rgb(false, true, false), true, { 100, 100, 100, 255 },
            { 255, 255, 255, 255 } },
        { "blue alone", rgb(false, false, true), true, { 50, 50, 50, 255 },
            { 255, 255, 255, 255 } },
        { "value", channel(ChannelMode::Hsv, 2), true, { 200, 200, 200, 255 },
            { 255, 255, 255, 255 } },
        { "saturation of white", channel(ChannelMode::Hsv, 1), false, {}, { 0, 0, 0, 255 } },
        { "no black ink in white", channel(ChannelMode::Cmyk, 3), false, {},
            { 255, 255, 255, 255 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh bitmap, so no case sees another's result.
        const ie::Bitmap shown = channelPicture(twoPixels(), c.choice);
        ASSERT_EQ(shown.width(), 2);
        if (c.withOrange) {
            EXPECT_EQ(shown.pixel(0, 0), c.orange);
        }
        EXPECT_EQ(shown.pixel(1, 0), c.white);
    }
}
