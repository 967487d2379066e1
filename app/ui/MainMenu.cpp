// The main window's menu, built from the menu table: one QAction per item, named after it.
#include "app/ui/Main.h"

#include "app/ui/MenuTable.h"

#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>

namespace vst::app {

namespace {

// An item opens a submenu when the table lists items under it or it is filled at run time.
bool opensSubmenu(const std::vector<MenuEntry>& rows, std::size_t i) {
    return isRuntimeSubmenu(rows[i].action)
        || (rows[i].depth == 1 && i + 1 < rows.size() && rows[i + 1].depth == 2);
}

} // namespace

void TRovazEvaderurMainForm::buildMenu() {
    std::map<int, QActionGroup*> groups;
    QMenu* top = nullptr;
    QMenu* sub = nullptr;
    const auto& rows = menuTable();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const MenuEntry& e = rows[i];
        if (e.depth == 0) {
            top = menuBar()->addMenu(e.caption);
            top->setObjectName("mnu" + e.category);
            m_topMenus.push_back(top);
            continue;
        }
        QMenu* into = e.depth == 1 ? top : sub;
        if (e.isSeparator()) {
            into->addSeparator();
            continue;
        }
        QAction* a = nullptr;
        if (opensSubmenu(rows, i)) {
            sub = into->addMenu(e.caption);
            a = sub->menuAction();
        } else {
            a = new QAction(e.caption, this);
            into->addAction(a);
            // Also on the window, so shortcuts keep working while the menu bar is hidden.
            addAction(a);
        }
        a->setObjectName(e.action);
        a->setProperty("category", e.category);
        a->setProperty("Tag", e.tag);
        a->setCheckable(e.checkable);
        a->setVisible(!e.hidden);
        if (!e.shortcut.isEmpty()) a->setShortcut(QKeySequence(e.shortcut));
        if (e.group != 0) {
            QActionGroup*& group = groups[e.group];
            if (!group) group = new QActionGroup(this);
            group->addAction(a);
        }
        m_actions[e.action] = a;
    }
    mnuLanguage = action("ActionLanguage0")->menu();
    mnuUnits = action("ActionRulersUnits0")->menu();
    m_zoomFilterGroup = groups.at(777);
    m_modeGroup = groups.at(888);
    m_autoSaveGroup = groups.at(779);
    // A background of a format without a Mode entry ticks none of them.
    m_modeGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    action("ActionModeRGB24")->setChecked(true);
    // Cut, Copy, Clear and Paste follow the keyboard focus and what the clipboard holds. Queued:
    // the focus also moves while a closing tab takes its widgets down.
    const auto clipboardCommands = [this] {
        updateClipboardCommands();
        disableUnbuiltCommands();
    };
    connect(qApp, &QApplication::focusChanged, this, clipboardCommands, Qt::QueuedConnection);
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, clipboardCommands);
}

} // namespace vst::app
