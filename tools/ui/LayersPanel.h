// The Layers panel's widgets: the layer list, opacity, blend operation, lock, "Unlock" for the
// background, and the add and remove buttons.
#pragma once

#include <QListWidget>
#include <QWidget>
#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;
class QStackedWidget;
class QToolButton;

namespace vst::tools {

class LayerListDelegate;

/// The layer list: the top layer first, several rows selectable, rows dragged to a new place.
class LayerList : public QListWidget {
public:
    explicit LayerList(QWidget* parent = nullptr);
    /// Called when the selected rows were dropped so that the first of them lands at `row`
    /// (rows counted in the list, before the move); the list itself is left as it is.
    std::function<void(std::vector<int> rows, int row)> onRowsDropped;
    /// Called when the visibility toggle of `row` is clicked.
    std::function<void(int row)> onVisibilityClicked;

protected:
    void dropEvent(QDropEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};

class LayersPanel : public QWidget {
public:
    explicit LayersPanel(QWidget* parent = nullptr);
    void translateTexts();
    /// Shows the blend card (layers above the background) or the "Unlock" card.
    void showBlendCard(bool blend);
    /// The lock button's hint and picture: "Unlock" for a locked layer, else "Lock".
    void showLockState(bool locked);
    /// True while the lock button offers to lock.
    bool lockOffersLock() const { return m_offersLock; }

    LayerList* ImageEnLayerMView1;
    LayerListDelegate* delegate;
    QLabel* lblNoLayers;
    QLabel* lblOpacity;
    QSpinBox* edOpacity;
    QSlider* tbOpacity;
    QStackedWidget* pcBlend;
    QComboBox* cmbOperation;
    QToolButton* btnLock;
    QPushButton* btnConvertBackgroundToLayer;
    QToolButton* btnLayerAdd;
    QToolButton* btnLayerRemove;
    QToolButton* btnLayerGroup;
    QToolButton* btnLayerUngroup;
    QToolButton* btnLayerDuplicate; ///< hidden

private:
    bool m_offersLock = true;
};

} // namespace vst::tools
