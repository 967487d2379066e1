/*
 * Implements the selection, clipboard, fill and paste commands over the document's canvas
 * selection and its current image layer. The link between the two is selectionOnLayer, which
 * resamples the canvas selection into the layer's bitmap pixels and flags a miss when no bitmap
 * pixel is selected. Crop, copy, erase, fill and blend refuse a miss, while copy, fill and blend
 * read an empty selection as the whole layer. Each command checks its preconditions before opening
 * an UndoTransaction, or a RegionTransaction for brush strokes, so a refusal leaves no undo step.
 * Pasted pixels become a new top layer through addPastedLayer.
 */
#include "tools/SelectionCommands.h"

#include "adjust/LayerPreparation.h"
#include "app/Translation.h"
#include "document/Document.h"
#include "imaging/BitmapOps.h"
#include "imaging/Error.h"
#include "imaging/Resample.h"
#include "layers/Compositor.h"
#include "layers/ImageLayer.h"
#include "layers/LayerMerge.h"
#include "proc/filter/Blur.h"
#include "proc/geometry/Crop.h"
#include "proc/paint/BrushStroke.h"
#include "proc/paint/GradientFill.h"
#include "proc/paint/Merge.h"
#include "proc/vision/ForegroundExtraction.h"
#include "tools/layers/LayerCommands.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

namespace vst::tools {

using app::Translate;

namespace {

ie::ImageLayer* currentImageLayer(ie::Document& doc) {
    // Null unless the current layer is an ImageLayer whose bitmap is not null.
    auto* layer = dynamic_cast<ie::ImageLayer*>(doc.layers().current());
    return layer && !layer->bitmap.isNull() ? layer : nullptr;
}

std::uint8_t percentToAlpha(int percent) {
    // 0 maps to 0, 100 to 255 and 50 to nearbyint(127.5) = 128 under round-to-nearest-even;
    // percents out of range are clamped.
    return std::uint8_t(std::clamp(int(std::nearbyint(percent * 255.0 / 100.0)), 0, 255));
}

// Multiplies the alpha of `piece`, which lies at (ox, oy) of the canvas, by the selection.
void maskAlpha(ie::Bitmap& piece, const ie::Selection& sel, int ox, int oy) {
    // A format without interleaved alpha gets a separate alpha plane, filled opaque, before
    // masking.
    if (piece.pixelFormat() != ie::PixelFormat::Rgba32 && !piece.hasAlphaPlane())
        piece.addAlphaPlane(255);
    const bool interleaved = piece.pixelFormat() == ie::PixelFormat::Rgba32;
    for (int y = 0; y < piece.height(); ++y) {
        // Rgba32 keeps alpha in the fourth byte of each pixel, hence the start offset 3 and step
        // 4; an alpha plane has one byte per pixel.
        std::uint8_t* a = interleaved ? piece.mutableScanline(y) + 3 : piece.mutableAlphaLine(y);
        const int step = interleaved ? 4 : 1;
        for (int x = 0; x < piece.width(); ++x, a += step)
            *a = std::uint8_t(*a * sel.at(ox + x, oy + y) / 255);
    }
}

} // namespace

// Maps each bitmap pixel's centre to canvas coordinates and takes the selection value there,
// nearest neighbour, into a Gray8 mask the size of the bitmap.
LayerSelection selectionOnLayer(const ie::Selection& selection, const ie::ImageLayer& layer) {
    LayerSelection out;
    // An empty canvas selection gives an empty result, which callers read as no restriction.
    if (selection.isEmpty()) return out;
    const int bw = layer.bitmap.width(), bh = layer.bitmap.height();
    // fx and fy are canvas units per bitmap pixel; max(1, ...) guards an empty bitmap.
    const double fx = layer.width / std::max(1, bw), fy = layer.height / std::max(1, bh);
    // The common case, a layer at its own size on whole pixels, maps rows straight across.
    const bool identity = layer.x == 0 && layer.y == 0 && bw == selection.width()
        && bh == selection.height() && fx == 1 && fy == 1;
    if (identity) {
        out.selection = selection;
        return out;
    }
    std::vector<int> columns(std::size_t(std::max(bw, 0)));
    // Bitmap column x samples canvas column floor(layer.x + (x + 0.5) * fx): with layer.x 10 and
    // fx 2, column 3 samples floor(10 + 7) = 17. The columns are computed once and reused on every
    // row.
    for (int x = 0; x < bw; ++x)
        columns[std::size_t(x)] = int(std::floor(layer.x + (x + 0.5) * fx));
    ie::Bitmap mask(bw, bh, ie::PixelFormat::Gray8);
    bool any = false;
    for (int y = 0; y < bh; ++y) {
        const int cy = int(std::floor(layer.y + (y + 0.5) * fy));
        std::uint8_t* row = mask.mutableScanline(y);
        for (int x = 0; x < bw; ++x) {
            row[x] = selection.at(columns[std::size_t(x)], cy);
            any = any || row[x] != 0;
        }
    }
    // On a miss the selection stays empty at bitmap size, so callers must test misses before
    // reading empty as the whole layer.
    out.misses = !any;
    out.selection = ie::Selection(bw, bh);
    if (any) out.selection.selectMask(mask);
    return out;
}

SelectAllEffect selectAllCommand(ie::Document& doc) {
    if (doc.layers().isEmpty()) return SelectAllEffect::None;
    const ie::Layer* current = doc.layers().current();
    // With no pixel selection and a vector current layer, Select All selects every layer instead,
    // outside any undo step.
    if (doc.selection().isEmpty() && current && current->isVector()) {
        for (int i = 0; i < doc.layers().count(); ++i)
            doc.layers().layer(i).selected = true;
        return SelectAllEffect::Layers;
    }
    ie::UndoTransaction step(doc, Translate("Select All"));
    doc.syncSelectionToCanvas();
    doc.selection().selectAll();
    step.commit();
    return SelectAllEffect::Pixels;
}

DeselectEffect deselectCommand(ie::Document& doc) {
    // A pixel selection is cleared as an undo step; only when there is none are the layers'
    // selected flags cleared, with no undo step.
    if (!doc.selection().isEmpty()) {
        ie::UndoTransaction step(doc, Translate("Deselect"));
        doc.selection().clear();
        step.commit();
        return DeselectEffect::Selection;
    }
    bool any = false;
    for (int i = 0; i < doc.layers().count(); ++i)
        any = std::exchange(doc.layers().layer(i).selected, false) || any;
    return any ? DeselectEffect::Layers : DeselectEffect::None;
}

bool invertSelectionCommand(ie::Document& doc) {
    if (doc.selection().isEmpty()) return false;
    ie::UndoTransaction step(doc, Translate("Invert Selection"));
    doc.selection().invert();
    step.commit();
    return true;
}

bool cropToSelectionCommand(ie::Document& doc) {
    ie::ImageLayer* layer = currentImageLayer(doc);
    if (!layer || doc.selection().isEmpty()) return false;
    const LayerSelection on = selectionOnLayer(doc.selection(), *layer);
    // Refused when the selection covers none of the layer's pixels.
    if (on.misses) return false;
    const ie::Rect r = on.selection.bounds();
    ie::UndoTransaction step(doc, Translate("Crop to Selection"));
    const double fx = layer->width / layer->bitmap.width();
    const double fy = layer->height / layer->bitmap.height();
    layer->bitmap = ie::proc::cropToSelection(layer->bitmap, on.selection);
    // r is in bitmap pixels, and dx, dy turn its corner into canvas units: on a layer drawn at 2x,
    // a crop starting at bitmap (5, 3) moves the layer by (10, 6).
    const double dx = r.x * fx, dy = r.y * fy;
    layer->width = r.w * fx;
    layer->height = r.h * fy;
    if (doc.layers().currentIndex() == 0) {
        // The background carries the canvas: the others move so they stay over the same pixels.
        for (int i = 1; i < doc.layers().count(); ++i) {
            // Each other layer shifts by the background's old position plus the crop offset, so
            // the background's new corner becomes the canvas origin.
            doc.layers().layer(i).x -= layer->x + dx;
            doc.layers().layer(i).y -= layer->y + dy;
        }
        layer->x = layer->y = 0;
        // The selection is kept before syncSelectionToCanvas. Its mask is then copied from (dx,
        // dy) into a canvas-sized mask, so the selected pixels stay over the same content.
        const ie::Selection kept = doc.selection();
        doc.syncSelectionToCanvas();
        ie::Bitmap mask(doc.selection().width(), doc.selection().height(), ie::PixelFormat::Gray8);
        ie::copyRect(kept.mask(), { int(dx), int(dy), mask.width(), mask.height() }, mask, 0, 0);
        doc.selection().selectMask(mask);
    } else {
        // Any other layer only moves by the crop offset, so its kept pixels stay in place on the
        // canvas.
        layer->x += dx;
        layer->y += dy;
    }
    step.commit();
    return true;
}

void detectObjectCommand(ie::Document& doc) {
    if (doc.layers().isEmpty()) return;
    // Works on the composite of every layer, with the search area taken from the current
    // selection's bounds; the extracted mask replaces the selection.
    const ie::Bitmap seen = ie::compositeAll(doc.layers());
    const ie::Rect area
        = ie::proc::objectSearchRect(doc.selection().bounds(), seen.width(), seen.height());
    const ie::Bitmap mask = ie::proc::extractForeground(seen, area, 5);
    // The mask is computed before the undo step opens, so the step holds only the selection
    // change.
    ie::UndoTransaction step(doc, Translate("Detect Object"));
    doc.syncSelectionToCanvas();
    doc.selection().clear();
    doc.selection().selectMask(mask);
    step.commit();
}

ClipboardPiece copySelectionPiece(const ie::Document& doc) {
    const int index = doc.layers().currentIndex();
    if (index < 0) return {};
    const ie::Layer* current = &doc.layers().layer(index);
    std::unique_ptr<ie::ImageLayer> drawn;
    const auto* layer = dynamic_cast<const ie::ImageLayer*>(current);
    // A non-image current layer is rendered into a temporary image layer owned by drawn for the
    // rest of the call.
    if (!layer) {
        drawn = ie::toImageLayer(*current);
        layer = drawn.get();
    }
    // A null conversion or an empty bitmap gives an empty piece.
    if (!layer || layer->bitmap.isNull()) return {};
    const LayerSelection on = selectionOnLayer(doc.selection(), *layer);
    if (on.misses) return {};
    // An empty selection copies the whole bitmap. Otherwise the selection's bounds are copied, and
    // maskAlpha makes the pixels outside the selection transparent.
    const ie::Rect r = on.selection.isEmpty() ? layer->bitmap.rect() : on.selection.bounds();
    ClipboardPiece piece;
    piece.pixels = ie::crop(layer->bitmap, r);
    if (!on.selection.isEmpty()) maskAlpha(piece.pixels, on.selection, r.x, r.y);
    const double fx = layer->width / layer->bitmap.width();
    const double fy = layer->height / layer->bitmap.height();
    // The piece's position is the crop's corner in canvas units, rounded to whole pixels.
    piece.x = int(std::lround(layer->x + r.x * fx));
    piece.y = int(std::lround(layer->y + r.y * fy));
    return piece;
}

bool eraseSelectedPixels(ie::Document& doc, const QString& caption) {
    ie::ImageLayer* layer = currentImageLayer(doc);
    if (!layer || doc.selection().isEmpty()) return false;
    const LayerSelection on = selectionOnLayer(doc.selection(), *layer);
    if (on.misses) return false;
    ie::UndoTransaction step(doc, caption);
    // Sets alpha to 0 under the selection, in the layer's bitmap pixels.
    ie::proc::fillAlpha(layer->bitmap, 0, &on.selection);
    step.commit();
    return true;
}

bool clearCommand(ie::Document& doc) {
    // Without a pixel selection, Clear removes the selected layers and reports whether any went.
    // Otherwise it erases the selected pixels of the current image layer, if any, and drops the
    // selection in one step.
    if (doc.selection().isEmpty()) return removeSelectedLayers(doc) > 0;
    ie::UndoTransaction step(doc, Translate("Clear"));
    if (ie::ImageLayer* layer = currentImageLayer(doc)) {
        const LayerSelection on = selectionOnLayer(doc.selection(), *layer);
        if (!on.misses) ie::proc::fillAlpha(layer->bitmap, 0, &on.selection);
    }
    doc.selection().clear();
    step.commit();
    return true;
}

namespace {

// Adds `pixels` on top at (x, y) as the only selected layer, its format corrected (step `caption`).
int addPastedLayer(
    ie::Document& doc, ie::Bitmap pixels, double x, double y, const QString& caption) {
    ie::UndoTransaction step(doc, caption);
    auto layer = std::make_unique<ie::ImageLayer>(std::move(pixels));
    layer->x = x;
    layer->y = y;
    // The name is the kind name followed by the count before adding, so a fourth layer gets number
    // 3.
    layer->name = layerKindName(*layer) + " " + QString::number(doc.layers().count());
    const int index = doc.layers().add(std::move(layer));
    SelectNewLayer(doc);
    // The new layer is selected before its pixel format is corrected to the stack's.
    adjust::correctPixelFormatOfLayer(doc.layers(), index);
    step.commit();
    return index;
}

} // namespace

int pasteAsLayer(ie::Document& doc, const ie::Bitmap& pixels, std::optional<QPoint> at) {
    // Returns -1 and changes nothing on an empty stack or null pixels; without a position the
    // piece is centred on the canvas, floored.
    if (doc.layers().isEmpty() || pixels.isNull()) return -1;
    const ie::LayerStack& stack = doc.layers();
    return addPastedLayer(doc, pixels,
        at ? at->x() : std::floor((stack.canvasWidth() - pixels.width()) / 2.0),
        at ? at->y() : std::floor((stack.canvasHeight() - pixels.height()) / 2.0),
        Translate("Paste"));
}

int pasteIntoSelection(ie::Document& doc, const ie::Bitmap& pixels) {
    const ie::Rect box = doc.selection().bounds();
    if (doc.layers().isEmpty() || pixels.isNull() || box.isEmpty()) return -1;
    // Fits inside the selection bounds keeping the aspect ratio, enlarging or shrinking: a 200x100
    // piece in a 50x50 box scales by 0.25 to 50x25 and sits 12 pixels down. Clamping keeps each
    // side between 1 and the box.
    const double scale = std::min(double(box.w) / pixels.width(), double(box.h) / pixels.height());
    const int w = std::clamp(int(std::lround(pixels.width() * scale)), 1, box.w);
    const int h = std::clamp(int(std::lround(pixels.height() * scale)), 1, box.h);
    ie::Bitmap fitted = ie::resample(pixels, w, h, ie::ResampleFilter::Lanczos3);
    const int x = box.x + (box.w - w) / 2, y = box.y + (box.h - h) / 2;
    // Masked by the canvas selection at its canvas position before it becomes a layer.
    maskAlpha(fitted, doc.selection(), x, y);
    return addPastedLayer(doc, std::move(fitted), x, y, Translate("Paste Into Selection"));
}

bool fillCommand(ie::Document& doc, const FillRequest& request) {
    ie::ImageLayer* layer = currentImageLayer(doc);
    if (!layer) return false;
    const LayerSelection on = selectionOnLayer(doc.selection(), *layer);
    if (on.misses) return false;
    // An empty on-layer selection means no canvas selection, and then the fill covers the whole
    // layer.
    const ie::Selection* sel = on.selection.isEmpty() ? nullptr : &on.selection;
    ie::UndoTransaction step(doc, Translate("Fill"));
    switch (request.kind) {
    case FillRequest::Kind::Color:
        ie::proc::fillColor(layer->bitmap, request.color, sel);
        break;
    case FillRequest::Kind::Gradient:
        ie::proc::fillGradient(layer->bitmap, request.color, request.color2, request.gradient, sel);
        break;
    case FillRequest::Kind::Alpha:
        // Opacities arrive as percents and are converted to alpha bytes.
        ie::proc::fillAlpha(layer->bitmap, percentToAlpha(request.startOpacity), sel,
            request.alphaGradient, percentToAlpha(request.endOpacity));
        break;
    }
    step.commit();
    return true;
}

bool blurOutsideSelectionCommand(ie::Document& doc, int radius) {
    ie::ImageLayer* layer = currentImageLayer(doc);
    if (!layer || doc.selection().isEmpty()) return false;
    LayerSelection on = selectionOnLayer(doc.selection(), *layer);
    ie::UndoTransaction step(doc, Translate("Blur Outside Selection"));
    // On a miss the whole layer lies outside the selection and is blurred entirely. Otherwise the
    // selection is inverted in bitmap space and only the unselected part is blurred, which is
    // nothing when the inversion is empty.
    if (on.misses) {
        ie::proc::gaussianBlur(layer->bitmap, radius);
    } else {
        on.selection.invert();
        if (!on.selection.isEmpty()) ie::proc::gaussianBlur(layer->bitmap, radius, &on.selection);
    }
    step.commit();
    return true;
}

bool blendCommand(ie::Document& doc, const ie::Bitmap& other, int percent) {
    ie::ImageLayer* layer = currentImageLayer(doc);
    if (!layer || other.isNull()) return false;
    const LayerSelection on = selectionOnLayer(doc.selection(), *layer);
    if (on.misses) return false;
    ie::UndoTransaction step(doc, Translate("Blend"));
    // The percentage is clamped to 0..100 before merging.
    ie::proc::mergeBitmap(layer->bitmap, other, std::clamp(percent, 0, 100),
        on.selection.isEmpty() ? nullptr : &on.selection);
    step.commit();
    return true;
}

std::vector<std::vector<QPointF>> selectionOutlines(const ie::Selection& selection) {
    std::vector<std::vector<QPointF>> out;
    if (selection.isEmpty()) return out;
    // Thresholds the mask at 128 within its bounds and traces every contour, outer ones and holes
    // alike (RETR_LIST), with straight runs reduced to their end points (CHAIN_APPROX_SIMPLE).
    const ie::Rect b = selection.bounds();
    // One pixel of margin so that outlines touching the bounds are traced whole.
    cv::Mat binary(b.h + 2, b.w + 2, CV_8UC1, cv::Scalar(0));
    for (int y = 0; y < b.h; ++y) {
        const std::uint8_t* src = selection.mask().scanline(b.y + y) + b.x;
        std::uint8_t* dst = binary.ptr<std::uint8_t>(y + 1) + 1;
        for (int x = 0; x < b.w; ++x)
            dst[x] = src[x] >= 128 ? 255 : 0;
    }
    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(binary, contours, cv::RETR_LIST, cv::CHAIN_APPROX_SIMPLE);
    for (const std::vector<cv::Point>& c : contours) {
        std::vector<QPointF> polygon;
        polygon.reserve(c.size());
        for (const cv::Point& p : c)
            polygon.emplace_back(b.x + p.x - 1 + 0.5, b.y + p.y - 1 + 0.5);
        out.push_back(std::move(polygon));
    }
    return out;
}

bool drawAcrossSelectionCommand(ie::Document& doc, const ie::proc::BrushSettings& brush) {
    ie::ImageLayer* layer = currentImageLayer(doc);
    if (!layer || doc.layers().isEmpty()) return false;
    // With no selection a full-canvas selection is used instead, so the brush runs around the
    // canvas edge.
    ie::Selection whole(doc.layers().canvasWidth(), doc.layers().canvasHeight());
    whole.selectAll();
    const ie::Selection& sel = doc.selection().isEmpty() ? whole : doc.selection();
    const std::vector<std::vector<QPointF>> outlines = selectionOutlines(sel);
    if (outlines.empty()) return false;
    // Here fx and fy are bitmap pixels per canvas unit, the inverse of the factors used elsewhere.
    const double fx = layer->bitmap.width() / layer->width;
    const double fy = layer->bitmap.height() / layer->height;
    // The transaction records the regions the stroke reports through its callback; its commit
    // result is returned.
    ie::RegionTransaction step(doc, Translate("Draw Across Selection"));
    for (const std::vector<QPointF>& outline : outlines) {
        // Each outline is its own stroke: no line joins one polygon to the next.
        ie::proc::BrushStroke stroke(
            layer->bitmap, brush, [&](const ie::Rect& r) { step.touch(layer->id, r); });
        const auto toLayer
            = [&](QPointF p) { return QPointF((p.x() - layer->x) * fx, (p.y() - layer->y) * fy); };
        const QPointF first = toLayer(outline.front());
        stroke.moveTo(first.x(), first.y());
        for (std::size_t i = 1; i < outline.size(); ++i) {
            const QPointF p = toLayer(outline[i]);
            stroke.lineTo(p.x(), p.y());
        }
        // The final line back to the first point closes the outline.
        stroke.lineTo(first.x(), first.y());
    }
    return step.commit();
}

} // namespace vst::tools
