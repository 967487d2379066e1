# GUI-free sources of dialogs/, added to vst_core.
target_sources(vst_core PRIVATE
    dialogs/CullAndOpenLayout.cpp
    dialogs/FileTypeFilter.cpp
    dialogs/FolderListing.cpp
    dialogs/FolderStripModel.cpp
    dialogs/SizeTemplates.cpp
    dialogs/NaturalOrder.cpp
    dialogs/Places.cpp
    dialogs/PreviewLoader.cpp
    dialogs/PortableDevice.cpp
    dialogs/StripSort.cpp
    dialogs/StripThumbnails.cpp
    dialogs/ThumbnailCache.cpp
    dialogs/ThumbnailLoader.cpp
    dialogs/ThumbnailMaker.cpp
    dialogs/ThumbnailPriority.cpp
)
# Thumbnails read EXIF thumbnails with exiv2 and decode JPEGs at reduced scale with libjpeg.
target_link_libraries(vst_core PRIVATE JPEG::JPEG PkgConfig::EXIV2)
# Auxiliary tools: RAW import options, image information, hidden text and encryption.
target_sources(vst_core PRIVATE
    dialogs/HiddenText.cpp
    dialogs/ImageEncryption.cpp
    dialogs/ImageInfoRows.cpp
    dialogs/RawImportOptions.cpp
)
# The update check, the web pages, printing layout and the About box's notices.
target_sources(vst_core PRIVATE
    dialogs/LibraryNotices.cpp
    dialogs/PrintLayout.cpp
    dialogs/UpdateCheck.cpp
    dialogs/WebSite.cpp
)
target_link_libraries(vst_core PRIVATE CURL::libcurl)
