// Making the program the desktop's default application for the image types it opens.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace vst::project {

/// The MIME types the program registers for: the image formats it reads and its projects.
const QStringList& associatedMimeTypes();

/// The desktop entry that starts `executable` with a file.
QString desktopEntryText(const QString& executable);

/// Runs a program with arguments without waiting for it; false when it could not start.
using StartProgram = std::function<bool(const QString& program, const QStringList& arguments)>;

/// Writes "vistrelune.desktop" into `applicationsFolder` (creating the folder); declares the
/// project type and its icon in the data folder above it ("mime/packages", "icons/hicolor")
/// and starts `update-mime-database` on it; then starts `xdg-mime default vistrelune.desktop
/// TYPE...`. Programs start through `start`. Throws ie::Error when a file can't be written or a
/// command can't be started.
void setFileAssociations(
    const QString& applicationsFolder, const QString& executable, const StartProgram& start);

} // namespace vst::project
