# Tests of the CLI's presets command, added to test_cli.
target_sources(test_cli PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/test_cli_presets.cpp)
target_link_libraries(test_cli PRIVATE vst_core)
