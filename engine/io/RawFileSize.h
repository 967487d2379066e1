// The size a camera RAW file decodes to at full size, read from its header only.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace ie::io {

/// Width and height of the full-size decoded image (turned as the camera was held); nothing
/// when the file is no RAW file LibRaw can open.
std::optional<std::pair<int, int>> rawFullSize(const std::string& path);

} // namespace ie::io
