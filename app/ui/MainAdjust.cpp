// The main window's Colors and Filters commands and presets: their controllers, actions, the
// "Apply Preset" submenu, the "Third-Party" plug-in submenu and the variants panel's preset
// buttons.
#include "app/ui/Main.h"

#include "adjust/ui/AdjustController.h"
#include "adjust/ui/GeometryController.h"
#include "adjust/ui/PluginController.h"
#include "adjust/ui/PresetsController.h"
#include "project/ui/RightPanel.h"
#include "project/ui/VariantsController.h"
#include "tools/ui/LayerTransformActions.h"

#include <QAction>
#include <QDir>
#include <QMenu>

namespace vst::app {

// Creates the AdjustController first, since the plug-in, geometry, layer-transform and preset
// controllers all take a reference to it. The adjust and geometry controllers both get their
// actions by name through action().
void TRovazEvaderurMainForm::buildAdjustCommands() {
    m_adjust = new adjust::AdjustController(adjust::AdjustContext { *m_tabs, this,
        [this] { m_rightPanel->UpdateHistoryList(); }, [this] { UpdateButtonStatus(); } });
    m_adjust->connectActions([this](const QString& name) { return action(name); });
    // Plug-ins are read from the samples folder's "filters_x64" subfolder into the Third-Party
    // submenu. That submenu must already exist on its action.
    m_plugins = new adjust::PluginController(
        adjust::PluginContext { *m_tabs, this, *m_adjust, m_folders.samples + "/filters_x64" },
        action("ActionFilterThirdParty")->menu(), this);
    m_plugins->UpdateThirdPartyFiltersList();
    m_geometry = new adjust::GeometryController(
        adjust::AdjustContext { *m_tabs, this, [this] { m_rightPanel->UpdateHistoryList(); },
            [this] { UpdateButtonStatus(); } },
        *m_adjust);
    m_geometry->connectActions([this](const QString& name) { return action(name); });
    m_geometry->UpdateStatusCaption = [this] { UpdateStatusCaption(false); };
    // The preview callback wraps one effect page in a PreviewsRequest and runs it through the
    // AdjustController.
    m_layerTransforms = new tools::LayerTransformActions(tools::LayerTransformContext { *m_tabs,
        this, *m_tools, [this] { return m_adjust->CheckNonImageLayersAndAskToRasterize(true, 0); },
        [this](const ie::Bitmap& picture, ie::EffectOp page) {
            adjust::PreviewsRequest request;
            request.pages = { page };
            return m_adjust->runPreviews(picture, request);
        },
        [this] { m_rightPanel->UpdateHistoryList(); }, [this] { UpdateButtonStatus(); },
        [this](bool only) { UpdateStatusCaption(only); },
        [this](const QString& name) { return action(name); } });
    // Presets get the variants controller, an example photo under the installation folder, and a
    // progress callback that goes through setProgress and its minimum-of-1 clamp.
    m_presets = new adjust::PresetsController(
        adjust::PresetsContext { *m_tabs, m_rightPanel->variants(), *m_adjust, this,
            m_folders.samples, QDir(m_folders.installation).filePath("examples/photo.jpg"),
            [this](int maximum, int position) { setProgress(maximum, position); } });
    m_presets->setMenu(action("ActionPreset")->menu());
    m_presets->UpdatePresetsListInMenu();
    // The variants panel's two preset buttons call into the presets controller only when clicked,
    // so they need m_presets to stay set.
    m_rightPanel->variants().setPresetCommands(
        [this] { m_presets->btnCreateVersionsUsingPresetsClick(); },
        [this] { m_presets->OpenPresetEditorClick(); });
}

} // namespace vst::app
