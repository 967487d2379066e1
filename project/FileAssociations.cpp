/*
 * Registers the program as a desktop application and as the default handler for its types. It
 * writes a desktop entry naming the executable and the MIME types, then writes the project type's
 * package and icon into the data folder above the applications folder. Finally it asks
 * update-mime-database and xdg-mime to pick them up. Files go through QSaveFile, and each step
 * throws ie::Error on failure, so the steps after a failed one don't run.
 */
#include "FileAssociations.h"

#include "ProjectMimeType.h"
#include "imaging/Error.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace vst::project {

namespace {

const char* const kDesktopFile = "vistrelune.desktop";

// A desktop entry's Exec key quotes arguments with double quotes and escapes these inside.
QString quotedExec(const QString& executable) {
    QString escaped = executable;
    // Backslash comes first; otherwise the backslashes added for the other characters would be
    // doubled. For example, a"b becomes "a\"b".
    for (const char* c : { "\\", "\"", "`", "$" })
        escaped.replace(QString::fromLatin1(c), QStringLiteral("\\") + QString::fromLatin1(c));
    return '"' + escaped + '"';
}

void writeTextFile(const QString& folder, const QString& name, const QString& text) {
    // mkpath also creates missing parent folders, and it succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) throw ie::Error("Unable to create " + folder.toStdString());
    QSaveFile file(QDir(folder).filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
        throw ie::Error("Unable to write " + file.fileName().toStdString());
}

// Declares the project type and its icon in the user's data folder, beside the applications.
void registerProjectType(const QString& dataFolder, const StartProgram& start) {
    const QString mime = dataFolder + "/mime";
    writeTextFile(mime + "/packages", "vistrelune.xml", projectMimePackageText());
    writeTextFile(dataFolder + "/icons/hicolor/scalable/mimetypes", projectIconName() + ".svg",
        projectIconSvg());
    // start reports only whether the program launched; its exit status is not checked.
    if (!start("update-mime-database", QStringList { mime }))
        throw ie::Error("Unable to start update-mime-database");
}

} // namespace

const QStringList& associatedMimeTypes() {
    // Built once, on the first call; the project's own type comes last.
    static const QStringList kTypes { "image/jpeg", "image/png", "image/bmp", "image/tiff",
        "image/gif", "image/webp", "image/x-tga", "image/x-pcx", "image/vnd.adobe.photoshop",
        "image/x-icon", "image/jp2", "image/heif", "image/avif", "image/x-portable-pixmap",
        "image/x-portable-graymap", "image/x-portable-bitmap", "image/x-canon-cr2",
        "image/x-nikon-nef", "image/x-sony-arw", "image/x-adobe-dng", "image/x-panasonic-rw2",
        "image/x-olympus-orf", "image/x-fuji-raf", kProjectMimeType };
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
    writeTextFile(applicationsFolder, kDesktopFile, desktopEntryText(executable));
    // The data folder is the applications folder's parent: "a/share/applications" gives "a/share".
    // The desktop file is already written if this step throws.
    registerProjectType(QFileInfo(applicationsFolder).path(), start);
    if (!start("xdg-mime", QStringList { "default", kDesktopFile } + associatedMimeTypes()))
        throw ie::Error("Unable to start xdg-mime");
}

} // namespace vst::project
