// The Colors and Filters commands: each action's caption, how it runs, the effect pages its
// dialog shows and the caption of its undo step.
#pragma once

#include "effects/EffectParams.h"

#include <QString>
#include <vector>

namespace vst::adjust {

/// How a command runs.
enum class AdjustFlow {
    MultiLayer, ///< one dialog; its effect goes to every selected layer
    Filter, ///< one dialog on the single current layer
    Direct, ///< no dialog: an operation on every selected layer
};

/// One command of the Colors or Filters menu.
struct AdjustAction {
    const char* name; ///< the action's object name
    std::vector<const char*> words; ///< the caption's words, each translated, joined by " / "
    bool ellipsis; ///< "..." follows the caption
    AdjustFlow flow;
    std::vector<ie::EffectOp> pages; ///< the dialog's pages (none for direct operations)
    int group = 0; ///< the filter catalogue group of an OtherEffects page (0 = all groups)
    /// The undo caption's words (translated, joined by " / "); empty: the effect's own name.
    std::vector<const char*> undoWords = {};
    bool resetButton = true; ///< the dialog offers Reset (not on the catalogue's pages)
};

/// The commands in menu order (Colors, then Filters).
const std::vector<AdjustAction>& adjustActions();

/// The command named `name`, or nullptr.
const AdjustAction* findAdjustAction(const QString& name);

/// The five channel swaps: action name, caption and the channel order given to
/// ie::proc::disposeChannels (destination blue, green, red: the source letter of each).
struct ChannelSwap {
    const char* name;
    const char* caption;
    const char* order;
};
const std::vector<ChannelSwap>& channelSwaps();

} // namespace vst::adjust
