# Painting benchmarks: dabs, brush moves with repaint, stroke undo bytes, heal, flood fill.
add_executable(bench_paint
    ${CMAKE_CURRENT_SOURCE_DIR}/bench_paint.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/BenchImages.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/WidgetBenchMain.cpp
)
target_include_directories(bench_paint PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(bench_paint PRIVATE vst_view benchmark::benchmark)
find_package(OpenCV REQUIRED COMPONENTS core imgproc)
target_link_libraries(bench_paint PRIVATE opencv_core opencv_imgproc)
