# The crop, warp, horizon and measure tools, the layer transforms and the Position card's command
# rows, added to vst_shell.
target_sources(vst_shell PRIVATE
    ${CMAKE_SOURCE_DIR}/tools/ui/ChangePositionDialog.cpp
    ${CMAKE_SOURCE_DIR}/tools/ui/GeometryTools.cpp
    ${CMAKE_SOURCE_DIR}/tools/ui/LayerTransformActions.cpp
    ${CMAKE_SOURCE_DIR}/tools/ui/PositionCommands.cpp
)
