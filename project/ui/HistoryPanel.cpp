#include "project/ui/HistoryPanel.h"

#include "app/Translation.h"
#include "project/ui/HistoryListDelegate.h"
#include "project/ui/PanelIcons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace vst::project {

using app::Translate;

THistoryPanel::THistoryPanel(QWidget* parent)
    : QWidget(parent) {
    setObjectName("panHistory");
    lblHistory = new QLabel(this);
    lblHistory->setObjectName("lblHistory");
    btnHistoryFirst = panelToolButton(this, "btnHistoryFirst", PanelIcon::First);
    btnHistoryPrevious = panelToolButton(this, "btnHistoryPrevious", PanelIcon::Previous);
    btnHistoryNext = panelToolButton(this, "btnHistoryNext", PanelIcon::Next);
    btnHistoryLast = panelToolButton(this, "btnHistoryLast", PanelIcon::Last);
    btnHistoryClear = panelToolButton(this, "btnHistoryClear", PanelIcon::ClearAll);

    lbHistory = new QListWidget(this);
    lbHistory->setObjectName("lbHistory");
    lbHistory->setUniformItemSizes(true);
    lbHistory->setSelectionMode(QAbstractItemView::SingleSelection);
    lbHistory->setFrameShape(QFrame::NoFrame);
    delegate = new HistoryListDelegate(lbHistory);
    lbHistory->setItemDelegate(delegate);
    lblNoEvents = new QLabel(this);
    lblNoEvents->setObjectName("lblNoEvents");
    lblNoEvents->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto* header = new QHBoxLayout();
    header->setContentsMargins(0, 4, 2, 2);
    header->setSpacing(0);
    header->addWidget(lblHistory, 1);
    for (QToolButton* b :
        { btnHistoryFirst, btnHistoryPrevious, btnHistoryNext, btnHistoryLast, btnHistoryClear })
        header->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(header);
    layout->addWidget(lbHistory, 1);
    translateTexts();
}

void THistoryPanel::translateTexts() {
    lblHistory->setText("  " + Translate("History"));
    lblNoEvents->setText(Translate("No Events"));
    lblNoEvents->adjustSize();
    btnHistoryFirst->setToolTip(Translate("First"));
    btnHistoryPrevious->setToolTip(Translate("Previous"));
    btnHistoryNext->setToolTip(Translate("Next"));
    btnHistoryLast->setToolTip(Translate("Last"));
    btnHistoryClear->setToolTip(Translate("Clear All"));
}

} // namespace vst::project
