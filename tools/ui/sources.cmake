# Widget sources of tools/, added to vst_shell.
target_sources(vst_shell PRIVATE
    ${CMAKE_SOURCE_DIR}/tools/ui/CardBuilder.cpp
    ${CMAKE_SOURCE_DIR}/tools/ui/SliderPopups.cpp
    ${CMAKE_SOURCE_DIR}/tools/ui/ToolCards.cpp
    ${CMAKE_SOURCE_DIR}/tools/ui/ToolController.cpp
    ${CMAKE_SOURCE_DIR}/tools/ui/ToolIcons.cpp
)
include(${CMAKE_SOURCE_DIR}/tools/ui/layers.cmake)
include(${CMAKE_SOURCE_DIR}/tools/ui/geometry.cmake)
