/*
 * Links the Variants panel's list, buttons and pop-up menu to the variants of the active editor
 * tab. The constructor connects the five buttons and five menu actions to their handlers, and
 * installs this object as event filter on the list, its viewport and the name editor. Mouse
 * presses, keyboard row changes and drag releases all lead to lbVersionsClick, which shows one
 * view of the tab by its position and hides the others. Adding, removing and promoting a variant
 * change the tab's views and documents, then variantsChanged rebuilds the list; a rename updates
 * its one item in place. m_filling and m_pressing keep rebuilds and mouse presses from counting as
 * extra clicks, and a single-shot timer redraws an edited variant's thumbnail once its changes
 * pause.
 */
#include "project/ui/VariantsController.h"

#include "app/Translation.h"
#include "app/ui/MessageDlg.h"
#include "app/ui/ViewOptions.h"
#include "document/Document.h"
#include "imaging/QtImage.h"
#include "project/VariantNames.h"
#include "project/VariantThumbnail.h"
#include "project/ui/CloseTabSheet.h"
#include "project/ui/EditorTabs.h"
#include "project/ui/PanelList.h"
#include "project/ui/VariantListDelegate.h"
#include "project/ui/VariantView.h"
#include "project/ui/VariantsPanel.h"

#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cmath>

namespace vst::project {

using app::Translate;

namespace {

// Names in the tab's view order; rename and copy naming check new names against this list.
QStringList variantNames(const TCloseTabSheet& tab) {
    QStringList names;
    for (const VariantView* v : tab.views())
        names << v->VersionName;
    return names;
}

// Position of `view` in tab.views(), which is also its list row because lbVersionsUpdate adds rows
// in that order; -1 when the view belongs to no view of this tab.
int indexOfView(const TCloseTabSheet& tab, const VariantView* view) {
    const auto views = tab.views();
    const auto it = std::find(views.begin(), views.end(), view);
    return it == views.end() ? -1 : int(it - views.begin());
}

// The list's picture of a variant; none when the layers can't be drawn (the list still works).
QPixmap thumbnailPixmap(const ie::LayerStack& layers, int side, double ratio) {
    // Any std::exception thrown while drawing the layers gives an empty pixmap, so the item simply
    // shows no picture.
    try {
        const ie::Bitmap thumb = variantThumbnail(layers, side);
        // A null thumbnail also gives an empty pixmap instead of converting an empty image.
        if (thumb.isNull()) return {};
        QPixmap pixmap = QPixmap::fromImage(ie::toQImage(thumb));
        // The bitmap was drawn at physical size; with the ratio set, Qt lays it out at side
        // logical pixels, so it stays sharp on scaled screens.
        pixmap.setDevicePixelRatio(ratio);
        return pixmap;
    } catch (const std::exception&) {
        return {};
    }
}

// The thumbnail `list` shows for `view`, at the list window's pixel ratio.
QPixmap thumbnailOf(const VariantView& view, const QWidget& list) {
    // The side is in logical pixels, derived from the list's row height.
    const int side = variantThumbnailSide(VariantListDelegate::kItemHeight);
    const QWidget* window = list.window();
    // Without a window the ratio falls back to 1, drawing at logical size.
    const double ratio = window ? window->devicePixelRatioF() : 1.0;
    // Physical side is side times ratio, rounded: a side of 40 at ratio 1.25 draws a 50-pixel
    // bitmap that still covers 40 logical pixels.
    return thumbnailPixmap(view.document().layers(), int(std::nearbyint(side * ratio)), ratio);
}

// Modal warning with an OK button; the result is ignored.
void warn(const QString& text) {
    app::TranslatedMessageDlg(text, app::TMsgDlgType::mtWarning, app::mbOK);
}

} // namespace

VariantsController::VariantsController(VariantsPanel& panel, const PanelContext& context)
    : m_panel(panel)
    , m_ctx(context) {
    // Default prompt: a QInputDialog over the panel's window; Cancel yields nullopt, so the caller
    // keeps the old name.
    askNewName = [this](const QString& title, const QString& prompt, const QString& text) {
        bool ok = false;
        const QString answer
            = QInputDialog::getText(m_panel.window(), title, prompt, QLineEdit::Normal, text, &ok);
        return ok ? std::optional(answer) : std::nullopt;
    };
    // Single-shot and restarted on each change, so the redraw runs 150 ms after the last change of
    // a burst, not after each one.
    m_thumbnailTimer.setSingleShot(true);
    m_thumbnailTimer.setInterval(150);
    connect(&m_thumbnailTimer, &QTimer::timeout, this, [this] { refreshOutdatedThumbnail(); });
    // Needs the panel's widgets, which the VariantsPanel constructor creates before the controller
    // exists.
    connectPanel();
}

void VariantsController::connectPanel() {
    VariantsPanel& p = m_panel;
    // Each button and its menu item share one handler, so both behave the same.
    connect(p.btAddVersion, &QToolButton::clicked, this, [this] { btAddVersionClick(); });
    connect(p.miAddVersion, &QAction::triggered, this, [this] { btAddVersionClick(); });
    connect(
        p.btnSetAsMainVersion, &QToolButton::clicked, this, [this] { btnSetAsMainVersionClick(); });
    connect(
        p.miSetAsMainVersion, &QAction::triggered, this, [this] { btnSetAsMainVersionClick(); });
    connect(p.btnRemoveVersion, &QToolButton::clicked, this, [this] { btnRemoveVersionClick(); });
    connect(p.miRemoveVersion, &QAction::triggered, this, [this] { btnRemoveVersionClick(); });
    connect(p.miRenameVersion, &QAction::triggered, this, [this] { miRenameVersionClick(); });
    // The functions are looked up at call time, so setPresetCommands may be called later without
    // reconnecting anything.
    const auto createFromPresets = [this] {
        if (m_createFromPresets) m_createFromPresets();
    };
    connect(p.btnCreateVersionsUsingPresets, &QToolButton::clicked, this, createFromPresets);
    connect(p.miCreateVersionsUsingPresets, &QAction::triggered, this, createFromPresets);
    connect(p.btnPresetEditor, &QToolButton::clicked, this, [this] {
        if (m_editPresets) m_editPresets();
    });
    // `pressed` arrives after the mouse press has already changed the row; m_pressing is cleared
    // here so later keyboard moves count again, and only a left press passes the list as Sender,
    // which may open the name editor.
    connect(p.lbVersions, &QListWidget::pressed, this, [this] {
        m_pressing = false;
        lbVersionsClick(m_pressLeft ? m_panel.lbVersions : nullptr);
    });
    // currentRowChanged also fires for rebuilds, removals and mouse presses; those are skipped
    // here because they are handled elsewhere.
    connect(p.lbVersions, &QListWidget::currentRowChanged, this, [this] {
        if (!m_filling && !m_pressing) lbVersionsClick(nullptr); // the keyboard
    });
    connect(p.lbVersions, &QWidget::customContextMenuRequested, this,
        [this](const QPoint& pos) { showContextMenu(pos); });
    // The viewport receives the mouse events, the list itself its resizes, and Edit1 its keys and
    // focus loss.
    p.lbVersions->viewport()->installEventFilter(this);
    p.lbVersions->installEventFilter(this);
    p.Edit1->installEventFilter(this);
}

void VariantsController::setPresetCommands(
    std::function<void()> createVariants, std::function<void()> edit) {
    m_createFromPresets = std::move(createVariants);
    m_editPresets = std::move(edit);
    VariantsPanel& p = m_panel;
    // Visibility follows whether each function is set; passing an empty function hides the command
    // again. The preset editor has a button but no menu item.
    p.btnCreateVersionsUsingPresets->setVisible(bool(m_createFromPresets));
    p.miCreateVersionsUsingPresets->setVisible(bool(m_createFromPresets));
    p.btnPresetEditor->setVisible(bool(m_editPresets));
}

bool VariantsController::eventFilter(QObject* watched, QEvent* event) {
    VariantsPanel& p = m_panel;
    if (watched == p.Edit1) {
        if (event->type() == QEvent::KeyPress) {
            int key = static_cast<QKeyEvent*>(event)->key();
            // Edit1KeyPress sets `key` to 0 for Escape, Return and Enter.
            Edit1KeyPress(key);
            // Only those handled keys are swallowed; every other key reaches the line edit for
            // typing.
            return key == 0;
        }
        // Leaving the editor by focus closes it without renaming.
        if (event->type() == QEvent::FocusOut && p.Edit1->isVisible()) hideEditor();
        return false;
    }
    if (watched == p.lbVersions) {
        // A resized list needs its "No Variants" label placed again.
        if (event->type() == QEvent::Resize) UpdateLabelNoVariants();
        return false;
    }
    // Events reaching here come from the viewport.
    if (event->type() == QEvent::MouseButtonPress) {
        // A press selects before `pressed` arrives; only a left one may start renaming.
        m_pressing = true;
        m_pressLeft = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    } else if (event->type() == QEvent::MouseButtonRelease) {
        m_pressing = false;
        // A drag or a right click may have left the selection on another variant.
        TCloseTabSheet* tab = m_ctx.tabs.activeTab();
        const int row = p.lbVersions->currentRow();
        // Nothing happens without a tab or a selected row, or when the selected row is already the
        // shown view.
        if (tab && row >= 0 && row != indexOfView(*tab, tab->visibleView()))
            lbVersionsClick(nullptr);
    }
    return false;
}

void VariantsController::lbVersionsUpdate() {
    VariantsPanel& p = m_panel;
    // The editor is hidden first, since the row it covers may disappear.
    hideEditor();
    // While set, clear() and setCurrentRow emit row changes that must not act as clicks, and a
    // pending thumbnail refresh is dropped.
    m_filling = true;
    // Painting is held off so the list is not redrawn once per added item.
    p.lbVersions->setUpdatesEnabled(false);
    p.lbVersions->clear();
    if (TCloseTabSheet* tab = m_ctx.tabs.activeTab()) {
        const auto views = tab->views();
        int visible = -1;
        for (std::size_t i = 0; i < views.size(); ++i) {
            auto* item = new QListWidgetItem(views[i]->VersionName, p.lbVersions);
            item->setData(Qt::DecorationRole, thumbnailOf(*views[i], *p.lbVersions));
            // Each view is connected once; the guard in followImageChanges makes repeated rebuilds
            // harmless.
            followImageChanges(views[i]);
            // The first view that is not hidden becomes the selected row; if every view is hidden,
            // `visible` stays -1 and setCurrentRow(-1) selects nothing.
            if (visible < 0 && !views[i]->isHidden()) visible = int(i);
        }
        p.lbVersions->setCurrentRow(visible);
    }
    p.lbVersions->setUpdatesEnabled(true);
    p.lbVersions->viewport()->update();
    m_filling = false;
    // Run after the fill, when the count is final; with no active tab the list stays empty and the
    // label is shown.
    UpdateLabelNoVariants();
}

void VariantsController::lbVersionsClick(QObject* Sender) {
    VariantsPanel& p = m_panel;
    TCloseTabSheet* tab = m_ctx.tabs.activeTab();
    const int index = p.lbVersions->currentRow();
    // No tab or no selected row: nothing to switch to.
    if (!tab || index < 0) return;
    const auto views = tab->views();
    // A row beyond the tab's views, with the list out of step, is ignored.
    if (index >= int(views.size())) return;
    // By position, not by name: a damaged project with two equal names still shows one variant.
    for (std::size_t i = 0; i < views.size(); ++i)
        views[i]->setVisible(int(i) == index);
    VariantView* view = views[std::size_t(index)];
    // View options are applied at every switch, so the shown view follows the current settings.
    app::applyViewOptions(*view->imageView(), m_ctx.fields);
    // A view that was hidden gets its size only when the tab lays it out: fit again then.
    ie::ImageView* shown = view->imageView();
    shown->fit();
    // The queued fit runs after the event loop has laid the view out; shown is the context object,
    // so the call is dropped if the view is destroyed first.
    QTimer::singleShot(0, shown, [shown] { shown->fit(); });
    // The history list is refreshed only when a callback is set.
    if (UpdateHistoryList) UpdateHistoryList();
    m_ctx.UpdateButtonStatus();
    m_ctx.UpdateStatusCaption(false);
    // Sender is non-null only for a left mouse press. Pressing row 2 shows variant 2 and records
    // 2; pressing row 2 again opens the editor. Any other switch closes the editor.
    if (Sender && index == m_ctx.PreviouslbVersionsItemIndex)
        showEditor(index);
    else
        hideEditor();
    // Recorded after the comparison, so the next press compares against this row.
    m_ctx.PreviouslbVersionsItemIndex = index;
}

void VariantsController::showEditor(int index) {
    VariantsPanel& p = m_panel;
    QListWidgetItem* item = p.lbVersions->item(index);
    if (!item) return;
    // The rectangle is in viewport coordinates, which are also Edit1's, since Edit1 is a child of
    // the viewport.
    const QRect r = p.lbVersions->visualItemRect(item);
    const int left = p.delegate->LeftPosForEdit();
    const int listWidth = p.lbVersions->viewport()->width();
    // The editor sits a quarter of an item's height below the item's top, starting where the
    // delegate draws the text. Its width is the viewport minus that left edge and a tenth of the
    // width, but at least 40: a 300-wide viewport with left 60 gives 300 - 60 - 30 = 210.
    p.Edit1->setGeometry(left,
        int(std::nearbyint(VariantListDelegate::kItemHeight / 4.0)) + r.top(),
        std::max(40, listWidth - left - listWidth / 10), p.Edit1->sizeHint().height());
    p.Edit1->setText(item->text());
    // Everything is selected, so the first typed character replaces the old name.
    p.Edit1->selectAll();
    p.Edit1->show();
    p.Edit1->setFocus();
}

void VariantsController::hideEditor() {
    m_panel.Edit1->hide();
}

void VariantsController::Edit1KeyPress(int& Key) {
    VariantsPanel& p = m_panel;
    // Escape closes the editor without renaming.
    if (Key == Qt::Key_Escape) {
        hideEditor();
        Key = 0;
        return;
    }
    // Other keys leave Key unchanged, so the event filter passes them on.
    if (Key != Qt::Key_Return && Key != Qt::Key_Enter) return;
    Key = 0;
    const QString text = p.Edit1->text();
    hideEditor(); // before any message: the box takes the focus away from the editor
    // The rename targets the current row; refused names show a warning and change nothing.
    renameVariant(p.lbVersions->currentRow(), text);
    // The tab caption is refreshed whether or not the rename was accepted.
    m_ctx.tabs.UpdatePageCaptionAndHint(-1);
}

void VariantsController::miRenameVersionClick() {
    VariantsPanel& p = m_panel;
    const int index = p.lbVersions->currentRow();
    QListWidgetItem* item = p.lbVersions->item(index);
    // Does nothing with no selected item or no prompt function.
    if (!item || !askNewName) return;
    // The prompt starts with the current name.
    const std::optional<QString> answer
        = askNewName(Translate("New Name"), Translate("Specify new name") + ":", item->text());
    // Cancel (nullopt) leaves the name as it is.
    if (answer) renameVariant(index, *answer);
    m_ctx.tabs.UpdatePageCaptionAndHint(-1);
}

bool VariantsController::renameVariant(int index, const QString& newName) {
    TCloseTabSheet* tab = m_ctx.tabs.activeTab();
    QListWidgetItem* item = m_panel.lbVersions->item(index);
    // Refuses without a tab, without the item, or when the row has no matching view.
    if (!tab || !item || index >= int(tab->views().size())) return false;
    // The new name is checked against the item's current text and every name of the tab: an
    // unchanged name is dropped silently, a taken name or one containing ";" is refused with a
    // warning, and only Accepted goes on.
    switch (checkVariantRename(newName, item->text(), variantNames(*tab))) {
    case VariantRenameCheck::Unchanged:
        return false;
    case VariantRenameCheck::Taken:
        warn(Translate("Variant with the same name already exists. Please enter another name."));
        return false;
    case VariantRenameCheck::HasSeparator:
        warn(Translate("A variant name cannot contain \";\". Please enter another name."));
        return false;
    case VariantRenameCheck::Accepted:
        break;
    }
    VariantView* view = tab->views()[std::size_t(index)];
    // The item, the view's name and the document are updated directly, without rebuilding the
    // list.
    item->setText(newName);
    view->VersionName = newName;
    // Marks the document modified, so the rename counts as an unsaved change.
    view->document().setModified(true);
    m_ctx.UpdateButtonStatus();
    return true;
}

void VariantsController::configureCopy(VariantView& copy, const VariantView& source) const {
    // The copy gets the current view options, then the source's layer options, so its layers
    // display as the source's do.
    app::applyViewOptions(*copy.imageView(), m_ctx.fields);
    copy.imageView()->layerOptions() = source.imageView()->layerOptions();
}

void VariantsController::btAddVersionClick() {
    VariantView* active = m_ctx.tabs.ActiveImageEnView();
    TCloseTabSheet* tab = m_ctx.tabs.activeTab();
    if (!active || !tab) return;
    // The name is built from the translated pattern, the active variant's name and all current
    // names of the tab.
    VariantView* copy = addVariantCopy(*tab, *active,
        copyVariantName(Translate("Copy %s of %s"), active->VersionName, variantNames(*tab)));
    // The copy's first layer becomes the current one when it has layers.
    if (!copy->document().layers().isEmpty()) copy->document().layers().setCurrentIndex(0);
}

VariantView* VariantsController::addVariant(
    std::unique_ptr<ie::Document> document, const QString& name, bool refresh) {
    VariantView* active = m_ctx.tabs.ActiveImageEnView();
    TCloseTabSheet* tab = m_ctx.tabs.activeTab();
    // Without an active view or tab nothing is added and callers get nullptr.
    if (!active || !tab) return nullptr;
    VariantView* copy = appendVariant(*tab, *active, std::move(document), name);
    if (!copy->document().layers().isEmpty()) copy->document().layers().setCurrentIndex(0);
    // Callers adding several variants pass false and refresh once at the end.
    if (refresh) variantsChanged();
    return copy;
}

VariantView* VariantsController::addVariantCopy(
    TCloseTabSheet& tab, const VariantView& source, const QString& name) {
    auto document = std::make_unique<ie::Document>();
    // The new document takes the source document's contents through assign.
    document->assign(source.document());
    VariantView* copy = appendVariant(tab, source, std::move(document), name);
    // The list shows only the active tab, so a copy added to another tab needs no rebuild.
    if (&tab == m_ctx.tabs.activeTab()) variantsChanged();
    return copy;
}

VariantView* VariantsController::appendVariant(TCloseTabSheet& tab, const VariantView& source,
    std::unique_ptr<ie::Document> document, const QString& name) {
    Variant model = source.variant(); // the source's file names and parameters
    // The model keeps the source's other fields; only the document and the name are replaced.
    model.document = std::move(document);
    model.VersionName = name;
    auto* copy = new VariantView();
    copy->setVariant(std::move(model));
    tab.addView(copy, false); // appended last; the active variant stays active
    configureCopy(*copy, source);
    // The new variant counts as an unsaved change.
    copy->document().setModified(true);
    return copy;
}

void VariantsController::btnSetAsMainVersionClick() {
    VariantView* active = m_ctx.tabs.ActiveImageEnView();
    if (!active) return;
    active->lower(); // first among the tab's children: the main variant, saved first
    active->document().setModified(true);
    // The rebuild shows the new order and refreshes the buttons and status.
    variantsChanged();
}

void VariantsController::btnRemoveVersionClick() {
    VariantsPanel& p = m_panel;
    TCloseTabSheet* tab = m_ctx.tabs.activeTab();
    const int index = p.lbVersions->currentRow();
    // The last remaining variant is never removed: at most one row leaves the command without
    // effect.
    if (!tab || index < 0 || p.lbVersions->count() <= 1) return;
    const auto views = tab->views();
    if (index >= int(views.size())) return;
    const QString question
        = Translate("Remove the variant \"%s\"?").replace("%s", p.lbVersions->item(index)->text());
    if (app::TranslatedMessageDlg(
            question, app::TMsgDlgType::mtConfirmation, app::mbYes | app::mbCancel)
        != app::mrYes)
        return;
    // Suppresses the row changes from takeItem and setCurrentRow, so the selected variant is shown
    // once, by the call below.
    m_filling = true;
    delete p.lbVersions->takeItem(index);
    // `views` was taken before the deletion, so the index still refers to the removed variant.
    delete views[std::size_t(index)];
    // The same row stays selected, or the new last row: removing row 2 of rows 0 to 2 leaves a
    // count of 2 and selects row min(2, 1) = 1.
    p.lbVersions->setCurrentRow(std::min(index, p.lbVersions->count() - 1));
    m_filling = false;
    // Shows the newly selected variant and hides the others.
    lbVersionsClick(nullptr);
    // The project lost a variant, so the now-shown document is marked as an unsaved change.
    if (VariantView* now = m_ctx.tabs.ActiveImageEnView()) now->document().setModified(true);
    variantsChanged();
}

void VariantsController::variantsChanged() {
    // Captions first, then the list, then the button states and status caption, which depend on
    // the rebuilt list.
    m_ctx.tabs.UpdatePageCaptionAndHint(-1);
    lbVersionsUpdate();
    m_ctx.UpdateButtonStatus();
    m_ctx.UpdateStatusCaption(false);
}

void VariantsController::UpdateLabelNoVariants() {
    // The label depends only on whether the list is empty.
    placeEmptyListLabel(
        m_panel.lblNoVariants, m_panel.lbVersions, m_panel.lbVersions->count() == 0);
}

void VariantsController::showContextMenu(const QPoint& pos) {
    VariantsPanel& p = m_panel;
    // The items act as the panel buttons do, so they follow their enabled states.
    p.miAddVersion->setEnabled(p.btAddVersion->isEnabled());
    p.miSetAsMainVersion->setEnabled(p.btnSetAsMainVersion->isEnabled());
    p.miRemoveVersion->setEnabled(p.btnRemoveVersion->isEnabled());
    p.miCreateVersionsUsingPresets->setEnabled(p.btnCreateVersionsUsingPresets->isEnabled());
    // Renaming needs a selected row, whatever the buttons say.
    p.miRenameVersion->setEnabled(p.lbVersions->currentRow() >= 0);
    // The request's position is in viewport coordinates, so it is mapped from the viewport to the
    // screen.
    p.pmVersions->popup(p.lbVersions->viewport()->mapToGlobal(pos));
}

void VariantsController::followImageChanges(VariantView* view) {
    // A dynamic property on the view marks it as connected, so rebuilding the list never adds a
    // second connection.
    static const char* const kFollowed = "vstThumbnailFollowed";
    if (view->property(kFollowed).toBool()) return;
    view->setProperty(kFollowed, true);
    connect(view->imageView(), &ie::ImageView::imageChanged, this, [this, view] {
        // Only one view can wait for a redraw: when another view changes, the waiting one is
        // redrawn at once so its change is not lost.
        if (m_outdated && m_outdated != view) refreshOutdatedThumbnail();
        m_outdated = view;
        // Restarts the 150 ms wait, so a burst of changes on one view gives one redraw.
        m_thumbnailTimer.start();
    });
}

void VariantsController::refreshOutdatedThumbnail() {
    VariantView* view = m_outdated;
    // Cleared before any check, so a skipped refresh is not retried. The pointer is null if the
    // view was destroyed meanwhile.
    m_outdated = nullptr;
    TCloseTabSheet* tab = m_ctx.tabs.activeTab();
    // During a rebuild every thumbnail is drawn anyway.
    if (!view || !tab || m_filling) return;
    // A view of another tab gives -1 and no item, so its thumbnail is left alone.
    const int row = indexOfView(*tab, view);
    QListWidgetItem* item = row >= 0 ? m_panel.lbVersions->item(row) : nullptr;
    if (item) item->setData(Qt::DecorationRole, thumbnailOf(*view, *m_panel.lbVersions));
}

} // namespace vst::project
