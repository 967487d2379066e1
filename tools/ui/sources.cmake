# Widget sources of tools/, added to vst_shell.
target_sources(vst_shell PRIVATE
    ${CMAKE_SOURCE_DIR}/tools/ui/CardBuilder.cpp
    ${CMAKE_SOURCE_DIR}/tools/ui/ColorPaletteGrid.cpp
    ${CMAKE_SOURCE_DIR}/tools/ui/ColorPrompt.cpp
    ${CMAKE_SOURCE_DIR}/tools/ui/ColorSelector.cpp
    ${CMAKE_SOURCE_DIR}/tools/ui/FormLibrary.cpp
    ${CMAKE_SOURCE_DIR}/tools/ui/HSVBox.cpp
    ${CMAKE_SOURCE_DIR}/tools/ui/SliderPopups.cpp
    ${CMAKE_SOURCE_DIR}/tools/ui/ToolCards.cpp
    ${CMAKE_SOURCE_DIR}/tools/ui/ToolController.cpp
    ${CMAKE_SOURCE_DIR}/tools/ui/ToolIcons.cpp
    ${CMAKE_SOURCE_DIR}/tools/ui/ClipboardImage.cpp
    ${CMAKE_SOURCE_DIR}/tools/ui/ColorButton.cpp
    ${CMAKE_SOURCE_DIR}/tools/ui/DialogRows.cpp
    ${CMAKE_SOURCE_DIR}/tools/ui/FillSelectionDialog.cpp
    ${CMAKE_SOURCE_DIR}/tools/ui/SelectCard.cpp
    ${CMAKE_SOURCE_DIR}/tools/ui/SelectionActions.cpp
    ${CMAKE_SOURCE_DIR}/tools/ui/SelectionBorderDialog.cpp
    ${CMAKE_SOURCE_DIR}/tools/ui/VectorCards.cpp
    ${CMAKE_SOURCE_DIR}/tools/ui/VectorPreviews.cpp
)
include(${CMAKE_SOURCE_DIR}/tools/ui/layers.cmake)
include(${CMAKE_SOURCE_DIR}/tools/ui/geometry.cmake)
