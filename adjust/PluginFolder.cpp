/*
 * Lists the files directly in a folder whose names end in the platform's plug-in extension,
 * matched without regard to case, as native full paths in name order.
 */
#include "adjust/PluginFolder.h"

#include <QDir>
#include <QFileInfo>

namespace vst::adjust {

QString pluginFilterExtension() {
#ifdef Q_OS_WIN
    return ".8bf";
#else
    return ".so";
#endif
}

QStringList listPluginFilters(const QString& folder) {
    QStringList out;
    const QString extension = pluginFilterExtension();
    for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files, QDir::Name)) {
        if (info.fileName().endsWith(extension, Qt::CaseInsensitive))
            out << QDir::toNativeSeparators(info.absoluteFilePath());
    }
    return out;
}

} // namespace vst::adjust
