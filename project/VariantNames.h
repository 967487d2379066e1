// Variant names: the name a duplicate gets and the rule a new name has to pass.
#pragma once

#include <QString>
#include <QStringList>

namespace vst::project {

/// The first name made from `format` (the translated "Copy %s of %s": the first %s takes a
/// = 1, 2, 3 ..., the second `source`) that none of `taken` has.
QString copyVariantName(const QString& format, const QString& source, const QStringList& taken);

/// What a rename to a new name comes to.
enum class VariantRenameCheck {
    Accepted,
    Unchanged, ///< the same text (or an empty one): nothing to do
    Taken, ///< another variant has it (exact, case-sensitive)
    HasSeparator, ///< a ";" would cut the name short in the variant parameter text
};

/// Checks renaming `oldName` to `newName` among the tab's `names`.
VariantRenameCheck checkVariantRename(
    const QString& newName, const QString& oldName, const QStringList& names);

} // namespace vst::project
