/*
 * Keeps the Layers panel list in step with the document of the active variant view, with the top
 * layer in row 0 and `m_rows` holding the layer ids in that order. `refresh` does the rebinding.
 * When the active view changes it empties every cache, rebuilds the items when the id order
 * differs, then refreshes texts, selection and thumbnails. Thumbnails are made from layer copies
 * on a two-thread pool and come back as queued calls tagged with tickets. Property controls edit
 * through `editProperties`, which `m_filling` silences while the controls are being filled. Add,
 * remove, convert and drop edit the document and then call `documentChanged`.
 */
#include "tools/ui/LayersController.h"

#include "app/Translation.h"
#include "document/Document.h"
#include "imaging/QtImage.h"
#include "project/ui/EditorTabs.h"
#include "project/ui/PanelList.h"
#include "project/ui/VariantView.h"
#include "tools/layers/LayerCommands.h"
#include "tools/layers/LayerPropertyEdits.h"
#include "tools/layers/LayerTools.h"
#include "tools/ui/LayerListDelegate.h"
#include "tools/ui/LayersPanel.h"
#include "view/LayerInteraction.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace vst::tools {

using app::Translate;

namespace {

// A layer's own name wins; an unnamed layer 0 shows as "Background", and any other unnamed layer
// shows its kind name.
QString rowName(const ie::Layer& l, int index) {
    if (!l.name.isEmpty()) return l.name;
    return index == 0 ? Translate("Background") : layerKindName(l);
}

// Rounds each value to the nearest integer, halves away from zero: x 10.6, y -2.4, width 100.5,
// height 50 gives "11, -2   101 x 50".
QString positionText(const ie::Layer& l) {
    return QStringLiteral("%1, %2   %3 x %4")
        .arg(std::lround(l.x))
        .arg(std::lround(l.y))
        .arg(std::lround(l.width))
        .arg(std::lround(l.height));
}

// The raw bytes of the id serve as the hash key of `m_thumbnails` and `m_latest`.
QByteArray idKey(const ie::Guid& id) {
    return QByteArray(reinterpret_cast<const char*>(id.bytes.data()), int(id.bytes.size()));
}

} // namespace

// The panel is a child of `area`, so Qt deletes it with the area.
LayersController::LayersController(QWidget& area, const LayersContext& context)
    : m_panel(new LayersPanel(&area))
    , m_ctx(context) {
    auto* layout = new QVBoxLayout(&area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_panel);
    m_pool.setMaxThreadCount(2);
    LayersPanel& p = *m_panel;
    connect(p.ImageEnLayerMView1, &QListWidget::itemSelectionChanged, this,
        [this] { ImageEnLayerMView1SelectionChanged(); });
    p.ImageEnLayerMView1->onRowsDropped
        = [this](std::vector<int> rows, int row) { rowsDropped(std::move(rows), row); };
    p.ImageEnLayerMView1->onVisibilityClicked = [this](int row) { visibilityClicked(row); };
    connect(
        p.cmbOperation, &QComboBox::currentIndexChanged, this, [this] { cmbOperationChange(); });
    connect(p.edOpacity, &QSpinBox::valueChanged, this, [this] { edOpacityChange(); });
    // Moving the slider only sets the spin box; the spin box's change handler then does the edit
    // and blocks the slider, so the two do not loop.
    connect(p.tbOpacity, &QSlider::valueChanged, p.edOpacity, &QSpinBox::setValue);
    connect(p.btnLock, &QToolButton::clicked, this, [this] { btnLockClick(); });
    connect(p.btnLayerAdd, &QToolButton::clicked, this, [this] { btnLayerAddClick(); });
    connect(p.btnLayerRemove, &QToolButton::clicked, this, [this] { btnLayerRemoveClick(); });
    connect(p.btnConvertBackgroundToLayer, &QPushButton::clicked, this,
        [this] { btnConvertBackgroundToLayerClick(); });
    // Group, ungroup and duplicate run the Layer menu's commands and follow their states.
    for (auto [button, name] : { std::pair { p.btnLayerGroup, "ImageEnViewLayersGroup1" },
             { p.btnLayerUngroup, "ImageEnViewLayersUngroup1" },
             { p.btnLayerDuplicate, "ActionLayerDuplicate" } }) {
        // Without an action lookup, or with no action of that name, the button stays disabled and
        // is not connected.
        QAction* a = m_ctx.action ? m_ctx.action(QString::fromLatin1(name)) : nullptr;
        button->setEnabled(a && a->isEnabled());
        if (!a) continue;
        connect(button, &QToolButton::clicked, a, &QAction::trigger);
        connect(a, &QAction::changed, button, [b = button, a] { b->setEnabled(a->isEnabled()); });
    }
    refresh();
}

LayersController::~LayersController() {
    // Jobs still running post to this object; once they are done the posts die with it.
    m_pool.waitForDone();
}

project::VariantView* LayersController::activeView() const {
    return m_ctx.panel.tabs.ActiveImageEnView();
}

// The index is mirrored against the row count, so the same formula also serves `rowOfLayer`: with
// 5 layers, row 0 is layer 4 and row 4 is layer 0. It relies on `m_rows`, not on the list's item
// count.
int LayersController::layerOfRow(int row) const {
    return int(m_rows.size()) - 1 - row;
}

int LayersController::rowOfLayer(int index) const {
    return int(m_rows.size()) - 1 - index;
}

// The dynamic property marks a view as connected, so returning to it after a rebind adds no second
// set of connections. Notices from views that are not active are ignored.
void LayersController::watch(project::VariantView* view) {
    static const char* const kWatched = "vstLayersWatched";
    if (!view || view->property(kWatched).toBool()) return;
    view->setProperty(kWatched, true);
    connect(view->imageView(), &ie::ImageView::imageChanged, this, [this, view] {
        if (view == activeView()) refresh();
    });
    connect(view->imageView(), &ie::ImageView::layerNotify, this,
        [this, view](
            int idx, ie::LayerEvent event) { ImageEnViewLayerNotifyEx(view, idx, event); });
}

// On a rebind, emptying `m_rows` forces a rebuild and emptying `m_latest` drops thumbnails still
// coming for the old document. `m_bound` is a QPointer, so a deleted view reads as null.
void LayersController::refresh() {
    project::VariantView* view = activeView();
    if (view != m_bound) {
        m_bound = view;
        m_latest.clear();
        m_looks.clear();
        m_thumbnails.clear();
        m_rows.clear();
        watch(view);
    }
    QListWidget* list = m_panel->ImageEnLayerMView1;
    if (!view) {
        const QSignalBlocker block(list);
        list->clear();
    } else {
        const ie::Document& doc = view->document();
        std::vector<ie::Guid> ids;
        for (int i = doc.layers().count() - 1; i >= 0; --i)
            ids.push_back(doc.layers().layer(i).id);
        // Items are rebuilt only when the ids or their order differ; otherwise only their texts
        // and flags are refreshed.
        if (ids != m_rows) {
            m_rows = std::move(ids);
            rebuildRows(doc);
        }
        updateRows(doc);
        selectRowsFromDocument(doc);
        scheduleThumbnails(doc);
    }
    UpdateOperationAndOpacityControls();
    placeNoLayersLabel();
}

// Items are trimmed or appended to match `m_rows`, then take their thumbnails from the cache by
// id, so a moved layer keeps its picture. Signals are blocked so the selection handler does not
// write back to the document.
void LayersController::rebuildRows(const ie::Document& doc) {
    QListWidget* list = m_panel->ImageEnLayerMView1;
    const QSignalBlocker block(list);
    while (list->count() > int(m_rows.size()))
        delete list->takeItem(list->count() - 1);
    while (list->count() < int(m_rows.size()))
        list->addItem(new QListWidgetItem());
    // Rows show the thumbnails of the layers they hold now, whichever row they were in.
    m_looks.prune(doc.layers());
    for (int row = 0; row < list->count(); ++row)
        list->item(row)->setData(kThumbnailRole, m_thumbnails.value(idKey(m_rows[row])));
}

// Needs one item per layer, as `rebuildRows` ensures. The group mark goes on the non-background
// layers that share the current layer's group. `currentGroup` stays 0 when the current layer is
// the background or there is none, and then nothing is marked.
void LayersController::updateRows(const ie::Document& doc) {
    QListWidget* list = m_panel->ImageEnLayerMView1;
    const QSignalBlocker block(list);
    const ie::LayerStack& stack = doc.layers();
    const int current = stack.currentIndex();
    const int currentGroup = current > 0 ? stack.layer(current).groupIndex : 0;
    for (int i = 0; i < stack.count(); ++i) {
        const ie::Layer& l = stack.layer(i);
        QListWidgetItem* item = list->item(rowOfLayer(i));
        item->setText(rowName(l, i));
        item->setData(kInfoRole, positionText(l));
        item->setData(kVisibleRole, l.visible);
        item->setData(kGroupMarkRole, i > 0 && currentGroup > 0 && l.groupIndex == currentGroup);
    }
}

void LayersController::selectRowsFromDocument(const ie::Document& doc) {
    QListWidget* list = m_panel->ImageEnLayerMView1;
    const QSignalBlocker block(list);
    const int current = doc.layers().currentIndex();
    // NoUpdate moves the current row without touching the selection, which is then copied flag by
    // flag from the layers.
    if (current >= 0) list->setCurrentRow(rowOfLayer(current), QItemSelectionModel::NoUpdate);
    for (int i = 0; i < doc.layers().count(); ++i)
        list->item(rowOfLayer(i))->setSelected(doc.layers().layer(i).selected);
    // The viewport is repainted by hand because the list's signals are blocked.
    list->viewport()->update();
}

void LayersController::scheduleThumbnails(const ie::Document& doc) {
    const int side
        = int(std::ceil(LayerListDelegate::kThumbnailSide * m_panel->devicePixelRatioF()));
    for (const ie::Guid& id : m_looks.changed(doc.layers())) {
        const ie::Layer& layer = doc.layers().layer(doc.layers().indexOf(id));
        m_looks.remember(layer);
        // A copy shares the pixels; the document may change while the thumbnail is made.
        std::shared_ptr<const ie::Layer> copy = layer.clone();
        // Jobs finish in any order: only the latest request of a layer is shown.
        const int ticket = ++m_ticket;
        m_latest.insert(idKey(id), ticket);
        // The job holds the layer copy through the shared pointer. The destructor waits for the
        // pool, so `this` outlives the job.
        m_pool.start([this, copy, side, ticket] {
            const QImage image = ie::toQImage(layerThumbnail(*copy, side));
            QMetaObject::invokeMethod(
                this, [this, id = copy->id, image, ticket] { thumbnailReady(id, image, ticket); },
                Qt::QueuedConnection);
        });
    }
}

// Stale results are dropped. If a layer was requested with ticket 7 and then 9, an image for 7
// that arrives late is ignored. Tickets start at 1, so after a rebind empties `m_latest`, `value`
// returns 0 and matches none of them. A kept image is cached even when no row shows it yet.
void LayersController::thumbnailReady(const ie::Guid& id, const QImage& image, int ticket) {
    if (m_latest.value(idKey(id)) != ticket) return;
    m_thumbnails.insert(idKey(id), image);
    for (std::size_t row = 0; row < m_rows.size(); ++row)
        if (m_rows[row] == id) {
            // The list may have been emptied meanwhile (its tab closed) before the rows were.
            QListWidgetItem* item = m_panel->ImageEnLayerMView1->item(int(row));
            if (!item) continue;
            const QSignalBlocker block(m_panel->ImageEnLayerMView1);
            item->setData(kThumbnailRole, image);
        }
}

void LayersController::waitForThumbnails() {
    m_pool.waitForDone();
    // Delivers the queued `thumbnailReady` calls that the finished jobs posted to this object.
    QCoreApplication::sendPostedEvents(this);
}

void LayersController::placeNoLayersLabel() {
    QListWidget* list = m_panel->ImageEnLayerMView1;
    project::placeEmptyListLabel(m_panel->lblNoLayers, list, list->count() == 0);
}

// With no current layer, the blend, opacity, lock and convert controls are disabled. The
// background (index 0) gets no blend operation, lock or remove, and a path layer gets no blend
// operation or opacity.
void LayersController::UpdateOperationAndOpacityControls() {
    LayersPanel& p = *m_panel;
    project::VariantView* view = activeView();
    const ie::Layer* layer = view ? view->document().layers().current() : nullptr;
    if (!layer) {
        for (QWidget* w : std::initializer_list<QWidget*> { p.cmbOperation, p.edOpacity,
                 p.lblOpacity, p.tbOpacity, p.btnLock, p.btnConvertBackgroundToLayer })
            w->setEnabled(false);
        return;
    }
    const int index = view->document().layers().currentIndex();
    {
        // Setting the values fires the change handlers; `m_filling` keeps them from recording a
        // history step. An opacity of 0.75 shows as 75.
        const QScopedValueRollback filling(m_filling, true);
        p.cmbOperation->setCurrentIndex(int(layer->blendOperation));
        const int percent = int(std::nearbyint(layer->opacity * 100));
        p.edOpacity->setValue(percent);
        p.tbOpacity->setValue(percent);
    }
    const bool blend = !isPathLayer(*layer);
    p.cmbOperation->setEnabled(blend && index > 0);
    for (QWidget* w : std::initializer_list<QWidget*> { p.edOpacity, p.lblOpacity, p.tbOpacity })
        w->setEnabled(blend);
    p.btnLock->setEnabled(index > 0);
    p.btnConvertBackgroundToLayer->setEnabled(true);
    p.showBlendCard(index > 0);
    p.showLockState(layer->locked);
    p.btnLayerRemove->setEnabled(index > 0);
}

void LayersController::ImageEnViewLayerNotifyEx(
    project::VariantView* view, int idx, ie::LayerEvent event) {
    if (view != activeView()) return;
    // Every event other than a selection or a double click counts as an edit, but edits of the
    // background do not mark the document modified.
    const bool edit = event != ie::LayerEvent::Selected && event != ie::LayerEvent::DoubleClicked;
    if (edit && idx > 0) view->document().setModified(true);
    // A layer picked in the view with a drawing tool is then handled by the cursor tool; the
    // view hands the rest of the press (a drag) to it.
    if (event == ie::LayerEvent::Selected && idx > 0 && m_ctx.chooseTool && m_ctx.activeTool
        && m_ctx.activeTool() != Tool::Cursor)
        m_ctx.chooseTool(Tool::Cursor);
    if (event == ie::LayerEvent::DoubleClicked && idx >= 0
        && idx < view->document().layers().count()) {
        const Tool active = m_ctx.activeTool ? m_ctx.activeTool() : Tool::Cursor;
        const auto tool = toolForLayer(view->document().layers().layer(idx));
        // A double click picks the layer's tool unless Zoom or Hand is active. The change is made
        // later because the notice comes from inside the view's interaction.
        if (tool && active != Tool::Zoom && active != Tool::Hand) switchToolLater(*tool);
    }
    refresh();
    m_ctx.panel.UpdateButtonStatus();
}

void LayersController::switchToolLater(Tool tool) {
    if (!m_ctx.chooseTool || (m_ctx.activeTool && m_ctx.activeTool() == tool)) return;
    // The notice comes from inside the view's interaction, which choosing a tool replaces.
    QMetaObject::invokeMethod(
        this, [this, tool] { m_ctx.chooseTool(tool); }, Qt::QueuedConnection);
}

// Copies each row's selection flag to its layer. The current layer becomes the list's current row
// if that row is selected, otherwise the topmost selected row. With rows 0 and 2 selected and row
// 1 current, the layer of row 0 becomes current. With nothing selected, the current index is left
// as it is.
void LayersController::ImageEnLayerMView1SelectionChanged() {
    project::VariantView* view = activeView();
    if (!view || m_filling) return;
    ie::Document& doc = view->document();
    QListWidget* list = m_panel->ImageEnLayerMView1;
    int current = -1;
    for (int row = 0; row < list->count(); ++row) {
        const bool selected = list->item(row)->isSelected();
        doc.layers().layer(layerOfRow(row)).selected = selected;
        if (selected && (current < 0 || row == list->currentRow())) current = layerOfRow(row);
    }
    if (current >= 0) doc.layers().setCurrentIndex(current);
    // A layer chosen in the list can be moved in the view at once when no tool is active.
    if (current > 0 && !view->imageView()->interaction())
        view->imageView()->setInteraction(std::make_unique<ie::LayerInteraction>());
    view->imageView()->updateOverlays();
    // Rows are refreshed because the group marks follow the current layer.
    updateRows(doc);
    UpdateOperationAndOpacityControls();
    m_ctx.panel.UpdateButtonStatus();
}

// The history step is recorded before `edit` runs, so undo restores the state before it. Nothing
// happens while the controls are being filled or when there is no current layer.
template <typename Edit> void LayersController::editProperties(Edit edit) {
    project::VariantView* view = activeView();
    if (!view || m_filling || !view->document().layers().current()) return;
    m_ctx.AddPropsEditedRecordToHistory();
    edit(view->document());
    view->imageView()->update();
}

void LayersController::cmbOperationChange() {
    const auto op = ie::blendOperationFromNumber(m_panel->cmbOperation->currentIndex());
    editProperties([op](ie::Document& doc) { setOperationOfSelected(doc, op); });
}

void LayersController::edOpacityChange() {
    const int percent = m_panel->edOpacity->value();
    {
        // Blocked so the slider's own signal does not set the spin box back while this edit runs.
        const QSignalBlocker block(m_panel->tbOpacity);
        m_panel->tbOpacity->setValue(percent);
    }
    editProperties([percent](ie::Document& doc) { setOpacityOfSelected(doc, percent / 100.0); });
}

void LayersController::btnLockClick() {
    const bool lock = m_panel->lockOffersLock();
    editProperties([lock](ie::Document& doc) { setLockOfSelected(doc, lock); });
}

void LayersController::visibilityClicked(int row) {
    // Toggles only the clicked row's layer, whether or not it is selected.
    const int index = layerOfRow(row);
    editProperties([index](ie::Document& doc) {
        ie::Layer& l = doc.layers().layer(index);
        l.visible = !l.visible;
    });
}

void LayersController::documentChanged() {
    if (project::VariantView* view = activeView()) view->imageView()->update();
    refresh();
    m_ctx.panel.UpdateButtonStatus();
    m_ctx.panel.UpdateStatusCaption(false);
}

void LayersController::btnLayerAddClick() {
    if (project::VariantView* view = activeView()) {
        addEmptyLayer(view->document());
        documentChanged();
    }
}

void LayersController::btnLayerRemoveClick() {
    if (project::VariantView* view = activeView()) {
        // The refresh runs only when at least one layer was actually removed.
        if (removeSelectedLayers(view->document()) > 0) documentChanged();
    }
}

void LayersController::btnConvertBackgroundToLayerClick() {
    if (project::VariantView* view = activeView()) {
        convertBackgroundToLayer(view->document());
        documentChanged();
    }
}

// Worked example with 5 layers: rows {1, 2} dropped at row 4. `before` is 2, so the block lands at
// row 2, giving `to` = 5 - 2 - 2 = 1. Rows 2 and 3 hold layers 2 and 1, and layer 1 is the block's
// bottom.
void LayersController::rowsDropped(std::vector<int> rows, int row) {
    project::VariantView* view = activeView();
    if (!view || rows.empty()) return;
    const int count = int(m_rows.size());
    int before = 0;
    std::vector<int> layers;
    for (int r : rows) {
        layers.push_back(layerOfRow(r));
        if (r < row) ++before;
    }
    // The block lands in the list from row (row - before) down; its lowest layer is its bottom row.
    const int to = count - (row - before) - int(rows.size());
    if (moveLayers(view->document(), layers, to)) documentChanged();
}

} // namespace vst::tools
