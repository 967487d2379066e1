/*
 * Pushes the settings' view options into one image view, one setter per option.
 */
#include "app/ui/ViewOptions.h"

#include "app/ui/TColorConversion.h"
#include "view/ImageView.h"

namespace vst::app {

void applyViewOptions(ie::ImageView& view, const OptionFields& fields) {
    // A view with no window counts as not full screen, so it gets the normal background.
    const bool fullScreen = view.window() && view.window()->isFullScreen();
    view.setBackgroundColor(fromTColor(
        fullScreen ? fields.fBackgroundColor_FullScreen : fields.fBackgroundColor_Normal));
    view.setZoomFilter(fields.fZoomFilter);
    view.setShowRulers(fields.fCurrentShowRulers);
    view.setRulerUnits(fields.fCurrentShowRulersUnits);
}

} // namespace vst::app
