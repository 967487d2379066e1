// The Layers panel's handlers: the list bound to the active variant, its thumbnails, the
// opacity, blend and lock controls, add, remove and "Unlock", and the view's layer
// notifications.
#pragma once

#include "tools/layers/LayerThumbnail.h"
#include "tools/ui/LayersContext.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QThreadPool>
#include <vector>

namespace ie {
class Document;
enum class LayerEvent;
} // namespace ie

namespace vst::project {
class VariantView;
}

namespace vst::tools {

class LayersPanel;

class LayersController : public QObject {
public:
    /// Builds the panel into `area` (the right panel's Layers area).
    LayersController(QWidget& area, const LayersContext& context);
    ~LayersController() override;

    LayersPanel& panel() const { return *m_panel; }

    /// Shows the active variant's layers (after a tab or variant change or any image change).
    void refresh();
    void UpdateOperationAndOpacityControls();
    void ImageEnViewLayerNotifyEx(project::VariantView* view, int idx, ie::LayerEvent event);
    void ImageEnLayerMView1SelectionChanged();
    void cmbOperationChange();
    void edOpacityChange();
    void btnLockClick();
    void btnLayerAddClick();
    void btnLayerRemoveClick();
    void btnConvertBackgroundToLayerClick();
    /// The selected rows were dropped so that the first lands at list row `row`.
    void rowsDropped(std::vector<int> rows, int row);
    void visibilityClicked(int row);

    /// Layer index of a list row and back (the top layer is row 0).
    int layerOfRow(int row) const;
    int rowOfLayer(int index) const;
    /// Blocks until the thumbnails being made have arrived (tests and benchmarks).
    void waitForThumbnails();

    /// Runs after a command changed the active document: view, list and history follow.
    void documentChanged();
    /// Chooses `tool` once the running event is over (unless it is the active tool already).
    void switchToolLater(Tool tool);

private:
    project::VariantView* activeView() const;
    void watch(project::VariantView* view);
    void rebuildRows(const ie::Document& doc);
    void updateRows(const ie::Document& doc);
    void selectRowsFromDocument(const ie::Document& doc);
    void scheduleThumbnails(const ie::Document& doc);
    void thumbnailReady(const ie::Guid& id, const QImage& image, int ticket);
    void placeNoLayersLabel();
    /// Runs `edit` on the active document after the merged property step; updates the view.
    template <typename Edit> void editProperties(Edit edit);

    LayersPanel* m_panel;
    LayersContext m_ctx;
    QPointer<project::VariantView> m_bound;
    std::vector<ie::Guid> m_rows; // layer ids, top first
    LayerLookMemory m_looks;
    QHash<QByteArray, QImage> m_thumbnails; // by layer id
    QThreadPool m_pool;
    int m_ticket = 0;
    // The ticket of each layer's latest thumbnail request; emptied on a rebind, so thumbnails
    // of another document are dropped.
    QHash<QByteArray, int> m_latest;
    bool m_filling = false; // the controls are being filled: change handlers do nothing
};

} // namespace vst::tools
