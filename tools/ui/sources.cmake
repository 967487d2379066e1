# Widget sources of tools/, added to vst_shell.
target_sources(vst_shell PRIVATE
)
include(${CMAKE_SOURCE_DIR}/tools/ui/layers.cmake)
