/*
 * Applies the Image menu's whole-variant commands to a document whose layer 0 must be an image
 * layer (backgroundImage throws otherwise). Each command reads the background's old size, opens
 * one UndoTransaction, changes the background, and then carries layers 1 and up along by scaling,
 * shifting, mirroring or turning their boxes. Image layers with a display size or rotation of
 * their own get that baked into their pixels with bakeImageLayerGeometry, so their bitmaps can be
 * transformed directly. The resize and turn commands end by deselecting all layers and syncing the
 * selection to the new canvas.
 */
#include "adjust/ImageGeometry.h"

#include "document/Document.h"
#include "imaging/Convert.h"
#include "imaging/Error.h"
#include "layers/ImageLayer.h"
#include "layers/LineLayer.h"
#include "layers/ShapeLayer.h"
#include "layers/TextLayer.h"
#include "proc/geometry/Resize.h"
#include "proc/geometry/Rotate.h"

#include <algorithm>
#include <cmath>

namespace vst::adjust {

namespace {

ie::ImageLayer& backgroundImage(ie::Document& doc) {
    auto* image = dynamic_cast<ie::ImageLayer*>(&doc.layers().background());
    if (!image) throw ie::Error("The background is not an image layer.");
    return *image;
}

// A box whose centre moves to (cx, cy), keeping its size.
void centreAt(ie::Layer& layer, double cx, double cy) {
    layer.x = cx - layer.width / 2;
    layer.y = cy - layer.height / 2;
}

// Antialiasing is only used with a smoothing interpolation; quarter turns use Nearest, which moves
// pixels without resampling them.
ie::Bitmap turned(const ie::Bitmap& b, double degrees, ie::proc::Interpolation how) {
    ie::proc::RotateOptions o;
    o.interpolation = how;
    o.antialias = how != ie::proc::Interpolation::Nearest;
    o.background = std::nullopt;
    return ie::proc::rotate(b, degrees, o);
}

} // namespace

int scaledWidth(int width, double factor) {
    const int v = int(std::nearbyint(width * factor));
    // Example: width 1 at factor 0.3 rounds to 0 and is kept at 1; a width of 0 stays 0. nearbyint
    // uses the current rounding mode, by default halves to even, so 2.5 gives 2.
    return v == 0 && width > 0 ? 1 : v;
}

void bakeImageLayerGeometry(ie::ImageLayer& layer) {
    // The centre is taken before the box changes so it can be restored. Example: a 200.4 x 99.6
    // box at (10, 20) over a 100 x 50 bitmap has centre (110.2, 69.8). It is resampled to 200 x
    // 100 and placed at (10.2, 19.8).
    const double cx = layer.x + layer.width / 2, cy = layer.y + layer.height / 2;
    // Sizes round to at least one pixel so the resampler never gets an empty target.
    const int w = std::max(1, int(std::nearbyint(layer.width)));
    const int h = std::max(1, int(std::nearbyint(layer.height)));
    if (w != layer.bitmap.width() || h != layer.bitmap.height())
        layer.bitmap = ie::proc::resize(layer.bitmap, w, h, ie::ResampleFilter::Bicubic);
    if (layer.rotation != 0) {
        layer.bitmap = turned(layer.bitmap, layer.rotation, ie::proc::Interpolation::Bicubic);
        layer.rotation = 0;
    }
    // After a turn the bitmap is the turned picture's size, so the box takes the bitmap's size and
    // not the size it had before.
    layer.width = layer.bitmap.width();
    layer.height = layer.bitmap.height();
    centreAt(layer, cx, cy);
}

// Only sx scales fonts, border and line widths, while the box uses both factors. Position scales
// about the canvas origin: with sx 0.5 and sy 2, a 100 x 40 box at (20, 10) becomes 50 x 80 at
// (10, 20).
void scaleLayer(ie::Layer& layer, double sx, double sy) {
    if (auto* text = dynamic_cast<ie::TextLayer*>(&layer)) {
        text->font.height = int(std::nearbyint(text->font.height * sx));
        text->textBorderWidth = scaledWidth(text->textBorderWidth, sx);
    } else if (auto* line = dynamic_cast<ie::LineLayer*>(&layer)) {
        // Line points are fractions of the box: scaling the box moves them.
        line->endShapeSize = int(std::nearbyint(line->endShapeSize * sx));
        line->lineWidth = scaledWidth(line->lineWidth, sx);
    } else if (layer.kind() == ie::LayerKind::Shape) {
        layer.borderWidth = scaledWidth(layer.borderWidth, sx);
        // The aspect lock is cleared because sx and sy can differ, which would break the locked
        // ratio.
        layer.aspectRatioLocked = false;
    } else if (layer.kind() == ie::LayerKind::Polyline) {
        layer.borderWidth = scaledWidth(layer.borderWidth, sx);
    }
    layer.width *= sx;
    layer.height *= sy;
    layer.x *= sx;
    layer.y *= sy;
}

void resizeImage(ie::Document& doc, int width, int height, ie::ResampleFilter filter, int dpi,
    const QString& caption) {
    // Computed before anything changes, so a refused size leaves the variant as it was.
    resizeImage(
        doc, ie::proc::resize(backgroundImage(doc).bitmap, width, height, filter), dpi, caption);
}

void resizeImage(ie::Document& doc, ie::Bitmap resized, int dpi, const QString& caption) {
    ie::ImageLayer& background = backgroundImage(doc);
    const int width = resized.width(), height = resized.height();
    // Ratios come from the old bitmap before it is replaced; 800 to 400 pixels wide gives sx =
    // 0.5.
    const double sx = double(width) / background.bitmap.width();
    const double sy = double(height) / background.bitmap.height();
    ie::UndoTransaction step(doc, caption);
    ie::LayerStack& layers = doc.layers();
    background.bitmap = std::move(resized);
    background.width = width;
    background.height = height;
    // A dpi of 0 or less keeps both the document's and the bitmap's resolution.
    if (dpi > 0) {
        doc.dpiX = doc.dpiY = dpi;
        background.bitmap.setDpi(dpi, dpi);
    }
    // Layer 0 is the background, already replaced. Image layers are scaled as boxes first, then
    // baked so their pixels match the new box.
    for (int i = 1; i < layers.count(); ++i) {
        ie::Layer& layer = layers.layer(i);
        scaleLayer(layer, sx, sy);
        if (auto* image = dynamic_cast<ie::ImageLayer*>(&layer)) bakeImageLayerGeometry(*image);
    }
    // The background becomes current and nothing stays selected, since the old layer selection no
    // longer matches the resized layers.
    layers.setCurrentIndex(0);
    for (int i = 0; i < layers.count(); ++i)
        layers.layer(i).selected = false;
    doc.syncSelectionToCanvas();
    step.commit();
}

void resizeCanvas(ie::Document& doc, const ie::proc::Margins& cut, std::optional<ie::Rgba> fill,
    const QString& caption) {
    ie::ImageLayer& background = backgroundImage(doc);
    // The engine takes the margins negated, so a positive cut of 10 on the left is passed as -10.
    ie::Bitmap grown = ie::proc::resizeCanvas(
        background.bitmap, { -cut.left, -cut.top, -cut.right, -cut.bottom }, fill);
    ie::UndoTransaction step(doc, caption);
    ie::LayerStack& layers = doc.layers();
    background.bitmap = std::move(grown);
    background.width = background.bitmap.width();
    background.height = background.bitmap.height();
    // Only the left and top cuts move layers: a left cut of 10 moves a layer at x = 50 to x = 40.
    // Layers keep their size.
    for (int i = 1; i < layers.count(); ++i) {
        layers.layer(i).x -= cut.left;
        layers.layer(i).y -= cut.top;
    }
    doc.syncSelectionToCanvas();
    step.commit();
}

void flipImage(ie::Document& doc, ie::proc::FlipDirection direction, const QString& caption) {
    ie::ImageLayer& background = backgroundImage(doc);
    const bool horizontal = direction == ie::proc::FlipDirection::Horizontal;
    // Sizes come from the background before the loop, because the positions of every other layer
    // mirror within them.
    const double w = background.bitmap.width(), h = background.bitmap.height();
    ie::UndoTransaction step(doc, caption);
    ie::LayerStack& layers = doc.layers();
    for (int i = 0; i < layers.count(); ++i) {
        ie::Layer& layer = layers.layer(i);
        if (auto* image = dynamic_cast<ie::ImageLayer*>(&layer)) {
            // A rotated image layer other than the background is baked first, so flipping its
            // pixels mirrors what is displayed; the background itself is never baked here.
            if (i > 0 && image->rotation != 0) bakeImageLayerGeometry(*image);
            ie::proc::flip(image->bitmap, direction);
        } else {
            // A vector layer mirrors by its display flip.
            layer.flip ^= horizontal ? ie::kFlipHorizontal : ie::kFlipVertical;
        }
        if (i == 0) continue;
        // Example: with a background 800 wide, a layer 200 wide at x = 100 moves to x = 800 - 100
        // - 200 = 500.
        if (horizontal)
            layer.x = w - layer.x - layer.width;
        else
            layer.y = h - layer.y - layer.height;
    }
    doc.selection().clear();
    step.commit();
}

void rotateImage90(ie::Document& doc, bool clockwise, const QString& caption) {
    ie::ImageLayer& background = backgroundImage(doc);
    const double w = background.bitmap.width(), h = background.bitmap.height();
    // The engine's angle here is anticlockwise-positive, so a clockwise command passes -90.
    const double degrees = clockwise ? -90 : 90;
    ie::UndoTransaction step(doc, caption);
    ie::LayerStack& layers = doc.layers();
    background.bitmap = turned(background.bitmap, degrees, ie::proc::Interpolation::Nearest);
    background.width = background.bitmap.width();
    background.height = background.bitmap.height();
    for (int i = 1; i < layers.count(); ++i) {
        ie::Layer& layer = layers.layer(i);
        // The centre is read before the layer changes; the layer's box is later placed around
        // where this centre lands.
        const double cx = layer.x + layer.width / 2, cy = layer.y + layer.height / 2;
        if (auto* image = dynamic_cast<ie::ImageLayer*>(&layer)) {
            // Size and rotation are baked first, so the quarter turn starts from plain pixels and
            // the box takes the turned bitmap's swapped size.
            bakeImageLayerGeometry(*image);
            image->bitmap = turned(image->bitmap, degrees, ie::proc::Interpolation::Nearest);
            image->width = image->bitmap.width();
            image->height = image->bitmap.height();
        } else {
            // Adding 360 before fmod keeps the result in 0 to 360 for ordinary angles: 30 turned
            // clockwise gives fmod(30 - 90 + 360, 360) = 300.
            layer.rotation = std::fmod(layer.rotation + degrees + 360, 360);
        }
        // The centre goes where the quarter turn takes that canvas point.
        if (clockwise)
            centreAt(layer, h - cy, cx);
        else
            centreAt(layer, cy, w - cx);
    }
    for (int i = 0; i < layers.count(); ++i)
        layers.layer(i).selected = false;
    doc.syncSelectionToCanvas();
    step.commit();
}

void changeImageMode(ie::Document& doc, ie::PixelFormat format, const QString& caption) {
    ie::UndoTransaction step(doc, caption);
    ie::LayerStack& layers = doc.layers();
    for (int i = 0; i < layers.count(); ++i) {
        auto* image = dynamic_cast<ie::ImageLayer*>(&layers.layer(i));
        // A mask's grey levels are its meaning: a mode change must not recolour them.
        if (!image || image->isMask || image->bitmap.pixelFormat() == format) continue;
        image->bitmap = ie::convertTo(image->bitmap, format);
    }
    step.commit();
}

} // namespace vst::adjust
