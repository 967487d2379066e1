/*
 * Substitutes values for "%s" left to right, resuming after each inserted value, so a "%s" inside
 * a value stays literal.
 */
#include "app/Placeholders.h"

namespace vst::app {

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

} // namespace vst::app
