/*
 * Builds the desktop's description of project files: a shared MIME-info XML package and an SVG
 * icon, both as literal text. The package takes its type from kProjectMimeType and its icon name
 * from projectIconName, so the package and an icon installed under that name agree.
 */
#include "ProjectMimeType.h"

namespace vst::project {

QString projectIconName() {
    // Only "/" is replaced, e.g. "application/x-vistrelune-project" becomes
    // "application-x-vistrelune-project".
    return QString::fromLatin1(kProjectMimeType).replace('/', '-');
}

QString projectMimePackageText() {
    // %1 receives the MIME type and %2 the icon name, both filled by the single arg call.
    return QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        "  <mime-type type=\"%1\">\n"
        "    <comment>Vistrelune project</comment>\n"
        "    <icon name=\"%2\"/>\n"
        "    <glob pattern=\"*.vstl\"/>\n"
        "  </mime-type>\n"
        "</mime-info>\n")
        .arg(QString::fromLatin1(kProjectMimeType), projectIconName());
}

QString projectIconSvg() {
    return QStringLiteral(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" "
        "viewBox=\"0 0 64 64\">\n"
        "  <path d=\"M12 4h28l12 12v44H12z\" fill=\"#f4f4f4\" stroke=\"#5a5f66\" "
        "stroke-width=\"2\"/>\n"
        "  <path d=\"M40 4v12h12\" fill=\"#dcdcdc\" stroke=\"#5a5f66\" stroke-width=\"2\"/>\n"
        "  <rect x=\"18\" y=\"24\" width=\"28\" height=\"22\" fill=\"#3b82c4\"/>\n"
        "  <path d=\"M18 46l9-11 6 7 4-4 9 8z\" fill=\"#3f8f4a\"/>\n"
        "  <circle cx=\"38\" cy=\"30\" r=\"3\" fill=\"#f2c94c\"/>\n"
        "</svg>\n");
}

} // namespace vst::project
