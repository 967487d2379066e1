# Widget sources of ai/, added to vst_shell.
target_sources(vst_shell PRIVATE
    ${CMAKE_SOURCE_DIR}/ai/ui/AIEditActions.cpp
    ${CMAKE_SOURCE_DIR}/ai/ui/AIEditSender.cpp
    ${CMAKE_SOURCE_DIR}/ai/ui/OutpaintPreview.cpp
    ${CMAKE_SOURCE_DIR}/ai/ui/TFormAIPresetsEditor.cpp
    ${CMAKE_SOURCE_DIR}/ai/ui/TFormAIProgress.cpp
    ${CMAKE_SOURCE_DIR}/ai/ui/TFormAPIKey.cpp
    ${CMAKE_SOURCE_DIR}/ai/ui/TformAIPresetContent.cpp
)
