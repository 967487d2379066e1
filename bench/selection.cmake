# Selection and vector-layer benchmarks: magic wand, clipboard copy and paste, typing in place.
add_executable(bench_selection
    ${CMAKE_CURRENT_SOURCE_DIR}/bench_selection.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/BenchImages.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/WidgetBenchMain.cpp
)
target_include_directories(bench_selection PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(bench_selection PRIVATE vst_shell benchmark::benchmark)
find_package(OpenCV REQUIRED COMPONENTS core imgproc)
target_link_libraries(bench_selection PRIVATE opencv_core opencv_imgproc)
