// How the image-processing benchmarks report their timings.
#pragma once

#include <benchmark/benchmark.h>

namespace vst::bench {

/// Milliseconds of wall time, with the processor time of every thread beside it (the operations
/// run on all cores). Use as `BENCHMARK(BM_x)->Apply(vst::bench::wallAndProcessTime)`.
inline void wallAndProcessTime(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
}

} // namespace vst::bench
