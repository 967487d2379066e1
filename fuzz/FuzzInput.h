// What every fuzz target shares: the set-up of the engine and the input handed over as a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vst::fuzz {

/// Once per process: small memory limits (libFuzzer counts any allocation over its own limit
/// as a crash) and a Qt application for the code that paints.
void setUp();

/// Writes the input to a file of this process under the memory-backed temporary folder and
/// returns its path; the same path is reused for every input.
const std::string& inputFile(
    const std::uint8_t* data, std::size_t size, const std::string& extension);

} // namespace vst::fuzz
