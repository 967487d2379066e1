// The menu commands whose feature is not built yet: they stay disabled whatever the state.
#pragma once

#include <QStringList>

namespace vst::app {

/// Object names of the actions that must stay disabled until their command is wired.
const QStringList& notBuiltYet();

} // namespace vst::app
