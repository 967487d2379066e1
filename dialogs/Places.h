// The places the browser's folder panel offers above the tree: the home folder, the usual
// folders in it and the devices the system has mounted.
#pragma once

#include <QString>
#include <vector>

namespace vst::dialogs {

struct Place {
    QString caption; ///< English for the standard folders (translated when shown), else the name
    QString path;
    bool translatable = false;
    bool device = false;
};

/// Home, Desktop, Documents, Pictures, Downloads (those that exist), the whole computer, then
/// every mounted device: USB drives and cards under /media/$USER, /run/media/$USER and /mnt,
/// phones and cameras under the gvfs mount root.
std::vector<Place> standardPlaces();

/// A readable name for a gvfs mount folder ("mtp:host=Acme_Phone_123" gives "Acme Phone 123").
QString deviceCaption(const QString& mountFolderName);

} // namespace vst::dialogs
