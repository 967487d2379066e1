#include "dialogs/PortableDevice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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
    if (!QDir().mkpath(temporaryFolder)) return {};
    const QString target = QDir(temporaryFolder).filePath(QFileInfo(path).fileName());
    // QFile::copy never overwrites; a copy left from an earlier open is replaced.
    if (QFileInfo::exists(target) && !QFile::remove(target)) return {};
    if (QFile::copy(path, target)) return target;
    QFile::remove(target);
    return {};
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
