# Benchmarks of the AI edits: the interface thread while a large request runs against the test
# fake, preparing a 24-MP layer for a request, and writing an answer back into the layer.
find_library(CPP_HTTPLIB_LIBRARY cpp-httplib REQUIRED)
add_executable(bench_ai
    ${CMAKE_CURRENT_SOURCE_DIR}/bench_ai.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/BenchImages.cpp
    ${CMAKE_SOURCE_DIR}/tests/ai/FakeService.cpp
)
target_include_directories(bench_ai PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests/ai)
target_link_libraries(bench_ai PRIVATE vst_core benchmark::benchmark ${CPP_HTTPLIB_LIBRARY})
