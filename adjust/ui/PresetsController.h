// The presets commands of the main window: the "Apply Preset" submenu, applying a preset to the
// active variant, the presets editor and new variants made by presets.
#pragma once

#include "adjust/PresetFiles.h"

#include <QObject>
#include <functional>
#include <memory>

class QMenu;
class QProgressBar;

namespace vst::project {
class EditorTabs;
class VariantsController;
} // namespace vst::project

namespace vst::adjust {

class AdjustController;
class TFormPresetEditor;
class TFormPresetSelection;

/// What the presets commands use of the main window.
struct PresetsContext {
    project::EditorTabs& tabs;
    project::VariantsController& variants;
    AdjustController& adjust;
    QWidget* window;
    QString folder; ///< the samples folder: the preset files
    QString samplePhoto; ///< the picture the presets editor composes on
    std::function<void(int maximum, int position)> setProgress;
};

class PresetsController : public QObject {
public:
    explicit PresetsController(const PresetsContext& context);
    ~PresetsController() override;

    /// Rebuilds `menu`: one entry per preset (carrying its position), a separator and
    /// "Edit Presets...".
    void UpdatePresetsListInMenu();
    void setMenu(QMenu* menu) { m_menu = menu; }
    /// Applies the preset at `position` to every image layer of the active variant, one undo
    /// step "Apply Preset: <name>".
    void PresetExecute(int position);
    /// Shows the presets editor, then rebuilds the submenu.
    void OpenPresetEditorClick();
    /// Shows the selection dialog and appends one variant per ticked preset.
    void btnCreateVersionsUsingPresetsClick();

    TFormPresetEditor& editor() { return *m_editor; }
    TFormPresetSelection& selection() { return *m_selection; }
    /// Runs the selection dialog modally (tests press its buttons from here instead).
    std::function<void()> showSelection;

private:
    /// The presets of the files; tells the user once when the two files differ in length.
    PresetList loadPresets();

    PresetsContext m_ctx;
    QMenu* m_menu = nullptr;
    std::unique_ptr<TFormPresetEditor> m_editor;
    std::unique_ptr<TFormPresetSelection> m_selection;
    bool m_toldLengths = false;
};

} // namespace vst::adjust
