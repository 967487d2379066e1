# Plug-in filters through their helper process, and the start-up with the update check.
add_executable(bench_plugins
    ${CMAKE_CURRENT_SOURCE_DIR}/bench_plugins.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/BenchImages.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/WidgetBenchMain.cpp
)
target_include_directories(bench_plugins PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(bench_plugins PRIVATE vst_shell benchmark::benchmark ${CMAKE_DL_LIBS})
target_compile_definitions(bench_plugins PRIVATE VST_SAMPLE_PLUGINS="${VST_SAMPLE_PLUGINS_DIR}"
    VST_PLUGIN_HOST="$<TARGET_FILE:vistrelune-pluginhost>")
add_dependencies(bench_plugins vst_plugins)
