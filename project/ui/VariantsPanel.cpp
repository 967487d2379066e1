/*
 * Builds the Variants panel: a header label with five tool buttons, the list with its own item
 * delegate and custom context menu, a hidden line edit for in-place renaming, the "No Variants"
 * label and the list's pop-up menu. The controller reaches all of them through these public
 * pointers and drives their behaviour; the panel itself only creates and labels them.
 * translateTexts sets every caption, hint and accessible name, and the menu items borrow their
 * texts from the buttons' hints.
 */
#include "project/ui/VariantsPanel.h"

#include "app/Translation.h"
#include "project/ui/PanelIcons.h"
#include "project/ui/PanelList.h"
#include "project/ui/VariantListDelegate.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QToolButton>

namespace vst::project {

using app::Translate;

VariantsPanel::VariantsPanel(QWidget* parent)
    : QWidget(parent) {
    setObjectName("panVariants");
    lblVariants = new QLabel(this);
    lblVariants->setObjectName("lblVariants");
    btnCreateVersionsUsingPresets
        = panelToolButton(this, "btnCreateVersionsUsingPresets", PanelIcon::FromPresets);
    btnPresetEditor = panelToolButton(this, "btnPresetEditor", PanelIcon::EditPresets);
    btAddVersion = panelToolButton(this, "btAddVersion", PanelIcon::Duplicate);
    btnSetAsMainVersion = panelToolButton(this, "btnSetAsMainVersion", PanelIcon::SetAsDefault);
    btnRemoveVersion = panelToolButton(this, "btnRemoveVersion", PanelIcon::Remove);
    // The preset buttons appear once the presets commands are connected to them.
    btnCreateVersionsUsingPresets->hide();
    btnPresetEditor->hide();

    lbVersions = panelList(this, "lbVersions");
    // The list then emits customContextMenuRequested, which the controller answers by popping up
    // pmVersions.
    lbVersions->setContextMenuPolicy(Qt::CustomContextMenu);
    delegate = new VariantListDelegate(lbVersions);
    lbVersions->setItemDelegate(delegate);

    // As a child of the viewport, the editor can be placed directly with the item rectangles the
    // list reports.
    Edit1 = new QLineEdit(lbVersions->viewport());
    Edit1->setObjectName("Edit1");
    Edit1->hide();
    lblNoVariants = new QLabel(this);
    lblNoVariants->setObjectName("lblNoVariants");
    // The label lets clicks through to the list beneath it.
    lblNoVariants->setAttribute(Qt::WA_TransparentForMouseEvents);

    pmVersions = new QMenu(this);
    pmVersions->setObjectName("pmVersions");
    miCreateVersionsUsingPresets = pmVersions->addAction(QString());
    // Hidden, like its button, until a presets command is set.
    miCreateVersionsUsingPresets->setVisible(false);
    miAddVersion = pmVersions->addAction(QString());
    miSetAsMainVersion = pmVersions->addAction(QString());
    miRemoveVersion = pmVersions->addAction(QString());
    pmVersions->addSeparator();
    miRenameVersion = pmVersions->addAction(QString());

    layOutPanel(this, lblVariants,
        { btnCreateVersionsUsingPresets, btnPresetEditor, btAddVersion, btnSetAsMainVersion,
            btnRemoveVersion },
        lbVersions, 6);
    // Texts are set once here; later language changes need another call.
    translateTexts();
}

void VariantsPanel::translateTexts() {
    lblVariants->setText(Translate("Variants"));
    lblNoVariants->setText(Translate("No Variants"));
    // Resized to the new text before the label is placed over the list.
    lblNoVariants->adjustSize();
    // The hint keeps its trailing blank, as the menu item that borrows it does.
    btnCreateVersionsUsingPresets->setToolTip(Translate("Add Variants Using Presets") + "... ");
    btnPresetEditor->setToolTip(Translate("Edit Presets") + "...");
    btAddVersion->setToolTip(Translate("Duplicate as Variant"));
    btnSetAsMainVersion->setToolTip(Translate("Set As Default"));
    btnRemoveVersion->setToolTip(Translate("Remove Variant"));
    // The buttons show only icons: their hints are their names.
    for (QToolButton* b : { btnCreateVersionsUsingPresets, btnPresetEditor, btAddVersion,
             btnSetAsMainVersion, btnRemoveVersion })
        b->setAccessibleName(b->toolTip().trimmed());
    // The menu items copy the hints untrimmed, so the presets item keeps its trailing blank.
    miCreateVersionsUsingPresets->setText(btnCreateVersionsUsingPresets->toolTip());
    miAddVersion->setText(btAddVersion->toolTip());
    miSetAsMainVersion->setText(btnSetAsMainVersion->toolTip());
    miRemoveVersion->setText(btnRemoveVersion->toolTip());
    miRenameVersion->setText(Translate("Rename") + "...");
}

} // namespace vst::project
