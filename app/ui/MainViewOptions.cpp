// The main window's view options: always on top, rulers and their unit, the zoom filter.
#include "app/ui/Main.h"

#include "app/Translation.h"
#include "app/ui/ViewOptions.h"
#include "project/ui/AutoSaveController.h"
#include "project/ui/CloseTabSheet.h"
#include "project/ui/EditorTabs.h"
#include "project/ui/VariantView.h"
#include "view/Ruler.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

namespace vst::app {

namespace {

// Hidden variants and other tabs too, so that none shows an option as it was.
void applyToEveryView(const project::EditorTabs& tabs, const OptionFields& fields) {
    // Each tab's views are reached through the tab rather than only the active view, and the whole
    // fields record goes to each, so one call carries rulers, unit and zoom filter together.
    for (int i = 0; i < tabs.tabCount(); ++i)
        for (project::VariantView* view : tabs.tab(i)->views())
            applyViewOptions(*view->imageView(), fields);
}

} // namespace

void TRovazEvaderurMainForm::ActionAlwaysOnTopExecute() {
    // The check mark is set from the field rather than left to the action, so the two cannot drift
    // apart.
    m_fields.fStayOnTop = !m_fields.fStayOnTop;
    action("ActionAlwaysOnTop")->setChecked(m_fields.fStayOnTop);
    // Changing the flag hides the window; show it again in the same state.
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, m_fields.fStayOnTop);
    if (visible) show();
    saveSettings();
}

void TRovazEvaderurMainForm::ActionRulersExecute() {
    // The field follows the action's own check state, which the table's "check" option makes
    // toggle on each trigger.
    m_fields.fCurrentShowRulers = action("ActionRulers")->isChecked();
    applyToEveryView(*m_tabs, m_fields);
}

void TRovazEvaderurMainForm::ZoomFilterClick(ie::ResampleFilter filter) {
    m_fields.fZoomFilter = filter;
    applyToEveryView(*m_tabs, m_fields);
}

void TRovazEvaderurMainForm::UpdateUnits() {
    // Deleting the group also deletes the unit actions, which are its children, so a rebuild
    // leaves no old group or items behind.
    delete mnuUnits->findChild<QActionGroup*>("grpRulersUnits");
    mnuUnits->clear();
    auto* group = new QActionGroup(mnuUnits);
    group->setObjectName("grpRulersUnits");
    // Units are numbered 0 to 3; each number is both the caption's lookup and the action's "Tag".
    for (int unit = 0; unit < 4; ++unit) {
        // Parenting the actions to a QActionGroup makes them exclusive, so checking one unchecks
        // the rest.
        auto* item = new QAction(Translate(ie::rulerUnitName(unit)), group);
        item->setObjectName(QString("ActionRulersUnits_%1").arg(unit));
        item->setProperty("category", "Units");
        item->setProperty("Tag", unit);
        item->setCheckable(true);
        item->setChecked(unit == m_fields.fCurrentShowRulersUnits);
        // The lambda captures the item, so the handler reads the unit back from its "Tag".
        connect(item, &QAction::triggered, this, [this, item] { UnitsMenuItemClick(item); });
        mnuUnits->addAction(item);
    }
}

void TRovazEvaderurMainForm::AutoSaveMenuItemClick(QAction* sender) {
    // The "Tag" comes from the table's tag option: 0 for Off, otherwise the minutes (1, 2, 5, 10,
    // 15 or 30).
    m_fields.fAutoSaveMinutes = sender->property("Tag").toInt();
    sender->setChecked(true);
    m_autoSave->setMinutes(m_fields.fAutoSaveMinutes);
    saveSettings();
}

void TRovazEvaderurMainForm::UnitsMenuItemClick(QAction* sender) {
    m_fields.fCurrentShowRulersUnits = sender->property("Tag").toInt();
    sender->setChecked(true);
    applyToEveryView(*m_tabs, m_fields);
}

} // namespace vst::app
