# The crop, measure and warp interactions of the view, added to vst_view.
target_sources(vst_view PRIVATE
    ${CMAKE_SOURCE_DIR}/engine/view/CropInteraction.cpp
    ${CMAKE_SOURCE_DIR}/engine/view/MeasureInteraction.cpp
    ${CMAKE_SOURCE_DIR}/engine/view/TransformInteraction.cpp
)
