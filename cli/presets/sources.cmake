target_sources(vistrelune-cli PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/presets/PresetsCommand.cpp)
