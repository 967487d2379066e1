/*
 * Produces the grey or partly blanked picture the channels dialog previews. The RGB mode counts
 * the ticked boxes to choose between the unchanged composite, one channel from the engine, or an
 * Rgb24 copy with one channel zeroed. The CMYK and HSV modes pass the chosen index straight to the
 * engine's channel extractors.
 */
#include "adjust/ChannelPicture.h"

#include "imaging/Convert.h"
#include "proc/analysis/Channels.h"
#include "proc/filter/PixelLoop.h"

namespace vst::adjust {

namespace {

// Converts to Rgb24 first so every pixel has three channels, then zeroes the one at `channel` in
// the float values pointEffect hands over, over the whole bitmap since no selection is given.
ie::Bitmap withoutChannel(const ie::Bitmap& composite, int channel) {
    ie::Bitmap out = ie::convertTo(composite, ie::PixelFormat::Rgb24);
    ie::proc::detail::pointEffect(
        out, nullptr, "Channels", [channel](int, int, float* v, int) { v[channel] = 0; });
    return out;
}

ie::Bitmap rgbPicture(const ie::Bitmap& composite, const ChannelChoice& c) {
    const bool ticked[3] = { c.red, c.green, c.blue };
    const int count = int(c.red) + int(c.green) + int(c.blue);
    // With no box or all boxes ticked the composite comes back unchanged, keeping its own pixel
    // format.
    if (count == 0 || count == 3) return composite;
    // One loop serves both cases. Example: red and blue ticked gives count 2, so at i = 1 green is
    // the unticked box and the result is withoutChannel(composite, 1).
    for (int i = 0; i < 3; ++i) {
        if (count == 1 && ticked[i]) return ie::proc::rgbChannel(composite, i);
        if (count == 2 && !ticked[i]) return withoutChannel(composite, i);
    }
    return composite;
}

} // namespace

ie::Bitmap channelPicture(const ie::Bitmap& composite, const ChannelChoice& choice) {
    switch (choice.mode) {
    case ChannelMode::Rgb:
        return rgbPicture(composite, choice);
    case ChannelMode::Cmyk:
        return ie::proc::cmykChannel(composite, choice.index);
    case ChannelMode::Hsv:
        return ie::proc::hsvChannel(composite, choice.index);
    }
    // Reached only for a mode value outside the three cases above.
    return composite;
}

} // namespace vst::adjust
