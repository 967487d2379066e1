// The Generative AI menu's handlers: the eight edits through one flow, the preset edits and
// their submenu, the API key, and "Run again" of a result variant.
#pragma once

#include "ai/AiCommand.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QMenu;
class QWidget;

namespace vst::app {
struct OptionFields;
}
namespace vst::project {
class EditorTabs;
class VariantView;
} // namespace vst::project
namespace ie {
class Bitmap;
}
namespace vst::ai {
class IStabilityAI;
struct AiEditInput;
struct AiEditRecord;
} // namespace vst::ai

namespace vst::ai::ui {

class TFormAIProgress;
class TFormAPIKey;
class EditorAISender;

/// What the AI commands use of the main window.
struct AIEditActionsContext {
    project::EditorTabs* tabs = nullptr;
    app::OptionFields* fields = nullptr; ///< required
    /// UpdateButtonStatus and UpdateStatusCaption(false).
    std::function<void()> refresh;
    /// Writes every setting at once (a new key, the new-variant choice).
    std::function<void()> saveSettings;
    /// Makes the selection tool active (btnSelectToolClick).
    std::function<void()> selectTool;
    /// Adds a copy of `source` named `name` beside it and returns it (the variants' own
    /// duplicate, so the copy is configured like any other).
    std::function<project::VariantView*(project::VariantView& source, const QString& name)>
        addVariant;
    QString presetsFolder; ///< the samples folder's "ai_presets"
    QMenu* presetsMenu = nullptr; ///< the submenu of "Apply Preset"
};

/// The controller of the AI commands; owns the AI dialog.
class AIEditActions : public QObject {
public:
    AIEditActions(AIEditActionsContext context, QWidget* dialogParent);
    ~AIEditActions() override;

    /// Connects the menu's actions (found by name under `actions`) to the handlers.
    void connectActions(const std::function<QAction*(const QString&)>& action);
    /// At start: a client for the stored key, when there is one.
    void createClientAtStart();

    void ActionAI_EraseExecute(QAction* sender);
    void ActionAI_ReplaceExecute(QAction* sender);
    void ActionAI_ReplaceByDescriptionExecute(QAction* sender);
    void ActionAI_RecolorExecute(QAction* sender);
    void ActionAI_RemoveBackgroundExecute(QAction* sender);
    void ActionAI_ReplaceBackgroundExecute(QAction* sender);
    void ActionAI_OutpaintExecute(QAction* sender);
    void ActionAI_UpscaleExecute(QAction* sender);
    /// The key dialog; after OK the key is stored and a new client made. True after OK.
    bool ActionAI_APIKeyExecute();

    /// Rebuilds the Apply Preset submenu from the category files.
    void UpdateAIPresetsListInMenu();
    /// A preset item: its hint is the category, its caption the preset.
    void AIPresetExecute(QAction* sender);
    void OpenAIPresetEditorClick();

    /// Sends the edit recorded in `view`'s parameter text again, from `view`'s source state;
    /// false (with a message) when the variant holds no record.
    bool runAgain(project::VariantView& view);
    /// True when `view` holds a recorded AI edit.
    static bool hasRecord(const project::VariantView& view);
    /// Adds "Run again" to the variants' pop-up menu, acting on the active variant.
    void addRunAgainItem(QMenu* variantsMenu);

    TFormAIProgress& dialog() { return *m_dialog; }
    /// The result check interval of job edits (30 s; tests shorten it).
    int resultCheckIntervalMs = 30000;
    /// Result checks of one job before it is given up.
    int maxResultChecks = 40;
    /// Called when the key dialog has been shown (tests drive it from here).
    std::function<void(TFormAPIKey&)> onKeyDialogShown;
    /// Called when the presets editor has been shown (tests drive it from here).
    std::function<void(QWidget&)> onPresetsEditorShown;

private:
    /// The common flow on the active variant, or on `on` (Run again: the answer becomes a new
    /// variant); `given` inputs skip the input page (presets, Run again).
    void runEdit(AiCommand command, const QString& caption,
        const std::optional<AiDialogInputs>& given = std::nullopt,
        project::VariantView* on = nullptr);
    bool checkKey();
    void rememberNewVariantChoice(bool on);
    std::string baseUrl() const;
    void send(
        EditorAISender* sender, std::shared_ptr<IStabilityAI> client, const AiEditInput& input);
    void fetch(EditorAISender* sender);
    void pollJob(EditorAISender* sender, const QString& caption);
    void landInNewVariant(project::VariantView& source, int layerIndex, ie::Bitmap answer,
        const AiEditRecord& record);

    AIEditActionsContext m_ctx;
    QWidget* m_dialogParent;
    TFormAIProgress* m_dialog;
};

} // namespace vst::ai::ui
