# GUI-free sources of project/, added to vst_core.
target_sources(vst_core PRIVATE
    ${CMAKE_SOURCE_DIR}/project/ProjectStreamPosition.cpp
    ${CMAKE_SOURCE_DIR}/project/Variant.cpp
    ${CMAKE_SOURCE_DIR}/project/VariantParameters.cpp
    ${CMAKE_SOURCE_DIR}/project/ProjectFile.cpp
    ${CMAKE_SOURCE_DIR}/project/MergedImage.cpp
    ${CMAKE_SOURCE_DIR}/project/ProjectFormat.cpp
    ${CMAKE_SOURCE_DIR}/project/ProjectExport.cpp
    ${CMAKE_SOURCE_DIR}/project/ImageImport.cpp
    ${CMAKE_SOURCE_DIR}/project/VariantNames.cpp
    ${CMAKE_SOURCE_DIR}/project/VariantThumbnail.cpp
    ${CMAKE_SOURCE_DIR}/project/HistoryList.cpp
    ${CMAKE_SOURCE_DIR}/project/PropertyEditHistory.cpp
    ${CMAKE_SOURCE_DIR}/project/OutputFormats.cpp
    ${CMAKE_SOURCE_DIR}/project/TargetNames.cpp
    ${CMAKE_SOURCE_DIR}/project/PlaceFiles.cpp
    ${CMAKE_SOURCE_DIR}/project/FileAssociations.cpp
    ${CMAKE_SOURCE_DIR}/project/ProjectMimeType.cpp
    ${CMAKE_SOURCE_DIR}/project/FormatParamFields.cpp
    ${CMAKE_SOURCE_DIR}/project/RecoveryInfo.cpp
    ${CMAKE_SOURCE_DIR}/project/RecoveryStore.cpp
    ${CMAKE_SOURCE_DIR}/project/AutoSaver.cpp
)
