// The interface of a mouse interaction: what a tool does with presses, moves, keys on a view.
#pragma once

#include "view/ToolEvent.h"

#include <QCursor>
#include <QPointF>
#include <QString>
#include <vector>

class QKeyEvent;
class QPainter;

namespace ie {

class ImageView;

/// One mouse interaction of a view (scroll, zoom, layer editing, a selection tool, a brush...).
/// A view has at most one active interaction; it receives the viewport's input first. Each
/// handler returns true when it consumed the event. Events carry canvas and viewport positions.
class Interaction {
public:
    virtual ~Interaction() = default;
    /// A short name for debugging and tests ("scroll", "layers", "select-rect").
    virtual QString name() const = 0;

    /// Called when the interaction becomes the view's active one, and when it stops being it.
    virtual void activate(ImageView& view);
    virtual void deactivate(ImageView& view);

    virtual bool mousePress(ImageView& view, const ToolEvent& event);
    /// The press of the interaction this one replaced, which made the switch: takes up what the
    /// press goes on to do here, without repeating what the press did already.
    virtual bool continuePress(ImageView& view, const ToolEvent& event);
    virtual bool mouseMove(ImageView& view, const ToolEvent& event);
    virtual bool mouseRelease(ImageView& view, const ToolEvent& event);
    virtual bool mouseDoubleClick(ImageView& view, const ToolEvent& event);
    virtual bool keyPress(ImageView& view, QKeyEvent& event);
    virtual bool keyRelease(ImageView& view, QKeyEvent& event);

    /// Draws the interaction's own marks (rubber bands, handles) over the image, in viewport
    /// coordinates.
    virtual void paintOverlay(ImageView& view, QPainter& painter);
    /// The cursor to show with the pointer at viewport position `pos`.
    virtual QCursor cursor(const ImageView& view, QPointF pos) const;
};

/// The keys of a figure clicked point by point: Esc drops its points, Backspace the last one.
/// True when `key` was one of them.
bool editClickedPoints(ImageView& view, std::vector<QPointF>& points, int key);

} // namespace ie
