/*
 * Turns --page into a 0-based page index. The file's page count is read only when a page beyond
 * the first is asked for.
 */
#include "PageOption.h"

#include "CliArgs.h"

#include "io/ImageIO.h"

#include <stdexcept>

namespace vst::cli {

int pageIndexOption(const CliArgs& args, const std::string& path) {
    const int page = args.intOption("page").value_or(0);
    if (page < 0) throw std::runtime_error("--page must be 0 or more (pages count from 0)");
    // Page 0 needs no count, so a file whose page count cannot be read can still load its first
    // page.
    if (page == 0) return 0;
    int count = 0;
    try {
        count = ie::io::imagePageCount(path);
    } catch (const std::exception&) {
        return page; // the load reports what is wrong with the file
    }
    // For a file of 3 pages, --page 3 fails with "the file has 3 pages, counted from 0 (0 to 2)".
    if (page >= count)
        throw std::runtime_error("--page " + std::to_string(page) + " does not exist: the file has "
            + std::to_string(count) + (count == 1 ? " page" : " pages") + ", counted from 0 (0 to "
            + std::to_string(count - 1) + ")");
    return page;
}

} // namespace vst::cli
