/*
 * Applies geometric commands to layers, each inside one UndoTransaction. Flips, quarter turns,
 * border crops and corner rounding act on layersToTransform, which is the selection or else the
 * current layer, and so can include the background. Position, alignment and gap commands use
 * movableSelected, which drops index 0, so the background never moves. Image layers have their
 * pixels changed, baking any rotation first where needed. Other layers change only their flip,
 * rotation or position fields. Commands returning bool report false without committing when
 * nothing applies.
 */
#include "tools/geometry/LayerTransforms.h"

#include "adjust/ImageGeometry.h"
#include "document/Document.h"
#include "layers/ImageLayer.h"
#include "proc/geometry/Crop.h"
#include "proc/geometry/Rotate.h"
#include "proc/geometry/RoundCorners.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace vst::tools {

namespace {

std::vector<ie::Layer*> movableSelected(ie::Document& doc) {
    std::vector<ie::Layer*> out;
    // Index 0, the background, is left out.
    for (int i : doc.selectedLayers())
        if (i > 0) out.push_back(&doc.layers().layer(i));
    return out;
}

ie::Layer& background(ie::Document& doc) {
    return doc.layers().background();
}

} // namespace

std::vector<int> layersToTransform(const ie::Document& doc) {
    std::vector<int> out = doc.selectedLayers();
    // Empty when nothing is selected and there is no current layer (index below 0).
    if (out.empty() && doc.layers().currentIndex() >= 0) out.push_back(doc.layers().currentIndex());
    return out;
}

void flipLayers(ie::Document& doc, ie::proc::FlipDirection direction, const QString& caption) {
    const std::uint8_t bit = direction == ie::proc::FlipDirection::Horizontal ? ie::kFlipHorizontal
                                                                              : ie::kFlipVertical;
    ie::UndoTransaction step(doc, caption);
    for (int i : layersToTransform(doc)) {
        ie::Layer& layer = doc.layers().layer(i);
        if (auto* image = dynamic_cast<ie::ImageLayer*>(&layer)) {
            // A rotation is baked into the pixels first, and only when it is nonzero, so the
            // mirror applies to the bitmap as it now stands.
            if (image->rotation != 0) adjust::bakeImageLayerGeometry(*image);
            ie::proc::flip(image->bitmap, direction);
        } else {
            // Set this direction alone, or none when it already was this direction alone.
            layer.flip = layer.flip == bit ? 0 : bit;
        }
    }
    step.commit();
}

void rotateLayers90(ie::Document& doc, bool clockwise, const QString& caption) {
    ie::UndoTransaction step(doc, caption);
    for (int i : layersToTransform(doc)) {
        ie::Layer& layer = doc.layers().layer(i);
        // Layers above the background only gain a rotation; their pixels are untouched.
        if (i > 0) {
            layer.rotation += clockwise ? -90 : 90;
            continue;
        }
        auto* image = dynamic_cast<ie::ImageLayer*>(&layer);
        if (!image) continue;
        ie::proc::RotateOptions o;
        // Nearest sampling without antialiasing, so a quarter turn moves whole pixels with no
        // blending.
        o.interpolation = ie::proc::Interpolation::Nearest;
        o.antialias = false;
        image->bitmap = ie::proc::rotate(image->bitmap, clockwise ? -90 : 90, o);
        image->width = image->bitmap.width();
        image->height = image->bitmap.height();
        // The canvas size swaps width and height, so the selection must follow it.
        doc.syncSelectionToCanvas();
    }
    step.commit();
}

void cropLayersTransparentBorder(ie::Document& doc, const QString& caption) {
    ie::UndoTransaction step(doc, caption);
    for (int i : layersToTransform(doc)) {
        auto* image = dynamic_cast<ie::ImageLayer*>(&doc.layers().layer(i));
        if (!image) continue;
        // Every image layer is baked, even one whose bounds then turn out to need no crop.
        adjust::bakeImageLayerGeometry(*image);
        const ie::Rect r = ie::proc::opaqueBounds(image->bitmap);
        // Already tight, so nothing changes.
        if (r == image->bitmap.rect()) continue;
        image->bitmap = ie::proc::cropTo(image->bitmap, r);
        // The box moves by the cut-off margin so the visible pixels stay in place: r.x = 10 shifts
        // it 10 right.
        image->x += r.x;
        image->y += r.y;
        image->width = r.w;
        image->height = r.h;
        // Only the background defines the canvas.
        if (i == 0) doc.syncSelectionToCanvas();
    }
    step.commit();
}

void roundLayerCorners(ie::Document& doc, int v, const QString& caption) {
    ie::UndoTransaction step(doc, caption);
    for (int i : layersToTransform(doc)) {
        auto* image = dynamic_cast<ie::ImageLayer*>(&doc.layers().layer(i));
        if (!image) continue;
        const ie::Bitmap& b = image->bitmap;
        // Radii scale with each side. With v = 50 and a 400-pixel width, 50*400/200 = 100 pixels.
        ie::proc::roundCorners(image->bitmap, int(std::nearbyint(v * b.width() / 200.0)),
            int(std::nearbyint(v * b.height() / 200.0)));
    }
    step.commit();
}

std::pair<QString, QString> positionFields(const ie::Document& doc) {
    std::optional<std::pair<double, double>> first;
    for (int i : doc.selectedLayers()) {
        // The background is ignored; its position is not offered.
        if (i == 0) continue;
        const ie::Layer& l = doc.layers().layer(i);
        if (!first)
            first = std::pair { l.x, l.y };
        else if (first->first != l.x || first->second != l.y)
            return {};
    }
    if (!first) return {};
    // Positions are rounded to whole pixels: 12.6 shows as "13".
    return { QString::number(std::nearbyint(first->first)),
        QString::number(std::nearbyint(first->second)) };
}

bool EditsHaveCorrectNumericValues(const QString& x, const QString& y) {
    // At most nine digits keeps any match within int range, since 999999999 < 2^31.
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]{1,9}$"));
    return whole.match(x.trimmed()).hasMatch() && whole.match(y.trimmed()).hasMatch();
}

bool changeLayerPosition(ie::Document& doc, int x, int y, const QString& caption) {
    // Checked before opening the step, so an empty selection records nothing.
    if (movableSelected(doc).empty()) return false;
    ie::UndoTransaction step(doc, caption);
    for (ie::Layer* l : movableSelected(doc)) {
        l->x = x;
        l->y = y;
    }
    step.commit();
    return true;
}

bool alignLayers(ie::Document& doc, LayerAlign align, bool toCanvas, const QString& caption) {
    const std::vector<ie::Layer*> layers = movableSelected(doc);
    if (layers.empty()) return false;
    // Sentinels that the first layer's bounds replace.
    double left = 1e12, top = 1e12, right = -1e12, bottom = -1e12;
    if (toCanvas) {
        const ie::Layer& bg = background(doc);
        // The canvas spans from 0 to the background's size.
        left = 0, top = 0, right = bg.width, bottom = bg.height;
    } else {
        for (const ie::Layer* l : layers) {
            left = std::min(left, l->x);
            top = std::min(top, l->y);
            right = std::max(right, l->x + l->width);
            bottom = std::max(bottom, l->y + l->height);
        }
    }
    ie::UndoTransaction step(doc, caption);
    bool moved = false;
    for (ie::Layer* l : layers) {
        const double x0 = l->x, y0 = l->y;
        switch (align) {
        case LayerAlign::LeftEdges:
            l->x = left;
            break;
        case LayerAlign::RightEdges:
            l->x = right - l->width;
            break;
        case LayerAlign::HorizontalCentres:
            // Centres are rounded. Left 0, right 101 and width 50 give 25.5, which rounds to 26.
            l->x = std::nearbyint((left + right - l->width) / 2);
            break;
        case LayerAlign::TopEdges:
            l->y = top;
            break;
        case LayerAlign::BottomEdges:
            l->y = bottom - l->height;
            break;
        case LayerAlign::VerticalCentres:
            l->y = std::nearbyint((top + bottom - l->height) / 2);
            break;
        }
        moved = moved || l->x != x0 || l->y != y0;
    }
    // No position changed, so the step is left uncommitted.
    if (!moved) return false;
    step.commit();
    return true;
}

bool canMakeEqualGaps(const ie::Document& doc) {
    const std::vector<int> selected = doc.selectedLayers();
    return std::count_if(selected.begin(), selected.end(), [](int i) { return i > 0; }) >= 2;
}

bool equalGaps(ie::Document& doc, bool vertical, bool toCanvas, const QString& caption) {
    std::vector<ie::Layer*> layers = movableSelected(doc);
    if (layers.size() < 2) return false;
    const auto pos = [vertical](ie::Layer* l) -> double& { return vertical ? l->y : l->x; };
    const auto size = [vertical](const ie::Layer* l) { return vertical ? l->height : l->width; };
    // The span runs from the outermost edges, and sum is the total of the sizes it must hold.
    double first = 1000000, last = -1000000, sum = 0;
    for (ie::Layer* l : layers) {
        first = std::min(first, pos(l));
        last = std::max(last, pos(l) + size(l));
        sum += size(l);
    }
    if (toCanvas) {
        first = 0;
        // The canvas span replaces the layers' own span.
        last = size(&background(doc));
    }
    // Stable, so layers at equal positions keep their selection order.
    std::stable_sort(
        layers.begin(), layers.end(), [&](ie::Layer* a, ie::Layer* b) { return pos(a) < pos(b); });
    // Example: canvas 1000 wide and widths 100, 200 and 100 give gap = (1000 - 400) / 2 = 300, so
    // the layers are placed at 0, 400 and 900. Overlapping layers can make the gap negative.
    const double gap = std::nearbyint((last - first - sum) / double(layers.size() - 1));
    ie::UndoTransaction step(doc, caption);
    // Without toCanvas, the first sorted layer already stands at `first` and stays there.
    if (toCanvas) pos(layers.front()) = 0;
    for (std::size_t i = 1; i < layers.size(); ++i)
        pos(layers[i]) = pos(layers[i - 1]) + size(layers[i - 1]) + gap;
    step.commit();
    return true;
}

} // namespace vst::tools
