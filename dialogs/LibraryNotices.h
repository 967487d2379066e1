// The libraries the program is built on, with their licences, as the About box lists them.
#pragma once

#include <vector>

namespace vst::dialogs {

struct LibraryNotice {
    const char* name;
    const char* licence;
};

/// Every library the editor links, in the order the About box shows them.
const std::vector<LibraryNotice>& libraryNotices();

} // namespace vst::dialogs
