// The Image menu's geometry and mode commands: Image Size, Canvas Size, the whole-variant flips
// and quarter turns, and the Mode entries.
#pragma once

#include "adjust/ui/AdjustController.h"
#include "imaging/PixelFormat.h"
#include "proc/geometry/Flip.h"

#include <QObject>
#include <functional>

class QAction;

namespace vst::adjust {

class TfrmCanvasSize;
class TfrmResize;

class GeometryController : public QObject {
public:
    /// `adjust` asks the rasterize question; the context's refresh routines run after each change.
    GeometryController(const AdjustContext& context, AdjustController& adjust);

    /// Connects the geometry and mode actions found by name.
    void connectActions(const std::function<QAction*(const QString&)>& action);

    void ActionImageSizeExecute();
    void ActionCanvasSizeExecute();
    void ActionFlipExecute(ie::proc::FlipDirection direction);
    void ActionRotate90Execute(bool clockwise);
    /// The shared handler of the Mode entries: `caption` is the entry's English caption.
    void ActionModeExecute(ie::PixelFormat format, const QString& caption);

    /// The resize dialog, made on first use and kept for the run.
    TfrmResize& resizeDialog();
    /// Shows a dialog modally; tests answer in its place.
    std::function<void(TfrmResize&)> runResizeDialog;
    std::function<void(TfrmCanvasSize&)> runCanvasDialog;
    /// The status bar's size and depth follow each change.
    std::function<void()> UpdateStatusCaption;

private:
    /// Runs `change` on the active variant; an engine error is shown and changes nothing.
    void apply(const std::function<void(ie::Document&)>& change);

    AdjustContext m_ctx;
    AdjustController& m_adjust;
    TfrmResize* m_resize = nullptr;
};

} // namespace vst::adjust
