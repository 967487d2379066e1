/*
 * Connects the Image menu's size, canvas, flip, quarter-turn and mode actions to handlers that
 * each find the active variant, collect choices (from a dialog where one is needed) and hand a
 * document change to apply. apply runs that change, turns any std::exception into an error box,
 * then redraws the view and calls the history, button-state and status-caption hooks whether or
 * not the change succeeded. Flip and rotate first ask the adjust controller whether non-image
 * layers may be rasterized. Dialogs are shown through the replaceable runResizeDialog and
 * runCanvasDialog hooks, and the resize dialog is built once and reused.
 */
#include "adjust/ui/GeometryController.h"

#include "adjust/ImageGeometry.h"
#include "adjust/ui/BackgroundWork.h"
#include "adjust/ui/CanvasSizeDialog.h"
#include "adjust/ui/ResizeDialog.h"
#include "app/Translation.h"
#include "app/ui/MessageDlg.h"
#include "document/Document.h"
#include "imaging/Error.h"
#include "layers/ImageLayer.h"
#include "proc/geometry/Resize.h"
#include "project/ui/EditorTabs.h"
#include "project/ui/TabImageView.h"
#include "project/ui/VariantView.h"

#include <QAction>
#include <exception>

namespace vst::adjust {

using app::Translate;

namespace {

// Gives null when the background layer is not an image layer; every size command then does
// nothing.
const ie::Bitmap* backgroundBitmap(const ie::Document& doc) {
    const auto* image = dynamic_cast<const ie::ImageLayer*>(&doc.layers().background());
    return image ? &image->bitmap : nullptr;
}

} // namespace

GeometryController::GeometryController(const AdjustContext& context, AdjustController& adjust)
    : QObject(context.window)
    , m_ctx(context)
    , m_adjust(adjust) {
    // Both defaults block in exec(); callers read the dialog's Tag and values afterwards, so a
    // replacement must leave them set the same way.
    runResizeDialog = [](TfrmResize& d) { d.exec(); };
    runCanvasDialog = [](TfrmCanvasSize& d) { d.exec(); };
}

void GeometryController::connectActions(const std::function<QAction*(const QString&)>& action) {
    // Actions the lookup cannot find come back null and are skipped without any connection.
    const auto on = [&](const char* name, std::function<void()> handler) {
        if (QAction* a = action(name)) connect(a, &QAction::triggered, this, std::move(handler));
    };
    on("ActionImageSize", [this] { ActionImageSizeExecute(); });
    on("ActionCanvasSize", [this] { ActionCanvasSizeExecute(); });
    on("ActionHorizontalFlip", [this] { ActionFlipExecute(ie::proc::FlipDirection::Horizontal); });
    on("ActionVerticalFlip", [this] { ActionFlipExecute(ie::proc::FlipDirection::Vertical); });
    on("ActionRotate90", [this] { ActionRotate90Execute(true); });
    on("ActionRotate90Off", [this] { ActionRotate90Execute(false); });
    // One shared handler serves every mode entry; only the target format and the caption differ.
    const std::pair<const char*, ie::PixelFormat> modes[] = {
        { "ActionModeGrayScale8", ie::PixelFormat::Gray8 },
        { "ActionModeRGB8", ie::PixelFormat::Palette8 },
        { "ActionModeRGB24", ie::PixelFormat::Rgb24 },
        { "ActionModeRGB32", ie::PixelFormat::Rgba32 },
        { "ActionModeCMYK", ie::PixelFormat::Cmyk32 },
    };
    for (const auto& [name, format] : modes)
        if (QAction* a = action(name))
            connect(a, &QAction::triggered, this,
                [this, a, format] { ActionModeExecute(format, a->text().remove('&')); });
}

TfrmResize& GeometryController::resizeDialog() {
    // Made lazily and parented to the window, so Qt deletes it with the window; the same instance
    // is filled again on each use.
    if (!m_resize) m_resize = new TfrmResize(m_ctx.window);
    return *m_resize;
}

void GeometryController::apply(const std::function<void(ie::Document&)>& change) {
    project::VariantView* view = m_ctx.tabs.ActiveImageEnView();
    if (!view) return;
    try {
        change(view->document());
    } catch (const std::exception& e) {
        app::TranslatedMessageDlg(
            Translate(QString::fromUtf8(e.what())), app::TMsgDlgType::mtError, app::mbOK);
    }
    // The redraw and the refresh hooks also run after an error, so the window always reflects
    // whatever state the document is left in.
    view->imageView()->update();
    if (m_ctx.UpdateHistoryList) m_ctx.UpdateHistoryList();
    if (m_ctx.UpdateButtonStatus) m_ctx.UpdateButtonStatus();
    if (UpdateStatusCaption) UpdateStatusCaption();
}

void GeometryController::ActionImageSizeExecute() {
    project::VariantView* view = m_ctx.tabs.ActiveImageEnView();
    if (!view) return;
    const ie::Bitmap* background = backgroundBitmap(view->document());
    if (!background) return;
    TfrmResize& dialog = resizeDialog();
    dialog.OrgWidthPx = background->width();
    dialog.OrgHeightPx = background->height();
    // The dialog works in whole DPI, so the document's horizontal DPI is rounded: 299.6 becomes
    // 300.
    dialog.OrgDPI = int(std::nearbyint(view->document().dpiX));
    dialog.FormShow();
    runResizeDialog(dialog);
    const std::optional<QSize> size = dialog.newSizePx();
    // The resize only happens when the dialog's Tag is 1 and it produced a size; any other outcome
    // takes the branch below.
    if (dialog.Tag == 1 && size) {
        const ie::ResampleFilter filter = dialog.filter();
        const int dpi = dialog.dpi();
        const QString caption = Translate("Image Size");
        apply([&](ie::Document& doc) {
            // The background is resampled on a worker while the window keeps drawing it.
            std::exception_ptr error;
            ie::Bitmap resized;
            runOffInterface(m_ctx.window, [&] {
                try {
                    resized = ie::proc::resize(*background, size->width(), size->height(), filter);
                } catch (...) {
                    error = std::current_exception();
                }
            });
            if (error) std::rethrow_exception(error);
            // The resampled bitmap is applied together with the chosen DPI under one caption.
            resizeImage(doc, std::move(resized), dpi, caption);
        });
    } else {
        // When nothing is resized, every layer is deselected and only the button states are
        // refreshed.
        for (int i = 0; i < view->document().layers().count(); ++i)
            view->document().layers().layer(i).selected = false;
        if (m_ctx.UpdateButtonStatus) m_ctx.UpdateButtonStatus();
    }
}

void GeometryController::ActionCanvasSizeExecute() {
    project::VariantView* view = m_ctx.tabs.ActiveImageEnView();
    if (!view) return;
    const ie::Bitmap* background = backgroundBitmap(view->document());
    if (!background) return;
    TfrmCanvasSize dialog(m_ctx.window, background->width(), background->height());
    runCanvasDialog(dialog);
    // A Tag other than 1 leaves the document untouched and skips apply, so no refresh runs.
    if (dialog.Tag != 1) return;
    const ie::proc::Margins cut = dialog.margins();
    const std::optional<ie::Rgba> fill = dialog.fill();
    apply([&](ie::Document& doc) { resizeCanvas(doc, cut, fill, Translate("Resize Canvas")); });
}

void GeometryController::ActionFlipExecute(ie::proc::FlipDirection direction) {
    if (!m_ctx.tabs.ActiveImageEnView()) return;
    // A refusal to rasterize cancels the flip before anything is changed.
    if (!m_adjust.CheckNonImageLayersAndAskToRasterize(false, 0)) return;
    const bool horizontal = direction == ie::proc::FlipDirection::Horizontal;
    apply([&](ie::Document& doc) {
        flipImage(doc, direction, horizontal ? "Horizontal Flip" : "Vertical Flip");
        // Layer selection is cleared inside the change, so it is part of the same apply and its
        // refresh.
        for (int i = 0; i < doc.layers().count(); ++i)
            doc.layers().layer(i).selected = false;
    });
}

void GeometryController::ActionRotate90Execute(bool clockwise) {
    project::VariantView* view = m_ctx.tabs.ActiveImageEnView();
    if (!view) return;
    if (!m_adjust.CheckNonImageLayersAndAskToRasterize(false, 0)) return;
    apply([&](ie::Document& doc) {
        rotateImage90(doc, clockwise, clockwise ? "Rotate Right" : "Rotate Left");
    });
    // A quarter turn swaps width and height, so the view is fitted again after apply.
    view->imageView()->fit();
}

void GeometryController::ActionModeExecute(ie::PixelFormat format, const QString& caption) {
    apply([&](ie::Document& doc) {
        changeImageMode(doc, format, Translate("Change mode") + ": " + caption);
    });
}

} // namespace vst::adjust
