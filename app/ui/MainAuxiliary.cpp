// The main window's wiring of the auxiliary tools: image information, compare, hidden text,
// encryption, and the RAW import dialog asked by the opener.
#include "app/ui/Main.h"

#include "app/ui/TColorConversion.h"
#include "dialogs/ui/AuxiliaryActions.h"
#include "project/ui/RightPanel.h"
#include "tools/ui/LayersController.h"

#include <QAction>

namespace vst::app {

void TRovazEvaderurMainForm::connectAuxiliaryActions() {
    dialogs::AuxiliaryContext c;
    c.tabs = m_tabs;
    c.window = this;
    c.refresh = [this] {
        m_rightPanel->UpdateHistoryList();
        if (m_layers) m_layers->refresh();
        UpdateButtonStatus();
        UpdateStatusCaption(false);
    };
    c.backgroundColor = [this] { return fromTColor(m_fields.fBackgroundColor_Normal); };
    m_aux = new dialogs::AuxiliaryActions(std::move(c), this);
    m_aux->connectActions([this](const QString& name) { return action(name); });
    m_tabs->askRawOptions = [this](const QString& name) { return m_aux->askRawOptions(name); };
}

void TRovazEvaderurMainForm::startFileBatch() {
    if (m_aux) m_aux->untickApplyToAll();
}

} // namespace vst::app
