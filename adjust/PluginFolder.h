// The plug-in filters of the plug-in folder, as the "Third-Party" submenu lists them.
#pragma once

#include <QString>
#include <QStringList>

namespace vst::adjust {

/// The extension of plug-in filter files on this system, lower-case with its dot: ".so" here,
/// ".8bf" on Windows.
QString pluginFilterExtension();

/// Full paths of the plug-in filter files directly in `folder` (not in its subfolders), their
/// extension compared without regard to case, in name order. None when the folder is missing.
QStringList listPluginFilters(const QString& folder);

} // namespace vst::adjust
