/*
 * Keeps the History panel's list in step with the active variant's undo stack and turns clicks on
 * the list and its buttons into undo or redo moves. Row n stands for the state with n steps
 * undoable, so the current row always equals undoCount. UpdateHistoryList changes only the rows
 * that differ and does so under SkipHistoryClick, so the selection changes it causes don't move
 * the document. lbHistoryClick walks the document with m_imageChangeOff set, and image changes of
 * the active view otherwise trigger a rebuild, which Undo and Redo rely on.
 */
#include "project/ui/HistoryController.h"

#include "app/Translation.h"
#include "app/ui/MessageDlg.h"
#include "document/Document.h"
#include "project/HistoryList.h"
#include "project/PropertyEditHistory.h"
#include "project/ui/EditorTabs.h"
#include "project/ui/HistoryListDelegate.h"
#include "project/ui/HistoryPanel.h"
#include "project/ui/PanelList.h"
#include "project/ui/VariantView.h"

#include <QAction>
#include <QEvent>
#include <QListWidget>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QToolButton>

namespace vst::project {

using app::Translate;

namespace {

QStringList shownEntries(const QListWidget& list) {
    QStringList out;
    for (int i = 0; i < list.count(); ++i)
        out << list.item(i)->text();
    return out;
}

} // namespace

HistoryController::HistoryController(HistoryPanel& panel, const PanelContext& context)
    : m_panel(panel)
    , m_ctx(context) {
    HistoryPanel& p = m_panel;
    connect(p.lbHistory, &QListWidget::currentRowChanged, this, [this] { lbHistoryClick(); });
    connect(p.btnHistoryFirst, &QToolButton::clicked, this, [this] { btnHistoryFirstClick(); });
    connect(
        p.btnHistoryPrevious, &QToolButton::clicked, this, [this] { btnHistoryPreviousClick(); });
    connect(p.btnHistoryNext, &QToolButton::clicked, this, [this] { btnHistoryNextClick(); });
    connect(p.btnHistoryLast, &QToolButton::clicked, this, [this] { btnHistoryLastClick(); });
    connect(p.btnHistoryClear, &QToolButton::clicked, this, [this] { btnHistoryClearClick(); });
    // Lets the controller see resizes of the list so the No Events label is placed again.
    p.lbHistory->installEventFilter(this);
}

void HistoryController::connectActions(QAction* undo, QAction* redo, QAction* clearHistory) {
    connect(undo, &QAction::triggered, this, [this] { ActionUndoExecute(); });
    connect(redo, &QAction::triggered, this, [this] { ActionRedoExecute(); });
    connect(clearHistory, &QAction::triggered, this, [this] { ActionClearHistoryExecute(); });
}

bool HistoryController::eventFilter(QObject* watched, QEvent* event) {
    // Returns false so the resize still reaches the list itself.
    if (watched == m_panel.lbHistory && event->type() == QEvent::Resize) UpdateLabelNoEvents();
    return false;
}

void HistoryController::followImageChanges(VariantView* view) {
    static const char* const kFollowed = "vstHistoryFollowed";
    // The flag is kept on the view, so each view is connected once however often the list is
    // rebuilt.
    if (view->property(kFollowed).toBool()) return;
    view->setProperty(kFollowed, true);
    connect(view->imageView(), &ie::ImageView::imageChanged, this,
        [this, view] { imageChanged(view); });
}

void HistoryController::imageChanged(VariantView* view) {
    // Ignores changes of views that are not active and changes made during a history walk.
    if (m_imageChangeOff || view != m_ctx.tabs.ActiveImageEnView()) return;
    UpdateHistoryList();
    m_ctx.UpdateButtonStatus();
    m_ctx.tabs.UpdatePageCaptionAndHint(-1);
}

void HistoryController::UpdateHistoryList() {
    HistoryPanel& p = m_panel;
    VariantView* view = m_ctx.tabs.ActiveImageEnView();
    if (!view) {
        // Entries of a closed tab must not stay on show under the "No Events" label.
        const QSignalBlocker block(p.lbHistory);
        p.lbHistory->clear();
        UpdateLabelNoEvents();
        return;
    }
    followImageChanges(view);
    const ie::UndoStack& stack = view->document().undoStack();
    {
        // Removing or adding rows can change the current row and fire lbHistoryClick; the flag
        // makes it return early and is restored at the end of the block.
        const QScopedValueRollback skip(m_ctx.SkipHistoryClick, true);
        const QStringList wanted = historyEntries(stack, Translate("Start"));
        const HistoryListEdit edit = historyListEdit(shownEntries(*p.lbHistory), wanted);
        // Drops every row from removeFrom on; with 5 rows shown and removeFrom 3, rows 4 and 3 go.
        // takeItem hands the item over, hence the delete.
        while (p.lbHistory->count() > edit.removeFrom)
            delete p.lbHistory->takeItem(p.lbHistory->count() - 1);
        p.lbHistory->addItems(edit.append);
        for (qsizetype i : edit.replace)
            p.lbHistory->item(int(i))->setText(wanted[i]);
    }
    p.delegate->setCurrentPosition(stack.undoCount());
    // This selection does fire lbHistoryClick, which returns because the row already equals
    // undoCount.
    p.lbHistory->setCurrentRow(stack.undoCount());
    p.lbHistory->scrollToItem(p.lbHistory->currentItem());
    p.lbHistory->viewport()->update();
    UpdateLabelNoEvents();
}

void HistoryController::lbHistoryClick() {
    HistoryPanel& p = m_panel;
    VariantView* view = m_ctx.tabs.ActiveImageEnView();
    const int entry = p.lbHistory->currentRow();
    // Row -1 means nothing is selected, as after the list is cleared.
    if (!view || m_ctx.SkipHistoryClick || entry < 0) return;
    ie::Document& doc = view->document();
    // Clicking the current state does nothing.
    if (entry == doc.undoStack().undoCount()) return;
    {
        // A rebuild half-way through the steps would select entries under the walk.
        const QScopedValueRollback off(m_imageChangeOff, true);
        moveToHistoryEntry(doc, entry);
        view->imageView()->update();
    }
    p.delegate->setCurrentPosition(doc.undoStack().undoCount());
    p.lbHistory->viewport()->update();
    m_ctx.UpdateButtonStatus();
    m_ctx.tabs.UpdatePageCaptionAndHint(-1);
}

void HistoryController::selectAndApply(int entry) {
    QListWidget* list = m_panel.lbHistory;
    // Out-of-range rows are ignored, e.g. Last on an empty list asks for row -1.
    if (entry < 0 || entry >= list->count()) return;
    {
        // Blocked so the document moves once, through the explicit call below, and still moves
        // when the row was already selected.
        const QSignalBlocker block(list);
        list->setCurrentRow(entry);
    }
    lbHistoryClick();
}

void HistoryController::btnHistoryFirstClick() {
    selectAndApply(0);
}

void HistoryController::btnHistoryLastClick() {
    selectAndApply(m_panel.lbHistory->count() - 1);
}

void HistoryController::btnHistoryPreviousClick() {
    const int row = m_panel.lbHistory->currentRow();
    if (row <= 0) return;
    selectAndApply(row - 1);
    m_ctx.UpdateButtonStatus();
}

void HistoryController::btnHistoryNextClick() {
    const int row = m_panel.lbHistory->currentRow();
    // Next stops at the last row and does nothing without a selection.
    if (row < 0 || row >= m_panel.lbHistory->count() - 1) return;
    selectAndApply(row + 1);
    m_ctx.UpdateButtonStatus();
}

void HistoryController::btnHistoryClearClick() {
    ActionClearHistoryExecute();
}

void HistoryController::ActionUndoExecute() {
    VariantView* view = m_ctx.tabs.ActiveImageEnView();
    if (!view || !view->document().canUndo()) return;
    view->document().undo();
    view->imageView()->update(); // its image-change event rebuilds the list
    m_ctx.UpdateButtonStatus();
}

void HistoryController::ActionRedoExecute() {
    VariantView* view = m_ctx.tabs.ActiveImageEnView();
    if (!view || !view->document().canRedo()) return;
    view->document().redo();
    view->imageView()->update();
    m_ctx.UpdateButtonStatus();
}

void HistoryController::ActionClearHistoryExecute() {
    VariantView* view = m_ctx.tabs.ActiveImageEnView();
    if (!view) return;
    // Only Yes clears; Cancel or closing the box leaves the history as it is.
    if (app::TranslatedMessageDlg(Translate("Clear all history of changes?"),
            app::TMsgDlgType::mtConfirmation, app::mbYes | app::mbCancel)
        != app::mrYes)
        return;
    view->document().clearUndo();
    UpdateHistoryList();
    m_ctx.UpdateButtonStatus();
}

void HistoryController::AddPropsEditedRecordToHistory() {
    VariantView* view = m_ctx.tabs.ActiveImageEnView();
    if (!view) return;
    // When nothing is recorded, the list and buttons are left untouched.
    if (!project::AddPropsEditedRecordToHistory(
            view->document(), Translate("Edit Layer Properties")))
        return;
    UpdateHistoryList();
    m_ctx.UpdateButtonStatus();
    m_ctx.tabs.UpdatePageCaptionAndHint(-1);
}

void HistoryController::UpdateLabelNoEvents() {
    HistoryPanel& p = m_panel;
    // The label shows when the list is empty or no variant is active.
    placeEmptyListLabel(
        p.lblNoEvents, p.lbHistory, p.lbHistory->count() == 0 || !m_ctx.tabs.ActiveImageEnView());
}

} // namespace vst::project
