/*
 * Converts a RecoveryInfo to and from a JSON object tagged with kSidecarVersion; decoding refuses
 * text that isn't an object of that version, a time that can't be parsed or a negative page.
 */
#include "project/RecoveryInfo.h"

#include "imaging/Error.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace vst::project {

namespace {

// Raised when the fields change meaning; an older reader then refuses the sidecar.
constexpr int kSidecarVersion = 1;

} // namespace

QByteArray encodeRecoveryInfo(const RecoveryInfo& info) {
    QJsonObject o;
    o["version"] = kSidecarVersion;
    o["fileName"] = info.fileName;
    o["proposedFileName"] = info.proposedFileName;
    o["originalFileName"] = info.originalFileName;
    o["page"] = info.page;
    o["caption"] = info.caption;
    // Stored in UTC with milliseconds, so the sidecar doesn't depend on the writer's time zone.
    o["time"] = info.time.toUTC().toString(Qt::ISODateWithMs);
    return QJsonDocument(o).toJson();
}

RecoveryInfo decodeRecoveryInfo(const QByteArray& text) {
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    // After a failed parse or for a non-object, object() is empty; its missing "version" reads as
    // 0 and fails the check too.
    const QJsonObject o = doc.object();
    if (error.error != QJsonParseError::NoError || !doc.isObject()
        || o.value("version").toInt() != kSidecarVersion)
        throw ie::Error("The recovery information is damaged");
    RecoveryInfo info;
    info.fileName = o.value("fileName").toString();
    info.proposedFileName = o.value("proposedFileName").toString();
    info.originalFileName = o.value("originalFileName").toString();
    // A missing page reads as 0, the first page.
    info.page = o.value("page").toInt();
    info.caption = o.value("caption").toString();
    info.time = QDateTime::fromString(o.value("time").toString(), Qt::ISODateWithMs);
    // A missing or malformed "time" gives an invalid QDateTime, which is refused here.
    if (!info.time.isValid() || info.page < 0)
        throw ie::Error("The recovery information is damaged");
    return info;
}

} // namespace vst::project
