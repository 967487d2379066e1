/*
 * Assembles the folder panel's places: home, the usual user folders, the file-system root, then
 * each subfolder of the mount roots as a device. Gvfs mount names are turned into readable
 * captions.
 */
#include "dialogs/Places.h"

#include "dialogs/PortableDevice.h"

#include <QDir>
#include <QStandardPaths>
#include <QUrl>

namespace vst::dialogs {

namespace {

void addMounts(std::vector<Place>& places, const QString& root, bool gvfs) {
    const QFileInfoList mounts
        = QDir(root).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& m : mounts)
        places.push_back({ gvfs ? deviceCaption(m.fileName()) : m.fileName(), m.absoluteFilePath(),
            false, true });
}

} // namespace

QString deviceCaption(const QString& mountFolderName) {
    const int host = mountFolderName.indexOf(QLatin1String("host="));
    if (host < 0) return mountFolderName;
    QString name = mountFolderName.mid(host + 5);
    // Without a comma, indexOf gives -1 and left keeps the whole rest.
    name = name.left(name.indexOf(',')); // further keys ("port=") are not for people
    // For example, mtp:host=My_Phone,port=1 gives My Phone.
    return QUrl::fromPercentEncoding(name.toUtf8()).replace('_', ' ');
}

std::vector<Place> standardPlaces() {
    std::vector<Place> places;
    const QString home = QDir::homePath();
    places.push_back({ "Home", home, true, false });
    const QStandardPaths::StandardLocation kUsual[]
        = { QStandardPaths::DesktopLocation, QStandardPaths::DocumentsLocation,
              QStandardPaths::PicturesLocation, QStandardPaths::DownloadLocation };
    const char* const kCaptions[] = { "Desktop", "Documents", "Pictures", "Downloads" };
    for (int i = 0; i < 4; ++i) {
        const QString path = QStandardPaths::writableLocation(kUsual[i]);
        // A location that falls back to the home folder, or doesn't exist, is skipped, so home
        // isn't listed twice.
        if (path != home && QDir(path).exists())
            places.push_back({ kCaptions[i], path, true, false });
    }
    places.push_back({ "Computer", QDir::rootPath(), true, false });
    const QString user = qEnvironmentVariable("USER");
    // Without USER the per-user media folders can't be named, so they are left out.
    if (!user.isEmpty()) {
        addMounts(places, "/media/" + user, false);
        addMounts(places, "/run/media/" + user, false);
    }
    addMounts(places, "/mnt", false);
    addMounts(places, gvfsMountRoot(), true);
    return places;
}

} // namespace vst::dialogs
