# Adjustment, preview and preset benchmarks, added to bench_engine.
target_sources(bench_engine PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/bench_adjust.cpp)
