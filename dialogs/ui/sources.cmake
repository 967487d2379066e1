# Widget sources of dialogs/, added to vst_shell.
target_sources(vst_shell PRIVATE
    dialogs/ui/BrowserIcons.cpp
    dialogs/ui/CullAndOpenDialog.cpp
    dialogs/ui/CullAndOpenMarking.cpp
    dialogs/ui/CullAndOpenWindow.cpp
    dialogs/ui/FolderPanel.cpp
    dialogs/ui/NewImageDialog.cpp
    dialogs/ui/ThumbnailDelegate.cpp
    dialogs/ui/ThumbnailStrip.cpp
)
# Auxiliary tools: RAW import, image information, compare, hidden text and encryption.
target_sources(vst_shell PRIVATE
    dialogs/ui/AuxiliaryActions.cpp
    dialogs/ui/CompareDialog.cpp
    dialogs/ui/EncryptDialog.cpp
    dialogs/ui/HiddenTextDialog.cpp
    dialogs/ui/ImageInfoDialog.cpp
    dialogs/ui/RAWImportDialog.cpp
)
# Help, About, printing and the new-version dialog.
target_sources(vst_shell PRIVATE
    dialogs/ui/AboutBox.cpp
    dialogs/ui/HelpActions.cpp
    dialogs/ui/NewVersionDialog.cpp
    dialogs/ui/PrintedPage.cpp
    dialogs/ui/PrintPreviewDialog.cpp
)
target_link_libraries(vst_shell PUBLIC Qt6::PrintSupport)
