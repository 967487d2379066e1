/*
 * Merges layers and fits the canvas to layer boxes, each command as one undo transaction committed
 * at its end. The canvas commands build a rectangle in canvas pixels from the layers' rotated
 * boxes through boxOnCanvas and united. setCanvas then rebuilds the background bitmap to that
 * rectangle and moves every other layer so it keeps its place on the picture.
 */
#include "LayerMergeCommands.h"

#include "app/Translation.h"
#include "document/Document.h"
#include "imaging/BitmapOps.h"
#include "layers/ImageLayer.h"
#include "layers/LayerMerge.h"
#include "layers/PolylineLayer.h"
#include "tools/layers/NewLayerFormat.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vst::tools {

using app::Translate;

namespace {

// The canvas rectangle a layer's box covers, rotation included, widened to whole pixels.
ie::Rect boxOnCanvas(const ie::Layer& l) {
    // Turns the four corners by rotation degrees about a point given as fractions of width and
    // height. For example, a 10 x 4 box at (0, 0) turned 90 degrees about its middle spans x 3..7
    // and y -3..7, giving {3, -3, 4, 10}.
    const double rad = l.rotation * std::numbers::pi / 180;
    const double cs = std::cos(rad), sn = std::sin(rad);
    const double cx = l.x + l.rotationCenterX * l.width, cy = l.y + l.rotationCenterY * l.height;
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (const auto& [bx, by] :
        { std::pair { 0.0, 0.0 }, { l.width, 0.0 }, { 0.0, l.height }, { l.width, l.height } }) {
        const double rx = bx - l.rotationCenterX * l.width, ry = by - l.rotationCenterY * l.height;
        const double px = cx + cs * rx + sn * ry, py = cy - sn * rx + cs * ry;
        x0 = std::min(x0, px), x1 = std::max(x1, px), y0 = std::min(y0, py), y1 = std::max(y1, py);
    }
    // floor and ceil widen outward, so a corner at 2.3 starts the rect at 2.
    const int left = int(std::floor(x0)), top = int(std::floor(y0));
    return { left, top, int(std::ceil(x1)) - left, int(std::ceil(y1)) - top };
}

ie::Rect united(const ie::Rect& a, const ie::Rect& b) {
    // An empty side yields the other, which lets a union start from an empty rect.
    if (a.isEmpty()) return b;
    if (b.isEmpty()) return a;
    const int l = std::min(a.x, b.x), t = std::min(a.y, b.y);
    return { l, t, std::max(a.right(), b.right()) - l, std::max(a.bottom(), b.bottom()) - t };
}

// Makes `area` (canvas pixels) the new canvas: the background is cut or grown (new parts
// opaque white) and every other layer keeps its place on the picture.
void setCanvas(ie::Document& doc, const ie::Rect& area) {
    ie::LayerStack& stack = doc.layers();
    ie::Layer& bgLayer = stack.background();
    // The && chain reaches the casts only for image layers. Any other background, or an image that
    // is offset or doesn't match the canvas, is converted first. This makes bitmap pixels equal
    // canvas pixels before the reference cast below, which would throw on a non-image layer.
    const bool plain = bgLayer.kind() == ie::LayerKind::Image && bgLayer.rotation == 0
        && bgLayer.flip == 0 && bgLayer.x == 0 && bgLayer.y == 0
        && dynamic_cast<ie::ImageLayer&>(bgLayer).bitmap.width() == stack.canvasWidth()
        && dynamic_cast<ie::ImageLayer&>(bgLayer).bitmap.height() == stack.canvasHeight();
    if (!plain) ie::convertToImageLayer(stack, 0);
    auto& bg = dynamic_cast<ie::ImageLayer&>(stack.background());
    ie::Bitmap grown(area.w, area.h, bg.bitmap.pixelFormat());
    grown.setPalette(bg.bitmap.palette());
    grown.fill({ 255, 255, 255, 255 });
    if (bg.bitmap.hasAlphaPlane()) grown.addAlphaPlane(255);
    const ie::Rect kept = area.intersected(bg.bitmap.rect());
    // Copies the overlap to its place in the area: for area {-10, -5, 120, 80} over a 100 x 60
    // bitmap, the whole bitmap lands at (10, 5).
    if (!kept.isEmpty()) ie::copyRect(bg.bitmap, kept, grown, kept.x - area.x, kept.y - area.y);
    bg.bitmap = std::move(grown);
    bg.width = area.w;
    bg.height = area.h;
    // Every layer but the background shifts by the area's origin, here by +10 and +5.
    for (int i = 1; i < stack.count(); ++i) {
        stack.layer(i).x -= area.x;
        stack.layer(i).y -= area.y;
    }
    doc.syncSelectionToCanvas();
}

ie::Rect canvasRect(const ie::LayerStack& stack) {
    return { 0, 0, stack.canvasWidth(), stack.canvasHeight() };
}

} // namespace

void mergeAllLayers(ie::Document& doc) {
    ie::LayerStack& stack = doc.layers();
    if (stack.isEmpty()) return;
    ie::UndoTransaction step(doc, Translate("Merge All Layers"));
    for (int i = 0; i < stack.count(); ++i)
        if (const auto* p = dynamic_cast<const ie::PolylineLayer*>(&stack.layer(i)); p && p->isPath)
            stack.layer(i).visible = false;
    // A mask of the background masks it over a transparent base rather than over nothing.
    if (stack.count() > 1 && stack.layer(1).isMask) {
        const int w = stack.canvasWidth(), h = stack.canvasHeight();
        stack.insert(0, std::make_unique<ie::ImageLayer>(transparentLayerPixels(stack, w, h)));
        stack.layer(1).locked = false;
    }
    ie::mergeAll(stack);
    stack.background().selected = false;
    stack.setCurrentIndex(0);
    step.commit();
}

bool mergeSelectedLayers(ie::Document& doc) {
    const std::vector<int> chosen = doc.selectedLayers();
    if (chosen.size() < 2) return false;
    ie::UndoTransaction step(doc, Translate("Merge Layers"));
    const int at = ie::mergeLayers(doc.layers(), chosen);
    doc.selectOnlyLayer(at);
    step.commit();
    return true;
}

bool cropToSelectedLayers(ie::Document& doc) {
    ie::Rect area;
    for (int i : doc.selectedLayers())
        area = united(area, boxOnCanvas(doc.layers().layer(i)));
    if (area.isEmpty()) return false;
    ie::UndoTransaction step(doc, Translate("Crop To Selected Layers"));
    setCanvas(doc, area);
    step.commit();
    return true;
}

bool revealAll(ie::Document& doc) {
    ie::LayerStack& stack = doc.layers();
    if (stack.isEmpty()) return false;
    ie::Rect area = canvasRect(stack);
    for (int i = 1; i < stack.count(); ++i)
        area = united(area, boxOnCanvas(stack.layer(i)));
    // Starting from the canvas means the area never shrinks, and an unchanged area returns before
    // any undo step is opened.
    if (area == canvasRect(stack)) return false;
    ie::UndoTransaction step(doc, Translate("Reveal All"));
    setCanvas(doc, area);
    step.commit();
    return true;
}

} // namespace vst::tools
