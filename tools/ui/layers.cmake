# The Layers panel, the Layer menu's commands and the effects dialog, added to vst_shell.
target_sources(vst_shell PRIVATE
    ${CMAKE_SOURCE_DIR}/tools/ui/LayerListDelegate.cpp
    ${CMAKE_SOURCE_DIR}/tools/ui/LayersPanel.cpp
    ${CMAKE_SOURCE_DIR}/tools/ui/LayersController.cpp
    ${CMAKE_SOURCE_DIR}/tools/ui/LayerMenuActions.cpp
    ${CMAKE_SOURCE_DIR}/tools/ui/EffectsDialog.cpp
)
