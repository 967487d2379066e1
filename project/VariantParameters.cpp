/*
 * Writes a variant's settings into its document's description as "key=value;" pairs and reads them
 * back. Save rebuilds the text from the variant and keeps only the "AI..." pairs already there.
 * Read looks up each of five keys with valueOf and converts the numbers with toInteger and
 * toBoolean, which throw ie::Error on text they can't read.
 */
#include "VariantParameters.h"

#include "imaging/Error.h"

#include <QStringList>
#include <cmath>
#include <optional>

namespace vst::project {

namespace {

// The value of the first pair starting with `key`, or none when no pair does.
std::optional<QString> valueOf(const QString& text, const QString& key) {
    // Walks the text pair by pair. Example: in "A=1;VersionName=Foo;" with key "VersionName=", the
    // first pair fails and pairStart moves to 4. The key matches there, valueStart is 16, and the
    // value is the three characters up to the ";" at 19: "Foo".
    qsizetype pairStart = 0;
    while (pairStart < text.size()) {
        const qsizetype end = text.indexOf(u';', pairStart);
        if (QStringView(text).sliced(pairStart).startsWith(key)) {
            if (end < 0) return QString();
            const qsizetype valueStart = pairStart + key.size();
            return text.mid(valueStart, std::max<qsizetype>(0, end - valueStart));
        }
        if (end < 0) break;
        pairStart = end + 1;
    }
    return std::nullopt;
}

int toInteger(const QString& s) {
    bool ok = false;
    const int v = s.toInt(&ok, 10);
    if (!ok) throw ie::Error("'" + s.toStdString() + "' is not a valid integer value");
    return v;
}

// Accepts "True" or "False" in any case, or any integer, of which only 0 is false. Save writes -1
// or 0, which read back as true and false.
bool toBoolean(const QString& s) {
    if (s.compare(u"True", Qt::CaseInsensitive) == 0) return true;
    if (s.compare(u"False", Qt::CaseInsensitive) == 0) return false;
    bool ok = false;
    const int v = s.toInt(&ok, 10);
    if (!ok) throw ie::Error("'" + s.toStdString() + "' is not a valid boolean value");
    return v != 0;
}

} // namespace

void SaveProjectParametersIntoFileDescription(Variant& v) {
    // A result variant's record of its AI edit ("AI..." pairs) follows the five.
    QString others;
    // Every other pair is dropped: only pairs starting with "AI" and holding "=" survive a save.
    for (const QString& pair : v.document->description.split(u';', Qt::SkipEmptyParts))
        if (pair.startsWith(u"AI") && pair.contains(u'=')) others += pair + u';';
    // One multi-argument arg(): a "%2" inside the name must not be substituted.
    v.document->description
        = QStringLiteral("VersionName=%1;LockAspectRatio=%2;SnapToGrid=%3;GridCellSize=%4;DPI=%5;")
              .arg(v.VersionName, QString::number(v.LayersResizeAspectRatio),
                  QString::number(v.SnapToPos ? -1 : 0), QString::number(v.LayersSnapDist),
                  QString::number(int(std::nearbyint(v.document->dpiX))))
        + others;
}

void ReadProjectParametersFromFileDescription(Variant& v) {
    const QString& text = v.document->description;
    if (auto name = valueOf(text, QStringLiteral("VersionName="))) v.VersionName = *name;
    if (auto mode = valueOf(text, QStringLiteral("LockAspectRatio=")))
        v.LayersResizeAspectRatio = toInteger(*mode);
    if (auto snap = valueOf(text, QStringLiteral("SnapToGrid="))) v.SnapToPos = toBoolean(*snap);
    if (auto cell = valueOf(text, QStringLiteral("GridCellSize=")))
        v.LayersSnapDist = toInteger(*cell);
    if (auto dpi = valueOf(text, QStringLiteral("DPI=")))
        v.document->dpiX = v.document->dpiY = toInteger(*dpi);
}

} // namespace vst::project
