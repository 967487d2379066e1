/*
 * Builds the file names that saves and exports write and decides, during one command, whether an
 * existing target may be overwritten. An OverwriteDecision keeps Yes to All and No to All between
 * calls of mayWrite on the same object.
 */
#include "TargetNames.h"

#include "ProjectExport.h"
#include "app/Placeholders.h"
#include "app/Translation.h"

#include <QDir>
#include <QFileInfo>

namespace vst::project {

QString baseNameOf(const QString& path) {
    return QFileInfo(path).completeBaseName();
}

QString projectTarget(const QString& folder, const QString& name) {
    // The folder and extension of `name` are dropped before it is made safe, e.g. "/x/b.jpg" gives
    // "b.vstl" in `folder`.
    return QDir(folder).filePath(safeFileNamePart(baseNameOf(name)) + ".vstl");
}

QString pageName(const QString& baseName, int pageIndex) {
    // A negative index also gives the plain name.
    if (pageIndex <= 0) return baseName;
    return app::fillPlaceholders(
        app::Translate("%s (page %s)"), { baseName, QString::number(pageIndex + 1) });
}

QString keepBothTarget(const QString& target) {
    QString out = target;
    while (QFileInfo::exists(out)) {
        const QFileInfo info(out);
        // Only the part after the last dot counts: "a.tar.gz" gives "a.tar New.gz", and "notes"
        // without a suffix gives "notes New".
        const QString suffix = info.suffix().isEmpty() ? QString() : "." + info.suffix();
        out = out.left(out.size() - suffix.size()) + " New" + suffix;
    }
    return out;
}

bool OverwriteDecision::mayWrite(const QString& target) {
    // A target that doesn't exist is written without asking; Yes to All is checked before No to
    // All.
    if (!QFileInfo::exists(target) || m_yesToAll) return true;
    if (m_noToAll) return false;
    switch (m_ask(target)) {
    case OverwriteAnswer::Yes:
        return true;
    case OverwriteAnswer::YesToAll:
        m_yesToAll = true;
        return true;
    case OverwriteAnswer::NoToAll:
        m_noToAll = true;
        return false;
    case OverwriteAnswer::No:
        break;
    }
    // No, and any value outside the enum, refuse the write.
    return false;
}

} // namespace vst::project
