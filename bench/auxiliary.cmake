# Timed commands: the RAW import dialog's previews and the image information dialog, 24 MP.
add_executable(bench_auxiliary
    ${CMAKE_CURRENT_SOURCE_DIR}/bench_auxiliary.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/BenchImages.cpp
    ${CMAKE_SOURCE_DIR}/tests/dialogs/RawFixture.cpp
)
target_include_directories(bench_auxiliary PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}
    ${CMAKE_SOURCE_DIR}/tests/dialogs)
target_link_libraries(bench_auxiliary PRIVATE vst_shell PkgConfig::EXIV2 TIFF::TIFF)
