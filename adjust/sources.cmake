# GUI-free sources of adjust/, added to vst_core.
target_sources(vst_core PRIVATE
    ${CMAKE_SOURCE_DIR}/adjust/AdjustActions.cpp
    ${CMAKE_SOURCE_DIR}/adjust/BlackWhite.cpp
    ${CMAKE_SOURCE_DIR}/adjust/ChannelPicture.cpp
    ${CMAKE_SOURCE_DIR}/adjust/LayerOperations.cpp
    ${CMAKE_SOURCE_DIR}/adjust/LayerPreparation.cpp
    ${CMAKE_SOURCE_DIR}/adjust/PresetFiles.cpp
    ${CMAKE_SOURCE_DIR}/adjust/PresetVariants.cpp
    ${CMAKE_SOURCE_DIR}/adjust/PreviewsParams.cpp
    ${CMAKE_SOURCE_DIR}/adjust/ImageGeometry.cpp
    ${CMAKE_SOURCE_DIR}/adjust/ResizeUnits.cpp
)
# The plug-in filter host: listing, shared-memory hand-over and the helper process.
target_sources(vst_core PRIVATE
    ${CMAKE_SOURCE_DIR}/adjust/HelperProcess.cpp
    ${CMAKE_SOURCE_DIR}/adjust/PluginFolder.cpp
    ${CMAKE_SOURCE_DIR}/adjust/PluginHandOver.cpp
    ${CMAKE_SOURCE_DIR}/adjust/PluginRunner.cpp
    ${CMAKE_SOURCE_DIR}/adjust/SharedImage.cpp
)
