# The helper process that runs plug-in filters, and the sample plug-ins the installation ships
# in its "filters_x64" folder.
add_executable(vistrelune-pluginhost
    ${CMAKE_SOURCE_DIR}/adjust/pluginhost/main.cpp
    ${CMAKE_SOURCE_DIR}/adjust/pluginhost/PluginDialog.cpp
    ${CMAKE_SOURCE_DIR}/adjust/SharedImage.cpp
)
# Only Qt and the shared-memory block: a small program starts fast.
target_include_directories(vistrelune-pluginhost PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/engine)
target_link_libraries(vistrelune-pluginhost PRIVATE Qt6::Widgets ${CMAKE_DL_LIBS})

# vst_plugin_filter(<target> <output folder> <file name> <C source>): one plug-in filter built as
# a shared object against the C interface alone.
function(vst_plugin_filter target folder name source)
    add_library(${target} MODULE ${source})
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
    set_target_properties(${target} PROPERTIES PREFIX "" SUFFIX ".so" C_STANDARD 11
        LIBRARY_OUTPUT_DIRECTORY ${folder} OUTPUT_NAME ${name})
    target_link_libraries(${target} PRIVATE m)
endfunction()

set(VST_SAMPLE_PLUGINS_DIR ${CMAKE_BINARY_DIR}/bin/filters_x64)
vst_plugin_filter(vst_plugin_vignette ${VST_SAMPLE_PLUGINS_DIR} Vignette
    ${CMAKE_SOURCE_DIR}/adjust/plugins/samples/vignette.c)
vst_plugin_filter(vst_plugin_channel_mixer ${VST_SAMPLE_PLUGINS_DIR} ChannelMixer
    ${CMAKE_SOURCE_DIR}/adjust/plugins/samples/channel_mixer.c)
add_custom_target(vst_plugins DEPENDS vistrelune-pluginhost vst_plugin_vignette
    vst_plugin_channel_mixer)
add_dependencies(vistrelune vst_plugins)
