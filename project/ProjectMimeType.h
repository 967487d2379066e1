// The desktop's description of our own project files: their MIME type, its glob and its icon.
#pragma once

#include <QString>

namespace vst::project {

/// The MIME type of ".vstl" projects.
inline constexpr const char* kProjectMimeType = "application/x-vistrelune-project";

/// The shared MIME-info package that declares the project type, its glob and its icon.
QString projectMimePackageText();

/// The project type's icon (SVG): a page with a photo on it.
QString projectIconSvg();

/// The icon's name in an icon theme: the MIME type with "/" as "-".
QString projectIconName();

} // namespace vst::project
