# GUI-free layer commands, masks and layer effects, added to vst_core.
target_sources(vst_core PRIVATE
    ${CMAKE_SOURCE_DIR}/tools/layers/NewLayerFormat.cpp
    ${CMAKE_SOURCE_DIR}/tools/layers/LayerCommands.cpp
    ${CMAKE_SOURCE_DIR}/tools/layers/LayerMergeCommands.cpp
    ${CMAKE_SOURCE_DIR}/tools/layers/LayerMasks.cpp
    ${CMAKE_SOURCE_DIR}/tools/layers/LayerTools.cpp
    ${CMAKE_SOURCE_DIR}/tools/layers/LayerPropertyEdits.cpp
    ${CMAKE_SOURCE_DIR}/tools/layers/LayerEffectSettings.cpp
    ${CMAKE_SOURCE_DIR}/tools/layers/PatternOverlay.cpp
    ${CMAKE_SOURCE_DIR}/tools/layers/EffectsSession.cpp
    ${CMAKE_SOURCE_DIR}/tools/layers/LayerThumbnail.cpp
)
