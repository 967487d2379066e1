# Tests of engine/stream, added to test_engine.
target_sources(test_engine PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/stream/test_rawbitmap.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/stream/test_layerstream.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/stream/test_pixelblocks.cpp
)
