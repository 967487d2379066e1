/*
 * Connects the window's selection and clipboard actions, found by name through the context, to
 * handlers. Most handlers wrap a document command in a lambda and pass it to run. run applies it
 * to the active view's document and shows any ie::Error as a message. Only when the command
 * reports a change does run repaint and call the layers, history and button-status callbacks. The
 * Fill and Border dialogs are created on first use and reused. showModal, askBlendFile and
 * askBlendValue are replaceable, so dialogs and prompts can be driven without a user. No view, a
 * cancelled dialog or a refused rasterize prompt ends a command with nothing changed.
 */
#include "tools/ui/SelectionActions.h"

#include "app/Translation.h"
#include "app/ui/MessageDlg.h"
#include "document/Document.h"
#include "imaging/Error.h"
#include "io/ImageIO.h"
#include "layers/ImageLayer.h"
#include "project/ui/EditorTabs.h"
#include "project/ui/VariantView.h"
#include "tools/SelectionCommands.h"
#include "tools/ToolEngineSettings.h"
#include "tools/layers/LayerCommands.h"
#include "tools/ui/ClipboardImage.h"
#include "tools/ui/FillSelectionDialog.h"
#include "tools/ui/SelectionBorderDialog.h"
#include "tools/ui/ToolController.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>

namespace vst::tools {

using app::Translate;

namespace {

// Returns the text as typed, with "50" prefilled; the range check is done by ActionBlendExecute.
std::optional<QString> blendValueFromInputBox(QWidget* window) {
    bool ok = false;
    const QString text = QInputDialog::getText(window, Translate("Blending"),
        Translate("Specify blending value (0 - 100)") + ":", QLineEdit::Normal, "50", &ok);
    if (!ok) return std::nullopt;
    return text;
}

// Shows what a command deep in the engine reported.
void showFailure(const std::exception& e) {
    app::TranslatedMessageDlg(
        Translate(QString::fromStdString(e.what())), app::TMsgDlgType::mtError, app::mbOK);
}

} // namespace

SelectionActions::SelectionActions(QWidget* window, SelectionContext context)
    : QObject(window)
    , m_window(window)
    , m_ctx(std::move(context)) {
    // By default each dialog blocks in its own event loop until it is closed.
    showModal = [](QDialog& dialog) { dialog.exec(); };
    // A cancelled file dialog returns an empty string, which becomes nullopt. The dialog opens in
    // the remembered recent folder.
    askBlendFile = [this]() -> std::optional<QString> {
        const QString file = QFileDialog::getOpenFileName(
            m_window, Translate("Blend"), m_ctx.fields.fOpenFile_RecentFolder);
        if (file.isEmpty()) return std::nullopt;
        return file;
    };
    askBlendValue = [this] { return blendValueFromInputBox(m_window); };
    connectAction("ActionSelectAll", [this] { ActionSelectAllExecute(); });
    connectAction("ActionDeselect", [this] { ActionDeselectExecute(); });
    connectAction("ActionInvertSelection", [this] { ActionInvertSelectionExecute(); });
    connectAction("ActionCropToSelection", [this] { ActionCropToSelectionExecute(); });
    connectAction("ActionDetectObject", [this] { ActionDetectObjectExecute(); });
    connectAction("ActionCopy", [this] { ActionCopyExecute(); });
    connectAction("ActionCut", [this] { ActionCutExecute(); });
    connectAction("ActionPaste", [this] { ActionPasteExecute(); });
    connectAction("ActionPasteIntoSelection", [this] { ActionPasteIntoSelectionExecute(); });
    connectAction("ActionClear", [this] { ActionClearExecute(); });
    connectAction("ActionCopyToNewLayer", [this] { ActionCopyToNewLayerExecute(false); });
    connectAction("ActionCutToNewLayer", [this] { ActionCopyToNewLayerExecute(true); });
    connectAction("ActionFill", [this] { ActionFillExecute(); });
    connectAction("ActionBorder", [this] { ActionBorderExecute(); });
    connectAction("ActionBlend", [this] { ActionBlendExecute(); });
    // All three blur actions share one handler, differing only in radius: 2, 8 or 20.
    for (auto [name, radius] :
        { std::pair { "ActionBlurOutsideSelection_Low", 2 },
            { "ActionBlurOutsideSelection_Medium", 8 }, { "ActionBlurOutsideSelection_High", 20 } })
        connectAction(name, [this, radius] { ActionBlurOutsideSelection_LowExecute(radius); });
}

// If there is no lookup or the name is unknown, the action is silently left unconnected.
void SelectionActions::connectAction(const char* name, std::function<void()> handler) {
    if (QAction* a = m_ctx.action ? m_ctx.action(name) : nullptr)
        connect(a, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
}

// The view is repainted first, then the optional layers, history and button callbacks run in that
// order.
void SelectionActions::refresh(project::VariantView& view) {
    view.imageView()->update();
    if (m_ctx.layersChanged) m_ctx.layersChanged();
    if (m_ctx.UpdateHistoryList) m_ctx.UpdateHistoryList();
    if (m_ctx.UpdateButtonStatus) m_ctx.UpdateButtonStatus();
}

// With no active view the command is never called. Only ie::Error is caught; a caught failure
// leaves changed false, so nothing is refreshed.
bool SelectionActions::run(const std::function<bool(ie::Document&)>& command) {
    project::VariantView* view = m_ctx.tabs.ActiveImageEnView();
    if (!view) return false;
    bool changed = false;
    try {
        changed = command(view->document());
    } catch (const ie::Error& e) {
        showFailure(e);
    }
    if (changed) refresh(*view);
    return changed;
}

void SelectionActions::ActionSelectAllExecute() {
    project::VariantView* view = m_ctx.tabs.ActiveImageEnView();
    if (!view) return;
    const ie::Document& doc = view->document();
    const int current = doc.layers().currentIndex();
    // Pixels are selected when something is already selected, when there is no current layer
    // (index -1) or when the current layer is not vector. Only a vector layer with an empty
    // selection switches to the Cursor tool.
    const bool pixels
        = !doc.selection().isEmpty() || current < 0 || !doc.layers().layer(current).isVector();
    m_ctx.tools.btnToolClick(pixels ? Tool::Select : Tool::Cursor);
    run([](ie::Document& d) { return selectAllCommand(d) != SelectAllEffect::None; });
    // Button states are updated even when run reported no change.
    if (m_ctx.UpdateButtonStatus) m_ctx.UpdateButtonStatus();
}

void SelectionActions::ActionDeselectExecute() {
    // Full-screen mode is left before the view is even checked.
    if (m_ctx.leaveFullScreen) m_ctx.leaveFullScreen();
    project::VariantView* view = m_ctx.tabs.ActiveImageEnView();
    if (!view) return;
    run([](ie::Document& d) { return deselectCommand(d) != DeselectEffect::None; });
    // This clears the magic wand's hint from the view.
    view->imageView()->setToolTip({});
}

void SelectionActions::ActionInvertSelectionExecute() {
    run([](ie::Document& d) { return invertSelectionCommand(d); });
}

void SelectionActions::ActionCropToSelectionExecute() {
    run([](ie::Document& d) { return cropToSelectionCommand(d); });
}

void SelectionActions::ActionDetectObjectExecute() {
    // The wait cursor is shown while detection runs. Detection is always treated as a change, so
    // the view is refreshed.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    run([](ie::Document& d) {
        detectObjectCommand(d);
        return true;
    });
    QApplication::restoreOverrideCursor();
}

void SelectionActions::ActionCopyExecute() {
    project::VariantView* view = m_ctx.tabs.ActiveImageEnView();
    if (!view) return;
    const ClipboardPiece piece = copySelectionPiece(view->document());
    // Copy leaves the document alone. An empty piece puts nothing on the clipboard; otherwise the
    // piece's position goes with it.
    if (!piece.pixels.isNull()) putImageOnClipboard(piece.pixels, { piece.x, piece.y });
    if (m_ctx.UpdateButtonStatus) m_ctx.UpdateButtonStatus();
}

void SelectionActions::ActionCutExecute() {
    project::VariantView* view = m_ctx.tabs.ActiveImageEnView();
    if (!view) return;
    const ClipboardPiece piece = copySelectionPiece(view->document());
    // When nothing was copied, nothing is erased. Otherwise the erase is recorded under the label
    // "Cut".
    if (piece.pixels.isNull()) return;
    putImageOnClipboard(piece.pixels, { piece.x, piece.y });
    run([](ie::Document& d) { return eraseSelectedPixels(d, Translate("Cut")); });
}

std::optional<ClipboardImage> SelectionActions::clipboardForPaste() {
    if (!m_ctx.tabs.ActiveImageEnView()) return std::nullopt;
    ClipboardImage clip;
    try {
        clip = imageFromClipboard();
    } catch (const ie::Error& e) {
        showFailure(e);
        return std::nullopt;
    }
    if (clip.pixels.isNull()) return std::nullopt;
    return clip;
}

void SelectionActions::ActionPasteExecute() {
    const auto clip = clipboardForPaste();
    if (!clip) return;
    m_ctx.tools.btnToolClick(Tool::Cursor);
    // The switch to Cursor comes before the paste. A negative index from pasteAsLayer means
    // nothing was pasted.
    run([&clip](ie::Document& d) { return pasteAsLayer(d, clip->pixels, clip->origin) >= 0; });
}

void SelectionActions::ActionPasteIntoSelectionExecute() {
    project::VariantView* view = m_ctx.tabs.ActiveImageEnView();
    // Pasting into the selection needs a non-empty selection, and it is checked before the
    // clipboard is read.
    if (!view || view->document().selection().isEmpty()) return;
    const auto clip = clipboardForPaste();
    if (!clip) return;
    // The tool changes after the paste: leaving the Select tool may drop the selection it needs.
    run([&clip](ie::Document& d) { return pasteIntoSelection(d, clip->pixels) >= 0; });
    m_ctx.tools.btnToolClick(Tool::Cursor);
}

void SelectionActions::ActionClearExecute() {
    run([](ie::Document& d) { return clearCommand(d); });
}

void SelectionActions::ActionCopyToNewLayerExecute(bool cut) {
    project::VariantView* view = m_ctx.tabs.ActiveImageEnView();
    if (!view) return;
    // With a selection, layerViaCopy copies it to a new layer, and also erases it when cut is
    // true.
    if (view->document().selection().isEmpty()) {
        // Without a selection the copy is of the whole layer; a cut needs something selected.
        if (!cut) run([](ie::Document& d) { return !duplicateSelectedLayers(d).empty(); });
        return;
    }
    run([cut](ie::Document& d) { return layerViaCopy(d, cut); });
}

TFormFillSelection& SelectionActions::fillDialog() {
    // Created once with the window as parent, and kept for later calls.
    if (!m_fill) m_fill = new TFormFillSelection(m_window, m_ctx.tools.pickColor);
    return *m_fill;
}

TFormSelectionBorder& SelectionActions::borderDialog() {
    if (!m_border) m_border = new TFormSelectionBorder(m_window, m_ctx.tools.pickColor);
    return *m_border;
}

void SelectionActions::ActionFillExecute() {
    if (!m_ctx.tabs.ActiveImageEnView()) return;
    if (m_ctx.askToRasterize && !m_ctx.askToRasterize()) return;
    TFormFillSelection& dialog = fillDialog();
    dialog.FormShow();
    showModal(dialog);
    // FormShow resets Tag to 0, so only a dialog that set Tag to 1 is applied. A nullopt request
    // also ends the command.
    if (dialog.Tag != 1) return;
    const std::optional<FillRequest> request = dialog.request();
    if (!request) return;
    run([&request](ie::Document& d) { return fillCommand(d, *request); });
}

void SelectionActions::ActionBorderExecute() {
    if (!m_ctx.tabs.ActiveImageEnView()) return;
    if (m_ctx.askToRasterize && !m_ctx.askToRasterize()) return;
    TFormSelectionBorder& dialog = borderDialog();
    dialog.FormShow();
    showModal(dialog);
    if (dialog.Tag != 1) return;
    std::optional<ie::proc::BrushSettings> brush;
    // The brush comes from the current tool settings or from the dialog's own fields. A field that
    // is not an integer gives no brush, and nothing is drawn.
    if (dialog.usesCurrentBrush())
        brush = brushSettings(m_ctx.fields, m_ctx.tools.library()).brush;
    else
        brush = dialog.customBrush();
    if (!brush) return;
    run([&brush](ie::Document& d) { return drawAcrossSelectionCommand(d, *brush); });
}

void SelectionActions::ActionBlendExecute() {
    project::VariantView* view = m_ctx.tabs.ActiveImageEnView();
    if (!view) return;
    if (m_ctx.askToRasterize && !m_ctx.askToRasterize()) return;
    const std::optional<QString> file = askBlendFile();
    if (!file) return;
    // The folder is remembered even if the value prompt is then cancelled.
    m_ctx.fields.fOpenFile_RecentFolder = QFileInfo(*file).absolutePath();
    const std::optional<QString> value = askBlendValue();
    if (!value) return;
    bool ok = false;
    // The value is trimmed and must be an integer from 0 to 100. For example, " 75 " blends at 75,
    // while "150" or "abc" skips the blend without a message.
    const int percent = value->trimmed().toInt(&ok);
    if (ok && percent >= 0 && percent <= 100) {
        try {
            const ie::Bitmap other = ie::io::loadImage(file->toStdString()).bitmap;
            run([&other, percent](ie::Document& d) { return blendCommand(d, other, percent); });
        } catch (const ie::Error& e) {
            // A file that cannot be read blends nothing; say why rather than nothing at all.
            showFailure(e);
        }
    }
    // Every path that got past the value prompt ends on the Cursor tool, including a rejected
    // value or a failed load.
    m_ctx.tools.btnToolClick(Tool::Cursor);
}

void SelectionActions::ActionBlurOutsideSelection_LowExecute(int radius) {
    run([radius](ie::Document& d) { return blurOutsideSelectionCommand(d, radius); });
}

} // namespace vst::tools
