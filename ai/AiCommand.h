// The editor's AI commands: what each needs of the image and the user, and which request it
// sends, declared once for the handlers, the dialog and the "Run again" record.
#pragma once

#include "AiEdit.h"

#include <QString>

namespace vst::ai {

/// The eight menu edits and the preset edit.
enum class AiCommand {
    Erase,
    Replace,
    ReplaceByDescription,
    Recolor,
    RemoveBackground,
    ReplaceBackground,
    Outpaint,
    Upscale,
    Preset,
};

/// The input page an edit asks on before sending.
enum class AiInputPage {
    None,
    Recolor,
    ReplaceByDescription,
    ReplaceSelection,
    ReplaceBackground,
    Outpaint,
    Upscale
};

/// How one command runs.
struct AiCommandTraits {
    const char* action; ///< the menu action's name ("" for presets)
    const char* key; ///< the stable name kept in a variant's parameter text
    bool needsSelection; ///< clears the selected area and sends it as the mask
    bool bakesSize; ///< the layer's display size goes into its pixels first
    AiInputPage page;
    bool setsCaption; ///< the input page shows the action's caption as its title
};

const AiCommandTraits& traitsOf(AiCommand command);
/// The command of a stable name, or false when none has it.
bool aiCommandFromKey(const QString& key, AiCommand& command);

/// Upscale types of the dialog's type list.
enum class UpscaleType { Conservative = 0, Creative = 1, Fast = 2 };

/// The request a command sends; the upscale type chooses among the three upscales.
AiEdit requestOf(AiCommand command, UpscaleType upscale = UpscaleType::Conservative);

/// What the user gave on the input page (or the preset's texts), taken when OK was pressed.
struct AiDialogInputs {
    QString prompt1; ///< what to find / what the area becomes / the new background / description
    QString prompt2; ///< what to put in / how to recolour
    int left = 0, top = 0, right = 0, bottom = 0;
    UpscaleType upscale = UpscaleType::Conservative;
    friend bool operator==(const AiDialogInputs&, const AiDialogInputs&) = default;
};

} // namespace vst::ai
