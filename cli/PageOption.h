// The --page option of the commands that read one page of an image file.
#pragma once

#include <string>

namespace vst::cli {

class CliArgs;

/// The page --page asks for (0 without it), counted from 0 as the usage says. Throws
/// std::runtime_error, in the same count, when it is negative or past the file's last page.
int pageIndexOption(const CliArgs& args, const std::string& path);

} // namespace vst::cli
