// Draws the items of the variant list: a thumbnail cell and the name, the main variant in bold.
#pragma once

#include "project/ui/PanelListDelegate.h"

namespace vst::project {

/// The owner drawing of `lbVersions`; the thumbnail comes from the item's decoration role.
class VariantListDelegate : public PanelListDelegate {
public:
    static constexpr int kItemHeight = 36;

    explicit VariantListDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
        const QModelIndex& index) const override;

    /// Where the name starts in the list (the in-place editor starts there too).
    int LeftPosForEdit() const;
};

} // namespace vst::project
