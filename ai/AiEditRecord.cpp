/*
 * Writes an AiEditRecord as "name=value;" pairs inside a variant's parameter text and reads it
 * back. Free texts are percent-encoded so that ";", "=" and "," inside them cannot split a pair.
 * withAiEditRecord drops every pair whose name starts with "AI" before appending the new record,
 * so the text holds at most one record.
 */
#include "AiEditRecord.h"

#include <QByteArray>
#include <QStringList>

namespace vst::ai {
namespace {

const QString kPrefix = QStringLiteral("AI");

QString encoded(const QString& text) {
    // Percent-encoding leaves only ASCII, so Latin-1 carries it unchanged; "a;b" becomes "a%3Bb".
    return QString::fromLatin1(text.toUtf8().toPercentEncoding());
}

QString decoded(const QString& text) {
    return QString::fromUtf8(QByteArray::fromPercentEncoding(text.toLatin1()));
}

// The value of the pair `key`= in a ";"-separated text.
std::optional<QString> pairValue(const QString& text, const QString& key) {
    for (const QString& pair : text.split(u';', Qt::SkipEmptyParts))
        if (pair.startsWith(key + '=')) return pair.mid(key.size() + 1);
    return std::nullopt;
}

} // namespace

QString aiEditRecordText(const AiEditRecord& r) {
    const AiDialogInputs& in = r.inputs;
    QString text = QStringLiteral("AIEdit=%1;AICaption=%2;AISource=%3;AIPrompt1=%4;AIPrompt2=%5;")
                       .arg(QLatin1String(traitsOf(r.command).key), encoded(r.caption),
                           encoded(r.source), encoded(in.prompt1), encoded(in.prompt2));
    text += QStringLiteral("AIOffsets=%1,%2,%3,%4;AIUpscale=%5;")
                .arg(in.left)
                .arg(in.top)
                .arg(in.right)
                .arg(in.bottom)
                .arg(int(in.upscale));
    if (r.seed) text += QStringLiteral("AISeed=%1;").arg(*r.seed);
    return text;
}

std::optional<AiEditRecord> aiEditRecordFrom(const QString& text) {
    AiEditRecord r;
    const auto edit = pairValue(text, "AIEdit");
    const auto caption = pairValue(text, "AICaption");
    const auto source = pairValue(text, "AISource");
    const auto p1 = pairValue(text, "AIPrompt1");
    const auto p2 = pairValue(text, "AIPrompt2");
    const auto offsets = pairValue(text, "AIOffsets");
    const auto upscale = pairValue(text, "AIUpscale");
    // All seven pairs must be present and the command key must be known; the seed alone is
    // optional.
    if (!edit || !caption || !source || !p1 || !p2 || !offsets || !upscale
        || !aiCommandFromKey(*edit, r.command))
        return std::nullopt;
    r.caption = decoded(*caption);
    r.source = decoded(*source);
    r.inputs.prompt1 = decoded(*p1);
    r.inputs.prompt2 = decoded(*p2);
    const QStringList sides = offsets->split(u',');
    // Exactly four integers are required; the loop stops at the first bad one, so "0,0,x,0" leaves
    // ok false.
    bool ok = sides.size() == 4;
    int* const fields[] = { &r.inputs.left, &r.inputs.top, &r.inputs.right, &r.inputs.bottom };
    for (int i = 0; ok && i < 4; ++i)
        *fields[i] = sides[i].toInt(&ok);
    bool typeOk = false;
    const int type = upscale->toInt(&typeOk);
    // The accepted range 0–2 is the values of UpscaleType.
    if (!ok || !typeOk || type < 0 || type > 2) return std::nullopt;
    r.inputs.upscale = UpscaleType(type);
    if (const auto seed = pairValue(text, "AISeed")) {
        bool seedOk = false;
        const qlonglong value = seed->toLongLong(&seedOk);
        // An unreadable seed leaves the seed empty and does not reject the record.
        if (seedOk) r.seed = value;
    }
    return r;
}

QString withAiEditRecord(const QString& text, const AiEditRecord& record) {
    QStringList kept;
    for (const QString& pair : text.split(u';', Qt::SkipEmptyParts))
        if (!pair.startsWith(kPrefix)) kept << pair;
    QString out = kept.join(u';');
    if (!out.isEmpty()) out += u';';
    return out + aiEditRecordText(record);
}

} // namespace vst::ai
