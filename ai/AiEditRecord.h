// The record of an AI edit kept in a result variant's parameter text, so the same request can
// be sent again.
#pragma once

#include "AiCommand.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace vst::ai {

/// One AI edit as the user asked for it.
struct AiEditRecord {
    AiCommand command = AiCommand::Erase;
    QString caption; ///< the edit's caption (a preset's text for presets)
    QString source; ///< the name of the variant it was made from
    AiDialogInputs inputs;
    std::optional<std::int64_t> seed; ///< the seed the service reported, when it did
    friend bool operator==(const AiEditRecord&, const AiEditRecord&) = default;
};

/// "AIEdit=...;AICaption=...;AISource=...;AIPrompt1=...;AIPrompt2=...;AIOffsets=l,t,r,b;
/// AIUpscale=n;AISeed=n;" with the texts percent-encoded, so ";" and line breaks in a prompt
/// cannot end a pair early.
QString aiEditRecordText(const AiEditRecord& record);

/// The record found in a variant parameter text; none when it holds no complete record.
std::optional<AiEditRecord> aiEditRecordFrom(const QString& parameterText);

/// `parameterText` with its record (if any) replaced by `record`'s.
QString withAiEditRecord(const QString& parameterText, const AiEditRecord& record);

} // namespace vst::ai
