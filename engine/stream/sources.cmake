# Sources of engine/stream, added to vst_imaging.
target_sources(vst_imaging PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/stream/StreamReader.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/stream/StreamWriter.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/stream/BlockReader.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/stream/PixelBlocks.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/stream/RawBitmap.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/stream/Thumbnail.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/stream/CodecPixels.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/stream/LayerRecord.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/stream/LayerStream.cpp
)
