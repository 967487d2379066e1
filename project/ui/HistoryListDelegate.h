// Draws the entries of the history list: steps past the current position in grey.
#pragma once

#include "project/ui/PanelListDelegate.h"

namespace vst::project {

/// The owner drawing of `lbHistory`.
class HistoryListDelegate : public PanelListDelegate {
public:
    static constexpr int kItemHeight = 32;

    explicit HistoryListDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
        const QModelIndex& index) const override;

    /// The entry of the current position; entries after it are redo steps.
    void setCurrentPosition(int entry) { m_current = entry; }
    int currentPosition() const { return m_current; }

private:
    int m_current = 0;
};

} // namespace vst::project
