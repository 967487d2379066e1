#include "app/ui/UnbuiltActions.h"

namespace vst::app {

// Each entry is removed in the change that wires its command; until then the command is shown
// disabled rather than doing nothing when chosen.
const QStringList& notBuiltYet() {
    static const QStringList names {
        // File: scanning has no device layer here yet
        "ActionSelectScanner",
        "ActionAcquire",
    };
    return names;
}

} // namespace vst::app
