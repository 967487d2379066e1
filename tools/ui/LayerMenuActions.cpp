/*
 * Connects the named menu actions from the context to handlers. Most handlers go through run,
 * which applies a command to the active view's document and calls documentChanged only when the
 * command returns true. Some add steps first: mask-from-file asks for a file, crop to selected
 * warns on an empty selection, and the effects dialog is made once and run modally. The Duplicate
 * Into submenu is rebuilt each time it is about to show.
 */
#include "tools/ui/LayerMenuActions.h"

#include "app/Translation.h"
#include "app/ui/MessageDlg.h"
#include "document/Document.h"
#include "io/ImageIO.h"
#include "project/ui/ClosePageControl.h"
#include "project/ui/CloseTabSheet.h"
#include "project/ui/EditorTabs.h"
#include "project/ui/VariantView.h"
#include "tools/layers/LayerCommands.h"
#include "tools/layers/LayerMergeCommands.h"
#include "tools/layers/LayerTools.h"
#include "tools/ui/EffectsDialog.h"
#include "tools/ui/LayersController.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileDialog>
#include <QMenu>
#include <QPointer>

namespace vst::tools {

using app::Translate;

namespace {

// A cancelled dialog returns an empty name, which becomes nullopt. The dialog starts in the
// examples folder beside the executable.
std::optional<QString> maskImageFileFromDialog() {
    const QString file = QFileDialog::getOpenFileName(nullptr, Translate("Mask from Image File"),
        QCoreApplication::applicationDirPath() + "/examples");
    if (file.isEmpty()) return std::nullopt;
    return file;
}

} // namespace

LayerMenuActions::LayerMenuActions(LayersController& layers, const LayersContext& context)
    : m_layers(layers)
    , m_ctx(context) {
    // The dialog is only the default; the field can be replaced before an action fires.
    askMaskImageFile = maskImageFileFromDialog;
    connectAction("ActionNewLayer", [this] { m_layers.btnLayerAddClick(); });
    // One connection per vector-layer kind; a result of 0 or more from addVectorLayer counts as a
    // change.
    for (auto [name, kind] : { std::pair { "ActionNewTextLayer", NewLayerKind::Text },
             { "ActionNewShapeLayer", NewLayerKind::Shape },
             { "ActionNewLineLayer", NewLayerKind::Line } })
        connectAction(name, [this, kind] {
            run([kind](ie::Document& doc) { return addVectorLayer(doc, kind) >= 0; });
        });
    connectAction("ActionLayerViaCopy", [this] { ActionLayerViaCopyExecute(false); });
    connectAction("ActionLayerViaCut", [this] { ActionLayerViaCopyExecute(true); });
    connectAction("ActionLayerDuplicate", [this] { ActionLayerDuplicateExecute(); });
    connectAction("ImageEnViewLayersRemoveCurrent1", [this] { m_layers.btnLayerRemoveClick(); });
    connectAction(
        "ActionConvertBackgroundToLayer", [this] { m_layers.btnConvertBackgroundToLayerClick(); });
    connectAction("ActionMergeAll", [this] { ActionMergeAllExecute(); });
    connectAction("ImageEnViewLayersMerge1", [this] { ActionMergeSelectedExecute(); });
    connectAction("ActionCropToSelected", [this] { ActionCropToSelectedExecute(); });
    connectAction("ActionRevealAll", [this] { ActionRevealAllExecute(); });
    for (auto [name, kind] : { std::pair { "ActionLayerMaskAddEmpty", MaskKind::Empty },
             { "ActionLayerMaskAddGradient", MaskKind::Gradient },
             { "ActionLayerMaskAddShape", MaskKind::Shape },
             { "ActionLayerMaskAddText", MaskKind::Text },
             { "ActionLayerMaskAddFromFile", MaskKind::Image } })
        connectAction(name, [this, kind] { ActionLayerMaskAddExecute(kind); });
    connectAction("ActionLayerMaskSetThisLayerAsMask",
        [this] { ActionLayerMaskSetThisLayerAsMaskExecute(); });
    connectAction("ActionLayerUnsetThisMask", [this] { ActionLayerUnsetThisMaskExecute(); });
    for (auto [name, how] :
        { std::pair { "ImageEnViewLayersMoveBringToFront1", Arrange::BringToFront },
            { "ImageEnViewLayersMoveBringForward1", Arrange::BringForward },
            { "ImageEnViewLayersMoveSendBackward1", Arrange::SendBackward },
            { "ImageEnViewLayersMoveSendToBack1", Arrange::SendToBack } })
        connectAction(name,
            [this, how] { run([how](ie::Document& doc) { return arrangeSelected(doc, how); }); });
    for (auto [name, select] : { std::pair { "ImageEnViewLayersSelectAll1", true },
             { "ImageEnViewLayersDeselectAll1", false } })
        connectAction(name, [this, select] {
            run([select](ie::Document& doc) {
                // selectAllLayers reports nothing, so selecting or deselecting is always treated
                // as a change.
                selectAllLayers(doc, select);
                return true;
            });
        });
    for (auto [name, group] :
        { std::pair { "ImageEnViewLayersGroup1", true }, { "ImageEnViewLayersUngroup1", false } })
        connectAction(name, [this, group] {
            run([group](ie::Document& doc) { return groupSelected(doc, group); });
        });
    connectAction("IELayerConvertToImageLayer1",
        [this] { run([](ie::Document& doc) { return convertSelectedToImage(doc); }); });
    connectAction("ActionEffects", [this] { ActionEffectsExecute(); });
    // The submenu is wired only when the action exists and carries a menu; otherwise
    // m_duplicateInto stays null and UpdateLayerCopyToList does nothing.
    if (QAction* into = m_ctx.action("ActionLayerDuplicateInto"); into && into->menu()) {
        m_duplicateInto = into->menu();
        connect(m_duplicateInto, &QMenu::aboutToShow, this, [this] { UpdateLayerCopyToList(); });
    }
}

void LayerMenuActions::connectAction(const char* name, std::function<void()> handler) {
    // Names with no matching action are skipped silently.
    if (QAction* a = m_ctx.action(name))
        connect(a, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
}

void LayerMenuActions::run(const std::function<bool(ie::Document&)>& command) {
    project::VariantView* view = m_ctx.panel.tabs.ActiveImageEnView();
    // Without an active view the command is not run at all.
    if (!view) return;
    if (command(view->document())) m_layers.documentChanged();
}

void LayerMenuActions::ActionLayerViaCopyExecute(bool cut) {
    run([cut](ie::Document& doc) { return layerViaCopy(doc, cut); });
}

void LayerMenuActions::ActionLayerDuplicateExecute() {
    run([](ie::Document& doc) { return !duplicateSelectedLayers(doc).empty(); });
}

void LayerMenuActions::UpdateLayerCopyToList() {
    if (!m_duplicateInto) return;
    // QMenu::clear deletes the entries it made, and their connections go with them.
    m_duplicateInto->clear();
    project::EditorTabs& tabs = m_ctx.panel.tabs;
    const int active = tabs.pgcEditor()->currentIndex();
    for (int i = 0; i < tabs.tabCount(); ++i) {
        // The active tab is left out. Each entry captures its tab position as it was when the menu
        // was built.
        if (i == active) continue;
        QAction* entry = m_duplicateInto->addAction(tabs.pgcEditor()->tabText(i));
        connect(entry, &QAction::triggered, this, [this, i] { duplicateInto(i); });
    }
}

void LayerMenuActions::duplicateInto(int tabIndex) {
    project::EditorTabs& tabs = m_ctx.panel.tabs;
    project::VariantView* from = tabs.ActiveImageEnView();
    project::TCloseTabSheet* sheet = tabs.tab(tabIndex);
    project::VariantView* into = sheet ? sheet->visibleView() : nullptr;
    // Needs both a source and a target view, and they must differ.
    if (!from || !into || into == from) return;
    // Only a result of 0 or more repaints the target and updates its tab caption.
    if (duplicateCurrentInto(from->document(), into->document()) >= 0) {
        into->imageView()->update();
        tabs.UpdatePageCaptionAndHint(tabIndex);
    }
}

void LayerMenuActions::ActionMergeAllExecute() {
    run([](ie::Document& doc) {
        mergeAllLayers(doc);
        return true;
    });
}

void LayerMenuActions::ActionMergeSelectedExecute() {
    run([](ie::Document& doc) { return mergeSelectedLayers(doc); });
}

void LayerMenuActions::ActionCropToSelectedExecute() {
    project::VariantView* view = m_ctx.panel.tabs.ActiveImageEnView();
    if (!view) return;
    // Checks the selection before running, so an empty selection shows a warning instead of doing
    // nothing.
    if (view->document().selectedLayers().empty()) {
        app::TranslatedMessageDlg(
            Translate("Select at least one layer."), app::TMsgDlgType::mtWarning, app::mbOK);
        return;
    }
    run([](ie::Document& doc) { return cropToSelectedLayers(doc); });
}

void LayerMenuActions::ActionRevealAllExecute() {
    run([](ie::Document& doc) { return revealAll(doc); });
}

void LayerMenuActions::ActionLayerMaskAddExecute(MaskKind kind) {
    ie::Bitmap image;
    if (kind == MaskKind::Image) {
        // Needs an active view before the file prompt, so no dialog opens without a document.
        if (!m_ctx.panel.tabs.ActiveImageEnView()) return;
        const std::optional<QString> file = askMaskImageFile();
        if (!file) return;
        // For the other kinds, image stays default-constructed and is passed as is.
        image = ie::io::loadImage(file->toStdString()).bitmap;
    }
    bool added = false;
    // The lambda captures by reference because run calls it before returning; added carries the
    // result out.
    run([kind, &image, &added](ie::Document& doc) {
        added = !addMasks(doc, kind, image).empty();
        return added;
    });
    // The tool is switched only when a mask was added and a chooseTool callback is set.
    if (!added || !m_ctx.chooseTool) return;
    if (kind == MaskKind::Empty) {
        // An empty mask is painted on: a solid white brush.
        m_ctx.panel.fields.fCurrentBrushType = 0;
        m_ctx.panel.fields.fCurrentBrushColor = 0xFFFFFF;
    }
    m_ctx.chooseTool(toolAfterMask(kind));
}

void LayerMenuActions::ActionLayerMaskSetThisLayerAsMaskExecute() {
    run([](ie::Document& doc) { return setSelectedLayersAsMask(doc) > 0; });
}

void LayerMenuActions::ActionLayerUnsetThisMaskExecute() {
    run([](ie::Document& doc) { return unsetMask(doc); });
}

TFormEffects& LayerMenuActions::effectsDialog() {
    // Created on first use, parented to the editor window, then reused.
    if (!m_effects) m_effects = new TFormEffects(m_ctx.panel.tabs.pgcEditor()->window());
    return *m_effects;
}

bool LayerMenuActions::showEffects() {
    project::VariantView* view = m_ctx.panel.tabs.ActiveImageEnView();
    if (!view) return false;
    // The QPointer turns null if the view is destroyed, so the callback repaints only a view that
    // still exists.
    QPointer<project::VariantView> shown(view);
    effectsDialog().FormShow(view->document(), m_ctx.samplesFolder + "/patterns", [shown] {
        if (shown) shown->imageView()->update();
    });
    return true;
}

void LayerMenuActions::ActionEffectsExecute() {
    // The dialog edits the layers as they are: a text being typed in place is written back first.
    if (m_ctx.closeTextEditor) m_ctx.closeTextEditor();
    if (!showEffects()) return;
    // exec follows showEffects; documentChanged runs once the dialog closes, whatever its result.
    effectsDialog().exec();
    m_layers.documentChanged();
}

} // namespace vst::tools
