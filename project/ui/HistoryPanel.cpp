/*
 * Builds the History panel's widgets: a caption, five tool buttons, the list with its drawing
 * delegate and the No Events label over it. The behaviour is wired by HistoryController;
 * translateTexts sets all texts and tool tips, so it can run again when the language changes.
 */
#include "project/ui/HistoryPanel.h"

#include "app/Translation.h"
#include "project/ui/HistoryListDelegate.h"
#include "project/ui/PanelIcons.h"
#include "project/ui/PanelList.h"

#include <QLabel>
#include <QListWidget>
#include <QToolButton>

namespace vst::project {

using app::Translate;

HistoryPanel::HistoryPanel(QWidget* parent)
    : QWidget(parent) {
    setObjectName("panHistory");
    lblHistory = new QLabel(this);
    lblHistory->setObjectName("lblHistory");
    btnHistoryFirst = panelToolButton(this, "btnHistoryFirst", PanelIcon::First);
    btnHistoryPrevious = panelToolButton(this, "btnHistoryPrevious", PanelIcon::Previous);
    btnHistoryNext = panelToolButton(this, "btnHistoryNext", PanelIcon::Next);
    btnHistoryLast = panelToolButton(this, "btnHistoryLast", PanelIcon::Last);
    btnHistoryClear = panelToolButton(this, "btnHistoryClear", PanelIcon::ClearAll);

    lbHistory = panelList(this, "lbHistory");
    // Parented to the list, so the delegate is deleted with it.
    delegate = new HistoryListDelegate(lbHistory);
    lbHistory->setItemDelegate(delegate);
    lblNoEvents = new QLabel(this);
    lblNoEvents->setObjectName("lblNoEvents");
    // Lets clicks pass through the label to the list beneath it.
    lblNoEvents->setAttribute(Qt::WA_TransparentForMouseEvents);

    layOutPanel(this, lblHistory,
        { btnHistoryFirst, btnHistoryPrevious, btnHistoryNext, btnHistoryLast, btnHistoryClear },
        lbHistory, 0);
    translateTexts();
}

void HistoryPanel::translateTexts() {
    lblHistory->setText("  " + Translate("History"));
    lblNoEvents->setText(Translate("No Events"));
    // Resizes the label to its new text so it is placed by its real size.
    lblNoEvents->adjustSize();
    btnHistoryFirst->setToolTip(Translate("First"));
    btnHistoryPrevious->setToolTip(Translate("Previous"));
    btnHistoryNext->setToolTip(Translate("Next"));
    btnHistoryLast->setToolTip(Translate("Last"));
    btnHistoryClear->setToolTip(Translate("Clear All"));
}

} // namespace vst::project
