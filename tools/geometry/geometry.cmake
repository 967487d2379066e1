# GUI-free geometry commands of the layer transforms and the crop and horizon tools, added to
# vst_core.
target_sources(vst_core PRIVATE
    ${CMAKE_SOURCE_DIR}/tools/geometry/CropCommands.cpp
    ${CMAKE_SOURCE_DIR}/tools/geometry/LayerTransforms.cpp
)
