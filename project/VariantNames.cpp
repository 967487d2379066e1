#include "VariantNames.h"

namespace vst::project {

namespace {

// Puts each value into the next "%s" of `format`, never into a value already put in.
QString fillPlaceholders(QString format, const QStringList& values) {
    qsizetype from = 0;
    for (const QString& v : values) {
        const qsizetype at = format.indexOf(QLatin1String("%s"), from);
        if (at < 0) break;
        format.replace(at, 2, v);
        from = at + v.size();
    }
    return format;
}

} // namespace

QString copyVariantName(const QString& format, const QString& source, const QStringList& taken) {
    for (int a = 1;; ++a) {
        QString name = fillPlaceholders(format, { QString::number(a), source });
        if (!taken.contains(name)) return name;
    }
}

VariantRenameCheck checkVariantRename(
    const QString& newName, const QString& oldName, const QStringList& names) {
    // An empty name would be read back as "Original" and could clash with the main variant.
    if (newName == oldName || newName.isEmpty()) return VariantRenameCheck::Unchanged;
    if (newName.contains(u';')) return VariantRenameCheck::HasSeparator;
    if (names.contains(newName)) return VariantRenameCheck::Taken;
    return VariantRenameCheck::Accepted;
}

} // namespace vst::project
