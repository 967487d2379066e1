# GUI-free sources of tools/, added to vst_core.
target_sources(vst_core PRIVATE
    ${CMAKE_SOURCE_DIR}/tools/BrushAlongPath.cpp
    ${CMAKE_SOURCE_DIR}/tools/BrushLibrary.cpp
    ${CMAKE_SOURCE_DIR}/tools/NumericEdit.cpp
    ${CMAKE_SOURCE_DIR}/tools/ToolEngineSettings.cpp
    ${CMAKE_SOURCE_DIR}/tools/ToolTable.cpp
)
include(${CMAKE_SOURCE_DIR}/tools/layers/layers.cmake)
include(${CMAKE_SOURCE_DIR}/tools/geometry/geometry.cmake)
