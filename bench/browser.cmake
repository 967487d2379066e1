# Timed command: the cull-and-open browser on a folder of 24-megapixel JPEGs.
add_executable(bench_browser
    ${CMAKE_CURRENT_SOURCE_DIR}/bench_browser.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/BenchImages.cpp
    ${CMAKE_SOURCE_DIR}/tests/dialogs/BrowserFixtures.cpp
)
target_include_directories(bench_browser PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}
    ${CMAKE_SOURCE_DIR}/tests/dialogs)
target_link_libraries(bench_browser PRIVATE vst_shell PkgConfig::EXIV2)
