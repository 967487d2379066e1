// The History panel's handlers, the Undo, Redo and Clear History commands and the merged step of
// layer property edits.
#pragma once

#include "project/ui/PanelContext.h"

#include <QObject>

class QAction;

namespace vst::project {

class HistoryPanel;
class VariantView;

/// Drives `lbHistory` and its buttons for the active variant; must go before the panel does
/// (it watches the panel's events).
class HistoryController : public QObject {
public:
    HistoryController(HistoryPanel& panel, const PanelContext& context);

    /// Connects the Edit menu's Undo, Redo and Clear History actions.
    void connectActions(QAction* undo, QAction* redo, QAction* clearHistory);

    /// Brings the list to the active variant's steps with the fewest changes.
    void UpdateHistoryList();
    /// Undoes or redoes the active variant to the selected entry.
    void lbHistoryClick();
    void btnHistoryFirstClick();
    void btnHistoryPreviousClick();
    void btnHistoryNextClick();
    void btnHistoryLastClick();
    void btnHistoryClearClick();
    void ActionUndoExecute();
    void ActionRedoExecute();
    void ActionClearHistoryExecute();
    /// Called by the layer property controls before they change the current layer.
    void AddPropsEditedRecordToHistory();
    void UpdateLabelNoEvents();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// Rebuilds the list on every image change of `view` while it is the active one.
    void followImageChanges(VariantView* view);
    void imageChanged(VariantView* view);
    void selectAndApply(int entry);

    HistoryPanel& m_panel;
    PanelContext m_ctx;
    bool m_imageChangeOff = false; // the view's image-change event is switched off
};

} // namespace vst::project
