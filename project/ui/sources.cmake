# Widget sources of project/, added to vst_shell.
target_sources(vst_shell PRIVATE
    ${CMAKE_SOURCE_DIR}/project/ui/VariantView.cpp
    ${CMAKE_SOURCE_DIR}/project/ui/CloseTabSheet.cpp
    ${CMAKE_SOURCE_DIR}/project/ui/ClosePageControl.cpp
    ${CMAKE_SOURCE_DIR}/project/ui/TabContent.cpp
    ${CMAKE_SOURCE_DIR}/project/ui/TabsListWindow.cpp
    ${CMAKE_SOURCE_DIR}/project/ui/EditorTabs.cpp
    ${CMAKE_SOURCE_DIR}/project/ui/SaveProject.cpp
    ${CMAKE_SOURCE_DIR}/project/ui/PanelIcons.cpp
    ${CMAKE_SOURCE_DIR}/project/ui/PanelList.cpp
    ${CMAKE_SOURCE_DIR}/project/ui/PanelListDelegate.cpp
    ${CMAKE_SOURCE_DIR}/project/ui/VariantListDelegate.cpp
    ${CMAKE_SOURCE_DIR}/project/ui/VariantsPanel.cpp
    ${CMAKE_SOURCE_DIR}/project/ui/VariantsController.cpp
    ${CMAKE_SOURCE_DIR}/project/ui/HistoryListDelegate.cpp
    ${CMAKE_SOURCE_DIR}/project/ui/HistoryPanel.cpp
    ${CMAKE_SOURCE_DIR}/project/ui/HistoryController.cpp
    ${CMAKE_SOURCE_DIR}/project/ui/RightPanel.cpp
    ${CMAKE_SOURCE_DIR}/project/ui/FormatParamsDialog.cpp
    ${CMAKE_SOURCE_DIR}/project/ui/FolderAndFormatSelection.cpp
    ${CMAKE_SOURCE_DIR}/project/ui/FileActions.cpp
    ${CMAKE_SOURCE_DIR}/project/ui/FileSaveActions.cpp
    ${CMAKE_SOURCE_DIR}/project/ui/FileBatchActions.cpp
    ${CMAKE_SOURCE_DIR}/project/ui/FileMenuActions.cpp
    ${CMAKE_SOURCE_DIR}/project/ui/RecoveryDialog.cpp
    ${CMAKE_SOURCE_DIR}/project/ui/AutoSaveController.cpp
)
