// What the channels dialog shows of a picture: the picture with RGB channels left out, or one
// RGB, CMYK or HSV channel as a grey picture.
#pragma once

#include "imaging/Bitmap.h"

namespace vst::adjust {

enum class ChannelMode { Rgb, Cmyk, Hsv };

struct ChannelChoice {
    ChannelMode mode = ChannelMode::Rgb;
    /// RGB mode: the ticked channels.
    bool red = true, green = true, blue = true;
    /// CMYK mode: cyan, magenta, yellow, black (0 to 3); HSV mode: hue, saturation, value (0 to 2).
    int index = 0;
};

/// RGB mode: all or none ticked shows `composite` itself, two show it without the unticked
/// channel, one shows that channel in grey. CMYK and HSV modes show the chosen channel in grey.
ie::Bitmap channelPicture(const ie::Bitmap& composite, const ChannelChoice& choice);

} // namespace vst::adjust
