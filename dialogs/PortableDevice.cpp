#include "dialogs/PortableDevice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <unistd.h>

namespace vst::dialogs {

QString gvfsMountRoot() {
    return QStringLiteral("/run/user/%1/gvfs").arg(::getuid());
}

bool isPortableDeviceItem(const QString& path) {
    return path.contains(QLatin1String("WPD:"), Qt::CaseInsensitive)
        || path.startsWith(gvfsMountRoot() + '/');
}

QString copyFromDevice(const QString& path, const QString& temporaryFolder) {
    // Each copy gets a folder of its own: two phone folders often hold the same names
    // (DCIM/100/IMG_1.jpg, DCIM/101/IMG_1.jpg), and a copy opened earlier must not be replaced
    // under its tab.
    if (!QDir().mkpath(temporaryFolder)) return {};
    QTemporaryDir folder(QDir(temporaryFolder).filePath("device-XXXXXX"));
    if (!folder.isValid()) return {};
    const QString target = folder.filePath(QFileInfo(path).fileName());
    if (!QFile::copy(path, target)) return {}; // the folder goes with it
    folder.setAutoRemove(false);
    return target;
}

int openMarkedFiles(const QStringList& files, const QString& temporaryFolder,
    const OpenMarkedCallbacks& callbacks) {
    int opened = 0;
    for (const QString& file : files) {
        QString local = file;
        if (isPortableDeviceItem(file)) {
            local = copyFromDevice(file, temporaryFolder);
            if (local.isEmpty()) {
                callbacks.unableToOpen(file);
                continue;
            }
        }
        ++opened;
        if (!callbacks.openAllPages(local)) break;
    }
    return opened;
}

} // namespace vst::dialogs
