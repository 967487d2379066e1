// Drawing new vector layers with the mouse (text, shape, line, polyline, path) and editing the
// points of the current polyline.
#pragma once

#include "layers/Layer.h"
#include "view/Interaction.h"
#include "view/LayerInteraction.h"

#include <QPointF>
#include <functional>
#include <memory>
#include <vector>

namespace ie {

class PolylineLayer;

/// Box kinds (text, shape, line): a drag spans the new layer, a line runs from the press to the
/// release, a click without a drag makes a layer of a default size. A press on a selected layer of
/// the kind, or on the current one's grips, moves or resizes it instead. Polylines: each click
/// adds a point and Enter, a double click or enact() ends it ("click"), or a drag draws it
/// ("freehand"); the points of the current polyline can be dragged, and with Alt a point becomes
/// a curve through where it is dragged. Each new layer is one undo step "Add Layer" and becomes
/// the current, only selected layer; newLayer is emitted for it.
class VectorLayerInteraction : public Interaction {
public:
    enum class Mode { Box, Line, ClickPolyline, FreehandPolyline };
    /// Makes the layer with the tool's properties; the box and points are set afterwards.
    using Factory = std::function<std::unique_ptr<Layer>()>;

    VectorLayerInteraction(QString name, LayerKind kind, Mode mode, Factory make);

    QString name() const override { return m_name; }
    void deactivate(ImageView& view) override;
    bool mousePress(ImageView& view, const ToolEvent& event) override;
    bool mouseMove(ImageView& view, const ToolEvent& event) override;
    bool mouseRelease(ImageView& view, const ToolEvent& event) override;
    bool mouseDoubleClick(ImageView& view, const ToolEvent& event) override;
    bool keyPress(ImageView& view, QKeyEvent& event) override;
    void paintOverlay(ImageView& view, QPainter& painter) override;
    QCursor cursor(const ImageView& view, QPointF pos) const override;

    /// Ends a click-made polyline in progress (the card's "Finish"); false when none is.
    bool enact(ImageView& view);
    /// True while a click-made polyline has points but is not finished.
    bool polylineStarted() const { return !m_points.empty() && m_mode == Mode::ClickPolyline; }
    /// Called with the index of each layer made (after its step is recorded).
    std::function<void(int)> onLayerMade;
    /// Asked first on every press; true takes the press (nothing is drawn or edited).
    std::function<bool()> beforePress;

    /// Default size of a layer made by a click, canvas pixels.
    static constexpr double kClickSize = 150;

private:
    bool editsExisting(const ImageView& view, const ToolEvent& event) const;
    int pointAt(const ImageView& view, QPointF viewport) const;
    void movePoint(ImageView& view, QPointF canvas);
    void makeBoxLayer(ImageView& view, QPointF a, QPointF b);
    void makePolyline(ImageView& view);
    int addLayer(ImageView& view, std::unique_ptr<Layer> layer);

    QString m_name;
    LayerKind m_kind;
    Mode m_mode;
    Factory m_make;
    LayerInteraction m_layers;
    bool m_delegating = false;
    bool m_dragging = false;
    int m_editPoint = -1; // point of the current polyline being dragged
    bool m_curving = false; // the dragged point is being turned into a curve (Alt)
    std::vector<QPointF> m_editStart; // canvas points of the polyline at the press
    std::unique_ptr<UndoTransaction> m_pointEdit;
    QPointF m_start, m_current; // canvas
    std::vector<QPointF> m_points; // canvas
};

/// Sets a polyline's box around `points` (canvas pixels) with room for its border, and its
/// points as fractions of that box.
void placePolyline(PolylineLayer& polyline, const std::vector<QPointF>& points);

} // namespace ie
