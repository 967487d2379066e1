#include "FileAssociations.h"

#include "imaging/Error.h"

#include <QDir>
#include <QSaveFile>

namespace vst::project {

namespace {

const char* const kDesktopFile = "vistrelune.desktop";

// A desktop entry's Exec key quotes arguments with double quotes and escapes these inside.
QString quotedExec(const QString& executable) {
    QString escaped = executable;
    for (const char* c : { "\\", "\"", "`", "$" })
        escaped.replace(QString::fromLatin1(c), QStringLiteral("\\") + QString::fromLatin1(c));
    return '"' + escaped + '"';
}

} // namespace

const QStringList& associatedMimeTypes() {
    static const QStringList kTypes { "image/jpeg", "image/png", "image/bmp", "image/tiff",
        "image/gif", "image/webp", "image/x-tga", "image/x-pcx", "image/vnd.adobe.photoshop",
        "image/x-icon", "image/jp2", "image/heif", "image/avif", "image/x-portable-pixmap",
        "image/x-portable-graymap", "image/x-portable-bitmap", "image/x-canon-cr2",
        "image/x-nikon-nef", "image/x-sony-arw", "image/x-adobe-dng", "image/x-panasonic-rw2",
        "image/x-olympus-orf", "image/x-fuji-raf" };
    return kTypes;
}

QString desktopEntryText(const QString& executable) {
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Vistrelune\n"
                          "Comment=Photo editor\n"
                          "Exec=%1 %f\n"
                          "Terminal=false\n"
                          "Categories=Graphics;Photography;\n"
                          "MimeType=%2;\n")
        .arg(quotedExec(executable), associatedMimeTypes().join(';'));
}

void setFileAssociations(
    const QString& applicationsFolder, const QString& executable, const StartProgram& start) {
    if (!QDir().mkpath(applicationsFolder))
        throw ie::Error("Unable to create " + applicationsFolder.toStdString());
    QSaveFile file(QDir(applicationsFolder).filePath(kDesktopFile));
    if (!file.open(QIODevice::WriteOnly) || file.write(desktopEntryText(executable).toUtf8()) < 0
        || !file.commit())
        throw ie::Error("Unable to write " + file.fileName().toStdString());
    if (!start("xdg-mime", QStringList { "default", kDesktopFile } + associatedMimeTypes()))
        throw ie::Error("Unable to start xdg-mime");
}

} // namespace vst::project
