// Draws the rows of the layer list: the visibility toggle, the thumbnail, the name and the
// position, with a white frame around the thumbnails of the current layer's group.
#pragma once

#include "project/ui/PanelListDelegate.h"

namespace vst::tools {

/// Item roles the layer list's rows carry besides the name (display role).
enum LayerRole {
    kInfoRole = Qt::UserRole + 1, ///< the position text
    kThumbnailRole, ///< QImage, null while it is being made
    kVisibleRole, ///< bool
    kGroupMarkRole, ///< bool: framed as a member of the current layer's group
};

class LayerListDelegate : public project::PanelListDelegate {
public:
    static constexpr int kItemHeight = 48;
    explicit LayerListDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
        const QModelIndex& index) const override;

    /// The visibility toggle inside an item's rectangle.
    static QRect visibilityRect(const QRect& item);
    /// The thumbnail cell inside an item's rectangle.
    static QRect thumbnailRect(const QRect& item);
    /// The side of the square a thumbnail fits in.
    static constexpr int kThumbnailSide = kItemHeight - 8;
};

} // namespace vst::tools
