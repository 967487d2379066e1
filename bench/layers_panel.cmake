# Benchmarks of the Layers panel and of repaints while layers are edited.
add_executable(bench_layers_panel
    ${CMAKE_CURRENT_SOURCE_DIR}/bench_layers_panel.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/BenchImages.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/WidgetBenchMain.cpp
)
target_include_directories(bench_layers_panel PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(bench_layers_panel PRIVATE vst_shell benchmark::benchmark)
