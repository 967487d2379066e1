// The main window's texts in the current language, and the Language submenu.
#include "app/ui/Main.h"

#include "app/Translation.h"
#include "app/ui/MenuTable.h"
#include "app/ui/MessageDlg.h"
#include "app/ui/TopPanel.h"
#include "project/ui/FileActions.h"
#include "project/ui/RightPanel.h"
#include "tools/ui/ToolController.h"

#include <QActionGroup>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace vst::app {

namespace {

// A caption ending in "..." is looked up without it and gets it back afterwards.
QString translatedCaption(const QString& caption) {
    const QString key = captionKey(caption);
    // When captionKey returns the caption unchanged, the whole caption is the lookup key;
    // "Open..." is looked up as "Open".
    return key == caption ? Translate(caption) : Translate(key) + "...";
}

} // namespace

// Rebuilds every visible text in the current language. It then refreshes the command states and
// the status bar, whose texts also depend on the language.
void TRovazEvaderurMainForm::TranslateInterface() {
    const auto& rows = menuTable();
    std::size_t title = 0;
    for (const MenuEntry& e : rows) {
        if (e.depth == 0) {
            // Top menus are matched by order: buildMenu appended them to m_topMenus in the table's
            // order. The bound check leaves extra depth-0 rows without a menu.
            if (title < m_topMenus.size()) m_topMenus[title++]->setTitle(Translate(e.caption));
        } else if (!e.isSeparator()) {
            if (QAction* a = action(e.action))
                a->setText(e.translated ? translatedCaption(e.caption) : e.caption);
        }
    }
    setStartScreenTexts();
    m_rightPanel->translateTexts();
    btnAbort->setText(Translate("Abort"));
    btnTabsList->setToolTip(Translate("Tabs"));
    PanelTop->translate();
    m_tools->translate();
    UpdateUnits();
    m_files->UpdateRecenttems(); // its "Clear Recent Items"
    UpdateButtonStatus(); // the Undo and Redo captions depend on the history
    UpdateStatusCaption(false);
}

void TRovazEvaderurMainForm::setStartScreenTexts() {
    lblGettingStarted->setText(Translate("Getting Started:"));
    btnStartOpen->setText(Translate("Open") + "...");
    btnStartCreate->setText(Translate("Create") + "...");
    lblDragAndDrop->setText(Translate("or drag and drop any files here"));
}

// Rebuilds the Language submenu from the translation table. Each item's Tag is its index in the
// table, which LanguageMenuItemClick passes on.
void TRovazEvaderurMainForm::UpdateLanguageMenu() {
    // The Add Language action is fetched before the menu is cleared and added back at the end, so
    // it always stays the last item.
    QAction* addLanguage = action("ActionAddLanguage");
    mnuLanguage->clear();
    // Deleting the old group also deletes the language items it parents, so a rebuild does not
    // pile up actions.
    delete m_languageGroup;
    m_languageGroup = new QActionGroup(this);
    const TranslationTable& table = translationTable();
    const QStringList names = table.names();
    for (int i = 0; i < names.size(); ++i) {
        auto* item = new QAction(names[i], m_languageGroup);
        item->setObjectName(QString("ActionLanguage_%1").arg(i));
        item->setProperty("category", "Languages");
        item->setProperty("Tag", i);
        item->setCheckable(true);
        // The group is exclusive by default, so at most one language is ticked.
        item->setChecked(i == currentLanguageIndex());
        connect(item, &QAction::triggered, this, [this, item] { LanguageMenuItemClick(item); });
        mnuLanguage->addAction(item);
    }
    mnuLanguage->addSeparator();
    addLanguage->setText(Translate("Add Language") + "...");
    addLanguage->setProperty("Tag", 10000);
    mnuLanguage->addAction(addLanguage);
}

void TRovazEvaderurMainForm::LanguageMenuItemClick(QAction* sender) {
    // The Tag was set from the item's table index in UpdateLanguageMenu. Checking the item through
    // its exclusive group unticks the previous language.
    setCurrentLanguageIndex(sender->property("Tag").toInt());
    sender->setChecked(true);
    TranslateInterface();
}

QString TRovazEvaderurMainForm::addLanguageText() {
    // Paragraphs are separated by a blank line in Windows line endings.
    const QString gap = "\r\n\r\n";
    // The placeholder is filled after Translate, so the lookup key still contains "%s".
    return Translate("Do you want to help us to translate %s to your language?")
               .replace("%s", "Vistrelune")
        + gap
        + Translate("Please find the file ~transl.dt in the installation folder. Open it with "
                    "Notepad, and fill the empty lines with translated strings.")
        + gap
        + Translate("Replace the line [NEW_LANGUAGE_NAME]  with the name of your language, for "
                    "example: Italiano")
        + gap
        + Translate("Replace the line [NEW_LANGUAGE_CODE]  with the two-character language code, "
                    "for example: it")
        + "\r\n"
        + Translate("The following language codes are currently supported: en (English), de "
                    "(German), es (Spanish), it (Italian), fr (French), pt (Portuguese), nl "
                    "(Dutch), tr (Turkish), pl (Polish), ar (Arabic), cn (Chinese), jp "
                    "(Japanese), kr (Korean).")
        + gap
        + Translate("Save the file as transl.dt by rewriting the existing file (UTF-8 encoding).")
        + gap
        + Translate("Restart %s, and select newly added language in menu -> View -> Language.")
              .replace("%s", "Vistrelune")
        + gap
        + Translate("Send us the transl.dt if you want to see your translation in the next "
                    "version of the software.")
        + " (support@vistrelune.example)" + "\r\n" + gap + Translate("THANK YOU!");
}

void TRovazEvaderurMainForm::AddLanguageClick() {
    // Shows the whole text as an information message with only an OK button.
    TranslatedMessageDlg(addLanguageText(), TMsgDlgType::mtInformation, mbOK);
}

} // namespace vst::app
