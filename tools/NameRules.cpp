/*
 * Rejects names containing any of the characters listed in the header, and names that are blank,
 * "." or ".." after trimming.
 */
#include "tools/NameRules.h"

namespace vst::tools {

bool ContainsInvalidNameChars(const QString& name) {
    for (const QChar c : QStringLiteral("<>:\"/\\|?*"))
        if (name.contains(c)) return true;
    return false;
}

bool isPlainEntryName(const QString& name) {
    // Trimming first makes " .. " count as ".." and a name of spaces count as empty.
    const QString t = name.trimmed();
    return !t.isEmpty() && t != u"." && t != u".." && !ContainsInvalidNameChars(t);
}

} // namespace vst::tools
