# Benchmarks of the graphic library's opening and of a 24-MP New image.
add_executable(bench_library
    ${CMAKE_CURRENT_SOURCE_DIR}/bench_library.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/BenchImages.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/WidgetBenchMain.cpp
)
target_include_directories(bench_library PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(bench_library PRIVATE vst_shell benchmark::benchmark)
