// The main window's folders inside a test's temporary directory, so no test touches the
// user's own recent files, samples or translations.
#pragma once

#include "app/ui/Main.h"

#include <QString>

namespace vst::test {

/// "install", "data", "docs" and "tmp" below `root`.
inline app::MainFormFolders foldersUnder(const QString& root) {
    return app::MainFormFolders { root + "/install", root + "/data", root + "/docs",
        root + "/tmp" };
}

} // namespace vst::test
