// Where two byte runs differ: what undo and the view's reduced levels use to find the part of a
// row that an edit changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

namespace ie {

/// The first and the last index at which `a` and `b` (each `n` bytes) differ; none when equal.
std::optional<std::pair<std::size_t, std::size_t>> differingBytes(
    const std::uint8_t* a, const std::uint8_t* b, std::size_t n);

} // namespace ie
