/*
 * Returns the fixed list of linked libraries with their licence names.
 */
#include "dialogs/LibraryNotices.h"

namespace vst::dialogs {

const std::vector<LibraryNotice>& libraryNotices() {
    // The list is built once, on the first call. The entries point at string literals, so the
    // names stay valid for the whole run.
    static const std::vector<LibraryNotice> notices {
        { "Qt 6", "LGPL-3.0" },
        { "zlib", "Zlib" },
        { "libdeflate", "MIT" },
        { "ISA-L", "BSD-3-Clause" },
        { "libjpeg-turbo", "IJG, BSD-3-Clause" },
        { "libpng", "libpng" },
        { "LibTIFF", "libtiff" },
        { "GIFLIB", "MIT" },
        { "libwebp", "BSD-3-Clause" },
        { "libheif", "LGPL-3.0" },
        { "OpenJPEG", "BSD-2-Clause" },
        { "LibRaw", "LGPL-2.1 or CDDL-1.0" },
        { "Exiv2", "GPL-2.0-or-later" },
        { "OpenCV", "Apache-2.0" },
        { "Magick++ (ImageMagick)", "ImageMagick" },
        { "libcurl", "curl" },
        { "OpenSSL", "Apache-2.0" },
        { "libsecret", "LGPL-2.1-or-later" },
        { "Poppler", "GPL-2.0-or-later" },
    };
    return notices;
}

} // namespace vst::dialogs
