# Widget sources of adjust/, added to vst_shell.
target_sources(vst_shell PRIVATE
    ${CMAKE_SOURCE_DIR}/adjust/ui/AdjustController.cpp
    ${CMAKE_SOURCE_DIR}/adjust/ui/BackgroundWork.cpp
    ${CMAKE_SOURCE_DIR}/adjust/ui/BlackWhiteDialog.cpp
    ${CMAKE_SOURCE_DIR}/adjust/ui/ChannelsDialog.cpp
    ${CMAKE_SOURCE_DIR}/adjust/ui/EffectParamEditor.cpp
    ${CMAKE_SOURCE_DIR}/adjust/ui/HistogramDialog.cpp
    ${CMAKE_SOURCE_DIR}/adjust/ui/PresetEditor.cpp
    ${CMAKE_SOURCE_DIR}/adjust/ui/PresetListLayout.cpp
    ${CMAKE_SOURCE_DIR}/adjust/ui/PresetSelection.cpp
    ${CMAKE_SOURCE_DIR}/adjust/ui/PresetsController.cpp
    ${CMAKE_SOURCE_DIR}/adjust/ui/PreviewRenderer.cpp
    ${CMAKE_SOURCE_DIR}/adjust/ui/PreviewsDialog.cpp
    ${CMAKE_SOURCE_DIR}/adjust/ui/CanvasSizeDialog.cpp
    ${CMAKE_SOURCE_DIR}/adjust/ui/GeometryController.cpp
    ${CMAKE_SOURCE_DIR}/adjust/ui/ResizeDialog.cpp
)
target_sources(vst_shell PRIVATE ${CMAKE_SOURCE_DIR}/adjust/ui/PluginController.cpp)
