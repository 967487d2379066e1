#include "VariantNames.h"

#include "app/Placeholders.h"

namespace vst::project {

QString copyVariantName(const QString& format, const QString& source, const QStringList& taken) {
    for (int a = 1;; ++a) {
        QString name = app::fillPlaceholders(format, { QString::number(a), source });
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
