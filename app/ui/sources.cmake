# Widget sources of app/, added to vst_shell.
target_sources(vst_shell PRIVATE
    ${CMAKE_SOURCE_DIR}/app/ui/Style.cpp
    ${CMAKE_SOURCE_DIR}/app/ui/MessageDlg.cpp
    ${CMAKE_SOURCE_DIR}/app/ui/FolderTree.cpp
    ${CMAKE_SOURCE_DIR}/app/ui/MenuTable.cpp
    ${CMAKE_SOURCE_DIR}/app/ui/SingleInstance.cpp
    ${CMAKE_SOURCE_DIR}/app/ui/Main.cpp
    ${CMAKE_SOURCE_DIR}/app/ui/MainFiles.cpp
    ${CMAKE_SOURCE_DIR}/app/ui/MainClose.cpp
    ${CMAKE_SOURCE_DIR}/app/ui/MainFileActions.cpp
    ${CMAKE_SOURCE_DIR}/app/ui/MainAiActions.cpp
    ${CMAKE_SOURCE_DIR}/app/ui/MainHelpActions.cpp
    ${CMAKE_SOURCE_DIR}/app/ui/MainTranslate.cpp
    ${CMAKE_SOURCE_DIR}/app/ui/MainStatus.cpp
    ${CMAKE_SOURCE_DIR}/app/ui/MainMenu.cpp
    ${CMAKE_SOURCE_DIR}/app/ui/MainCommandStates.cpp
    ${CMAKE_SOURCE_DIR}/app/ui/MainViewOptions.cpp
    ${CMAKE_SOURCE_DIR}/app/ui/ViewOptions.cpp
    ${CMAKE_SOURCE_DIR}/app/ui/MainZoom.cpp
    ${CMAKE_SOURCE_DIR}/app/ui/MainFullScreen.cpp
    ${CMAKE_SOURCE_DIR}/app/ui/MainAdjust.cpp
    ${CMAKE_SOURCE_DIR}/app/ui/UnbuiltActions.cpp
    ${CMAKE_SOURCE_DIR}/app/ui/TopPanel.cpp
    ${CMAKE_SOURCE_DIR}/app/ui/TitleBarCaption.cpp
    ${CMAKE_SOURCE_DIR}/app/ui/MainAuxiliary.cpp
)
