// Files on phones and cameras that the system mounts (MTP and PTP through gvfs): they are
// copied to the temporary folder before opening, as reading them in place is slow and fragile.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace vst::dialogs {

/// The folder under which gvfs mounts devices for this user (/run/user/<uid>/gvfs).
QString gvfsMountRoot();

/// True for an item on a portable device: a name carrying "WPD:" (any case) or a file under
/// the gvfs mount root.
bool isPortableDeviceItem(const QString& path);

/// Copies `path` under its own file name into a new folder inside `temporaryFolder`, so copies
/// of equally named files never replace each other. Returns the copy's path, or empty when the
/// copy failed (nothing is left behind).
QString copyFromDevice(const QString& path, const QString& temporaryFolder);

/// What opening the marked files needs from the window.
struct OpenMarkedCallbacks {
    /// Opens every page of a file; false when the user aborted.
    std::function<bool(const QString& path)> openAllPages;
    /// Tells that a device file could not be copied (the name as the user marked it).
    std::function<void(const QString& path)> unableToOpen;
};

/// Opens `files` in order; device items are copied into `temporaryFolder` first, and one that
/// fails to copy is reported and skipped. Stops at an abort. Returns the files opened.
int openMarkedFiles(
    const QStringList& files, const QString& temporaryFolder, const OpenMarkedCallbacks& callbacks);

} // namespace vst::dialogs
