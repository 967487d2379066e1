/*
 * Maps each AiCommand to its fixed traits and to the request it sends. The traits table is indexed
 * by the enum value, so its rows must follow the enum's order and count; aiCommandFromKey searches
 * the same table to turn a stored key back into a command.
 */
#include "AiCommand.h"

#include <array>

namespace vst::ai {
namespace {
using P = AiInputPage;
// In AiCommand order.
constexpr std::array<AiCommandTraits, 9> kTraits { {
    { "ActionAI_Erase", "erase", true, false, P::None, false },
    { "ActionAI_Replace", "replace", true, true, P::ReplaceSelection, true },
    { "ActionAI_ReplaceByDescription", "replace-object", false, true, P::ReplaceByDescription,
        true },
    { "ActionAI_Recolor", "recolor", false, true, P::Recolor, false },
    { "ActionAI_RemoveBackground", "remove-background", false, false, P::None, false },
    { "ActionAI_ReplaceBackground", "replace-background", false, true, P::ReplaceBackground,
        false },
    { "ActionAI_Outpaint", "extend", false, true, P::Outpaint, true },
    { "ActionAI_Upscale", "upscale", false, true, P::Upscale, true },
    { "", "preset", false, true, P::None, false },
} };
} // namespace

const AiCommandTraits& traitsOf(AiCommand command) {
    return kTraits[std::size_t(command)];
}

bool aiCommandFromKey(const QString& key, AiCommand& command) {
    for (std::size_t i = 0; i < kTraits.size(); ++i)
        if (key == QLatin1String(kTraits[i].key)) {
            command = AiCommand(i);
            return true;
        }
    return false;
}

AiEdit requestOf(AiCommand command, UpscaleType upscale) {
    switch (command) {
    case AiCommand::Erase:
        return AiEdit::Erase;
    case AiCommand::Replace:
        return AiEdit::Inpaint;
    case AiCommand::ReplaceByDescription:
        return AiEdit::SearchAndReplace;
    case AiCommand::Recolor:
    // Presets go out as recolour requests; makeEditInput sends their two texts as search and
    // prompt.
    case AiCommand::Preset:
        return AiEdit::SearchAndRecolor;
    case AiCommand::RemoveBackground:
        return AiEdit::RemoveBackground;
    case AiCommand::ReplaceBackground:
        return AiEdit::ReplaceBackground;
    case AiCommand::Outpaint:
        return AiEdit::Outpaint;
    case AiCommand::Upscale:
        // Upscale alone falls through to the second switch, where the upscale type picks the
        // request; Conservative gives UpscaleConservative.
        break;
    }
    switch (upscale) {
    case UpscaleType::Creative:
        return AiEdit::UpscaleCreative;
    case UpscaleType::Fast:
        return AiEdit::UpscaleFast;
    case UpscaleType::Conservative:
        break;
    }
    return AiEdit::UpscaleConservative;
}

} // namespace vst::ai
