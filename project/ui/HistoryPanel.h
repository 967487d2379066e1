// The History panel: its header, the owner-drawn list `lbHistory` and the First, Previous, Next,
// Last and Clear All buttons.
#pragma once

#include <QWidget>

class QLabel;
class QListWidget;
class QToolButton;

namespace vst::project {

class HistoryListDelegate;

/// The panel's controls, named as the handlers and the command-state update find them.
class HistoryPanel : public QWidget {
public:
    explicit HistoryPanel(QWidget* parent = nullptr);

    /// Applies the current language to the header and the hints.
    void translateTexts();

    QLabel* lblHistory;
    QListWidget* lbHistory;
    HistoryListDelegate* delegate;
    QLabel* lblNoEvents;
    QToolButton* btnHistoryFirst;
    QToolButton* btnHistoryPrevious;
    QToolButton* btnHistoryNext;
    QToolButton* btnHistoryLast;
    QToolButton* btnHistoryClear;
};

} // namespace vst::project
