// What every fuzz target shares: the set-up of the engine.
#pragma once

namespace vst::fuzz {

/// Once per process: small memory limits (libFuzzer counts any allocation over its own limit
/// as a crash) and a Qt application for the code that paints.
void setUp();

} // namespace vst::fuzz
