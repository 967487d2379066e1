# GUI-free sources of tools/, added to vst_core.
target_sources(vst_core PRIVATE
    ${CMAKE_SOURCE_DIR}/tools/BrushAlongPath.cpp
    ${CMAKE_SOURCE_DIR}/tools/BrushLibrary.cpp
    ${CMAKE_SOURCE_DIR}/tools/ColorText.cpp
    ${CMAKE_SOURCE_DIR}/tools/NameRules.cpp
    ${CMAKE_SOURCE_DIR}/tools/NumericEdit.cpp
    ${CMAKE_SOURCE_DIR}/tools/PaletteFile.cpp
    ${CMAKE_SOURCE_DIR}/tools/PathCommands.cpp
    ${CMAKE_SOURCE_DIR}/tools/SampleLibrary.cpp
    ${CMAKE_SOURCE_DIR}/tools/SelectionCommands.cpp
    ${CMAKE_SOURCE_DIR}/tools/ToolEngineSettings.cpp
    ${CMAKE_SOURCE_DIR}/tools/ToolTable.cpp
    ${CMAKE_SOURCE_DIR}/tools/VectorToolFields.cpp
)
include(${CMAKE_SOURCE_DIR}/tools/layers/layers.cmake)
include(${CMAKE_SOURCE_DIR}/tools/geometry/geometry.cmake)
