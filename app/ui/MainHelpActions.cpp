// The main window's wiring of the Help menu and of printing, handled by the help controller.
#include "app/ui/Main.h"

#include "dialogs/ui/HelpActions.h"

namespace vst::app {

void TRovazEvaderurMainForm::connectHelpActions() {
    m_help = new dialogs::HelpActions(
        dialogs::HelpContext { *m_tabs, this, m_folders.applicationData }, this);
    m_help->connectActions([this](const QString& name) { return action(name); });
}

} // namespace vst::app
