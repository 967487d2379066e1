// The main menu against its table: order, separators, submenus, hidden entries, the positions
// other code relies on, untranslated names, zoom filter numbers and every shortcut.
#include "app/SettingsStore.h"
#include "app/Translation.h"
#include "app/ui/Main.h"
#include "app/ui/MenuTable.h"
#include "support/MainFormFolders.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace vst::app;

namespace {

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        QFile::remove(openSettingsStore()->fileName());
        makeForm();
    }
    void TearDown() override { QFile::remove(openSettingsStore()->fileName()); }
    void makeForm() {
        m_form.reset();
        m_form = std::make_unique<TRovazEvaderurMainForm>(
            QString(), vst::test::foldersUnder(m_dir.path()));
    }
    QMenu* topMenu(int i) const { return m_form->menuBar()->actions().at(i)->menu(); }

    QTemporaryDir m_dir;
    std::unique_ptr<TRovazEvaderurMainForm> m_form;
};

// The menu's shown items: "-" for a separator, the object name otherwise, with "[" "]" around a
// submenu's items (those filled at run time left out).
QStringList describe(const QMenu* menu) {
    QStringList out;
    for (const QAction* a : menu->actions()) {
        if (!a->isVisible()) continue; // hidden entries have no place of their own
        if (a->isSeparator()) {
            out << "-";
            continue;
        }
        out << a->objectName();
        if (a->menu() && !isRuntimeSubmenu(a->objectName()))
            out << "[" << describe(a->menu()) << "]";
    }
    return out;
}

// The menu as written down item by item in tests/app/data/menu_order.txt: a top-level title
// alone on its line, then its items indented by depth, each "action<TAB>caption" or "-".
struct WrittenMenu {
    QString title;
    QStringList items; // as describe() gives them
    QStringList captions; // "action=caption" of every item
};

std::vector<WrittenMenu> writtenMenus() {
    QFile file(QString::fromUtf8(VST_SOURCE_DIR) + "/tests/app/data/menu_order.txt");
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    std::vector<WrittenMenu> menus;
    int depth = 1;
    QString parent;
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts)) {
        if (line.startsWith('#')) continue;
        const int indent = int(line.size() - line.trimmed().size()) / 2;
        const QStringList cells = line.trimmed().split('\t');
        if (indent == 1) parent = cells[0];
        if (indent == 2 && isRuntimeSubmenu(parent)) continue; // filled at run time
        if (indent == 0) {
            if (!menus.empty() && depth == 2) menus.back().items << "]";
            menus.push_back({ line.trimmed(), {}, {} });
            depth = 1;
            continue;
        }
        WrittenMenu& m = menus.back();
        if (indent > depth) m.items << "[";
        if (indent < depth) m.items << "]";
        depth = indent;
        m.items << cells[0];
        if (cells.size() > 1) m.captions << cells[0] + "=" + cells[1];
    }
    if (!menus.empty() && depth == 2) menus.back().items << "]";
    return menus;
}

// The shown items' "action=caption" pairs, submenus included.
QStringList shownCaptions(const QMenu* menu) {
    QStringList out;
    for (const QAction* a : menu->actions()) {
        if (a->isSeparator() || !a->isVisible()) continue;
        // Undo and Redo name the step they would take back.
        const bool named = a->objectName() != "ActionUndo" && a->objectName() != "ActionRedo";
        out << a->objectName() + "="
                + (named ? a->text() : captionKey(a->text()).section(' ', 0, 0));
        if (a->menu() && !isRuntimeSubmenu(a->objectName())) out << shownCaptions(a->menu());
    }
    return out;
}

// Position of an item as the user sees it (1-based, separators counted, hidden items not).
int shownPosition(const QMenu* menu, const QString& action) {
    int n = 0;
    for (const QAction* a : menu->actions()) {
        if (!a->isVisible()) continue;
        ++n;
        if (a->objectName() == action) return n;
    }
    return -1;
}

} // namespace

TEST_F(MenuTest, EveryItemSeparatorAndSubmenuIsInTheWrittenOrder) {
    const std::vector<WrittenMenu> menus = writtenMenus();
    ASSERT_EQ(m_form->menuBar()->actions().size(), qsizetype(menus.size()));
    for (std::size_t i = 0; i < menus.size(); ++i) {
        const QMenu* menu = topMenu(int(i));
        EXPECT_EQ(menu->title(), menus[i].title);
        EXPECT_EQ(describe(menu).join(' ').toStdString(), menus[i].items.join(' ').toStdString());
        EXPECT_EQ(shownCaptions(menu).join('\n').toStdString(),
            menus[i].captions.join('\n').toStdString());
    }

    struct Position {
        int menu;
        const char* action;
        int position;
    };
    for (const Position& p :
        { Position { 0, "ActionOpenRecent", 3 }, Position { 3, "ActionLayerDuplicateInto", 3 },
            Position { 7, "ActionRulersUnits0", 15 }, Position { 7, "ActionLanguage0", 19 } })
        EXPECT_EQ(shownPosition(topMenu(p.menu), p.action), p.position) << p.action;

    for (const char* hidden : { "ActionSelectScanner", "ActionAcquire", "ActionCopyToNewLayer",
             "ActionCutToNewLayer", "ActionModeRGB8", "ActionModeRGB32", "ActionModeCMYK" }) {
        ASSERT_NE(m_form->action(hidden), nullptr) << hidden;
        EXPECT_FALSE(m_form->action(hidden)->isVisible()) << hidden;
    }
    // RGB 24bit is the Mode ticked before any image.
    EXPECT_TRUE(m_form->action("ActionModeRGB24")->isChecked());
}

TEST_F(MenuTest, CaptionsAreTranslatedWithTheirEllipsisButFilterNamesStayAsTheyAre) {
    LoadTranslation(QString::fromUtf8(VST_SOURCE_DIR) + "/data", "de");
    m_form->TranslateInterface();
    EXPECT_EQ(topMenu(0)->title(), "Datei");
    EXPECT_EQ(m_form->action("ActionExportAs")->text(), "Exportieren als...");
    EXPECT_EQ(m_form->action("ActionZoomFilter_Triangle")->text(), "Triangle");
    EXPECT_EQ(m_form->findChild<QAction*>("ActionRulersUnits_0")->text(), "Pixel");
    setCurrentLanguageIndex(0);
    LoadTranslation(m_dir.path());
}

TEST_F(MenuTest, ZoomFilterItemsCarryTheirFilterNumbers) {
    QList<int> tags;
    for (const QAction* a : m_form->action("ActionZoomFilter")->menu()->actions())
        tags << a->property("Tag").toInt();
    // The two WIC entries in the middle are listed bicubic first, but keep the numbers 16, 15.
    EXPECT_EQ(
        tags, QList<int>({ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 15, 17, 18 }));

    // A stored filter ticks the item with its number, not the item at that position.
    openSettingsStore()->setValue("zoomfilter", 15);
    makeForm();
    EXPECT_TRUE(m_form->action("ActionZoomFilter_BilinearWIC")->isChecked());
}

TEST_F(MenuTest, EveryShortcutIsUniqueAndTriggersItsAction) {
    std::map<QString, QString> owner; // sequence -> action
    for (const MenuEntry& e : menuTable()) {
        if (e.shortcut.isEmpty()) continue;
        QAction* a = m_form->action(e.action);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->shortcut(), QKeySequence(e.shortcut)) << e.action.toStdString();
        EXPECT_TRUE(owner.emplace(a->shortcut().toString(), e.action).second)
            << e.shortcut.toStdString() << " is taken twice";
    }
    EXPECT_EQ(owner.size(), 21u);
    for (QAction* a : m_form->findChildren<QAction*>()) {
        if (a->shortcut().isEmpty()) continue;
        EXPECT_EQ(owner[a->shortcut().toString()], a->objectName())
            << a->objectName().toStdString() << " shares a shortcut";
    }

    // Keys pressed on the window reach the action, with its handler unhooked so nothing opens.
    m_form->show();
    m_form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_form.get()));
    m_form->setFocus();
    for (const auto& [sequence, name] : owner) {
        QAction* a = m_form->action(name);
        QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
        a->setEnabled(true);
        QSignalSpy spy(a, &QAction::triggered);
        QTest::keySequence(m_form.get(), QKeySequence(sequence));
        EXPECT_EQ(spy.count(), 1) << sequence.toStdString() << " -> " << name.toStdString();
    }
}
