// The settings' view options shown by a variant view, applied from one place.
#pragma once

#include "app/OptionFields.h"

namespace ie {
class ImageView;
}

namespace vst::app {

/// Shows the view options of `fields` in `view`: the background colour (the full-screen one
/// while the view's window is full screen), the zoom filter, the rulers and their unit. Run for
/// a new view and for every view when an option changes.
void applyViewOptions(ie::ImageView& view, const OptionFields& fields);

} // namespace vst::app
