// The main window's wiring of the Generative AI menu: the edits, the API key, the AI presets
// submenu and the variants' "Run again", each handled by the AI controller.
#include "app/ui/Main.h"

#include "ai/ui/AIEditActions.h"
#include "project/ui/CloseTabSheet.h"
#include "project/ui/RightPanel.h"
#include "project/ui/VariantView.h"
#include "project/ui/VariantsController.h"
#include "project/ui/VariantsPanel.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>

namespace vst::app {

void TRovazEvaderurMainForm::connectAiActions() {
    ai::ui::AIEditActionsContext c;
    c.tabs = m_tabs;
    c.fields = &m_fields;
    c.refresh = [this] {
        UpdateButtonStatus();
        UpdateStatusCaption(false);
    };
    c.saveSettings = [this] { saveSettings(); };
    c.selectTool = [this] {
        if (auto* tool = findChild<QAbstractButton*>("btnSelectTool")) tool->click();
    };
    c.addVariant
        = [this](project::VariantView& source, const QString& name) -> project::VariantView* {
        auto* tab = dynamic_cast<project::TCloseTabSheet*>(source.parentWidget());
        return tab ? m_rightPanel->variants().addVariantCopy(*tab, source, name) : nullptr;
    };
    c.presetsFolder = m_folders.samples + "/ai_presets";
    c.presetsMenu = action("ActionAI_ApplyPreset0")->menu();
    m_ai = new ai::ui::AIEditActions(std::move(c), this);
    m_ai->connectActions([this](const QString& name) { return action(name); });
    m_ai->addRunAgainItem(m_rightPanel->variantsPanel().pmVersions);
}

} // namespace vst::app
