// What the right-hand panels' controllers use of the main window.
#pragma once

#include "app/OptionFields.h"

#include <QString>
#include <functional>
#include <optional>

namespace vst::project {

class EditorTabs;

/// The main window's parts and refresh routines the Variants and History panels call.
struct PanelContext {
    EditorTabs& tabs;
    app::OptionFields& fields;
    int& PreviouslbVersionsItemIndex;
    bool& SkipHistoryClick;
    std::function<void()> UpdateButtonStatus;
    std::function<void(bool UpdateOnlyZoom)> UpdateStatusCaption;
};

/// The standard input box: title, prompt, preset text; none when cancelled.
using AskText = std::function<std::optional<QString>(
    const QString& title, const QString& prompt, const QString& text)>;

} // namespace vst::project
