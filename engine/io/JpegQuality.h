// An estimate of the quality setting a JPEG file was saved with, from its quantisation tables.
#pragma once

#include <optional>
#include <string>

namespace ie::io {

/// The quality (1 to 100) on the common 0-100 scale whose standard luminance table is nearest to
/// the file's first table; nothing when the file is no JPEG or holds no table.
std::optional<int> estimateJpegQuality(const std::string& path);

} // namespace ie::io
