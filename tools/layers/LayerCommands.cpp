/*
 * Implements the layer-stack menu commands. New layers come from helper builders and go through
 * addOnTop, which names the layer, adds it in one "Add Layer" step and makes it the only
 * selection. Index 0 is the background: remove, duplicate, move and arrange filter it out.
 * Commands run their early-return checks before opening an UndoTransaction, so a command that does
 * nothing records no step.
 */
#include "LayerCommands.h"

#include "app/Translation.h"
#include "document/Document.h"
#include "imaging/BitmapOps.h"
#include "layers/ImageLayer.h"
#include "layers/LayerMerge.h"
#include "layers/LineLayer.h"
#include "layers/ShapeLayer.h"
#include "layers/TextLayer.h"
#include "tools/layers/LayerMasks.h"
#include "tools/layers/NewLayerFormat.h"

#include <algorithm>
#include <cmath>

namespace vst::tools {

using app::Translate;

namespace {

// A transparent image layer of the background's size and pixel format at (0, 0).
std::unique_ptr<ie::ImageLayer> transparentCanvasLayer(const ie::LayerStack& stack) {
    // max(1, …) keeps a zero canvas from producing an empty bitmap.
    const int w = std::max(1, stack.canvasWidth()), h = std::max(1, stack.canvasHeight());
    return std::make_unique<ie::ImageLayer>(transparentLayerPixels(stack, w, h));
}

// The box a default vector layer takes: a third of the canvas, centred.
void centreOnCanvas(
    ie::Layer& layer, const ie::LayerStack& stack, double wFraction, double hFraction) {
    // Canvas 900 x 600 at 1/3 gives a 300 x 200 box at (300, 200).
    layer.width = std::max(1.0, stack.canvasWidth() * wFraction);
    layer.height = std::max(1.0, stack.canvasHeight() * hFraction);
    layer.x = (stack.canvasWidth() - layer.width) / 2;
    layer.y = (stack.canvasHeight() - layer.height) / 2;
}

std::unique_ptr<ie::Layer> defaultVectorLayer(NewLayerKind kind, const ie::LayerStack& stack) {
    switch (kind) {
    case NewLayerKind::Text: {
        auto text = std::make_unique<ie::TextLayer>();
        text->text = Translate("Text");
        // Font height is a twelfth of the canvas height and at least 12 (600 gives 50), stored
        // negated.
        text->font.height = -std::max(12, stack.canvasHeight() / 12);
        text->layout = ie::TextLayout::Center;
        text->alignment = ie::TextAlign::Center;
        centreOnCanvas(*text, stack, 0.5, 0.25);
        return text;
    }
    case NewLayerKind::Shape: {
        auto shape = std::make_unique<ie::ShapeLayer>();
        shape->fillColor = ie::colorRef(255, 255, 255);
        shape->borderColor = ie::colorRef(0, 0, 0);
        centreOnCanvas(*shape, stack, 1.0 / 3, 1.0 / 3);
        return shape;
    }
    case NewLayerKind::Line: {
        auto line = std::make_unique<ie::LineLayer>();
        // At least 2, otherwise canvas width / 200: 1000 gives 5.
        line->lineWidth = std::max(2, stack.canvasWidth() / 200);
        centreOnCanvas(*line, stack, 1.0 / 3, 1.0 / 3);
        return line;
    }
    }
    return {};
}

// The alpha byte of pixel (x, y), giving the bitmap an opaque alpha plane first when it has none.
std::uint8_t& alphaByte(ie::Bitmap& b, int x, int y) {
    // Rgba32 keeps alpha in byte 3 of each 4-byte pixel. Other formats use a separate plane, added
    // as opaque so existing pixels stay fully visible.
    if (b.pixelFormat() == ie::PixelFormat::Rgba32) return b.mutableScanline(y)[x * 4 + 3];
    if (!b.hasAlphaPlane()) b.addAlphaPlane(255);
    return b.mutableAlphaLine(y)[x];
}

int addOnTop(ie::Document& doc, std::unique_ptr<ie::Layer> layer) {
    ie::UndoTransaction step(doc, Translate("Add Layer"));
    // A stored name, so the list keeps calling it the same whatever its place.
    layer->name = layerKindName(*layer) + " " + QString::number(doc.layers().count());
    const int index = doc.layers().add(std::move(layer));
    SelectNewLayer(doc);
    step.commit();
    return index;
}

} // namespace

QString layerKindName(const ie::Layer& layer) {
    switch (layer.kind()) {
    case ie::LayerKind::Text:
        return Translate("Text Layer");
    case ie::LayerKind::Shape:
        return Translate("Shape Layer");
    case ie::LayerKind::Line:
        return Translate("Line Layer");
    default:
        return Translate("Layer");
    }
}

void SelectNewLayer(ie::Document& doc) {
    // The pixel selection is cleared too, not only the layer flags.
    doc.selection().clear();
    if (doc.layers().isEmpty()) return;
    doc.selectOnlyLayer(doc.layers().count() - 1);
}

int addEmptyLayer(ie::Document& doc) {
    // -1 with no layers, and no step is opened.
    if (doc.layers().isEmpty()) return -1;
    return addOnTop(doc, transparentCanvasLayer(doc.layers()));
}

int addVectorLayer(ie::Document& doc, NewLayerKind kind) {
    if (doc.layers().isEmpty()) return -1;
    return addOnTop(doc, defaultVectorLayer(kind, doc.layers()));
}

bool layerViaCopy(ie::Document& doc, bool cut) {
    ie::LayerStack& stack = doc.layers();
    auto* source = dynamic_cast<ie::ImageLayer*>(stack.current());
    if (!source || source->bitmap.isNull()) return false;
    // Selections are in canvas pixels; a layer shown at its own size and unrotated maps 1:1.
    const int ox = int(std::lround(source->x)), oy = int(std::lround(source->y));
    const ie::Rect layerOnCanvas { ox, oy, source->bitmap.width(), source->bitmap.height() };
    const ie::Selection& sel = doc.selection();
    // Without a selection, the whole layer is taken.
    const ie::Rect area = sel.isEmpty() ? layerOnCanvas : sel.bounds().intersected(layerOnCanvas);
    if (area.isEmpty()) return false;

    ie::UndoTransaction step(doc, Translate(cut ? "Layer Via Cut" : "Layer Via Copy"));
    // Canvas coordinates are turned into the layer's own by subtracting its rounded origin.
    ie::Bitmap piece = ie::crop(source->bitmap, { area.x - ox, area.y - oy, area.w, area.h });
    for (int y = 0; y < area.h; ++y)
        for (int x = 0; x < area.w; ++x) {
            const int strength = sel.isEmpty() ? 255 : sel.at(area.x + x, area.y + y);
            std::uint8_t& a = alphaByte(piece, x, y);
            // Alpha is scaled by the mask: alpha 200 at strength 128 becomes 100.
            a = std::uint8_t(a * strength / 255);
            // Copies, and pixels outside the mask, leave the source untouched, and no alpha plane
            // is added to it.
            if (!cut || strength == 0) continue;
            std::uint8_t& s = alphaByte(source->bitmap, area.x - ox + x, area.y - oy + y);
            // The source keeps the complement: 200 * 127 / 255 = 99, so piece and source together
            // come close to the original 200.
            s = std::uint8_t(s * (255 - strength) / 255);
        }
    auto layer = std::make_unique<ie::ImageLayer>(std::move(piece));
    layer->x = area.x;
    layer->y = area.y;
    stack.add(std::move(layer));
    SelectNewLayer(doc);
    step.commit();
    return true;
}

int removeSelectedLayers(ie::Document& doc) {
    std::vector<int> doomed = doc.selectedLayers();
    // The background carries the canvas: it is never removed, selected or not.
    std::erase(doomed, 0);
    if (doomed.empty()) return 0;
    ie::UndoTransaction step(doc, Translate("Remove Layer"));
    // Removes from the top down, so each removal leaves the lower indices still to be removed
    // valid, given the list runs bottom first.
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it)
        doc.layers().remove(*it);
    // Selects the layer just under the lowest removed one, clamped to the new top: removing 2 and
    // 3 selects 1.
    doc.selectOnlyLayer(std::min(doomed.front() - 1, doc.layers().count() - 1));
    step.commit();
    return int(doomed.size());
}

void convertBackgroundToLayer(ie::Document& doc) {
    ie::LayerStack& stack = doc.layers();
    if (stack.isEmpty()) return;
    ie::UndoTransaction step(doc, Translate("Convert Background to Layer"));
    auto base = transparentCanvasLayer(stack);
    // The new base stays locked with its box hidden, as a background.
    base->boxVisible = false;
    base->locked = true;
    stack.insert(0, std::move(base));
    ie::Layer& old = stack.layer(1);
    old.locked = false;
    old.boxVisible = true;
    doc.selectOnlyLayer(1);
    step.commit();
}

std::vector<ie::Guid> duplicateSelectedLayers(ie::Document& doc) {
    std::vector<int> sources = doc.selectedLayers();
    std::erase(sources, 0);
    if (sources.empty()) return {};
    ie::UndoTransaction step(doc, Translate("Duplicate Layer"));
    std::vector<ie::Guid> copies;
    for (int i : sources) {
        std::unique_ptr<ie::Layer> copy = doc.layers().layer(i).clone();
        // A fresh id keeps ids unique in the stack; the originals stay selected alongside the
        // copies.
        copy->id = ie::Guid::generate();
        copy->selected = true;
        copies.push_back(copy->id);
        doc.layers().add(std::move(copy));
    }
    step.commit();
    return copies;
}

int duplicateCurrentInto(const ie::Document& from, ie::Document& into) {
    const int current = from.layers().currentIndex();
    // No current layer, or an empty target, opens no step.
    if (current < 0 || into.layers().isEmpty()) return -1;
    ie::UndoTransaction step(into, Translate("Paste Layer"));
    std::unique_ptr<ie::Layer> copy = from.layers().layer(current).clone();
    copy->id = ie::Guid::generate();
    const int index = into.layers().add(std::move(copy));
    into.selectOnlyLayer(index);
    step.commit();
    return index;
}

bool moveLayers(ie::Document& doc, std::vector<int> indices, int to) {
    ie::LayerStack& stack = doc.layers();
    // Drops the background and out-of-range indices, then sorts and removes duplicates.
    std::erase_if(indices, [&](int i) { return i <= 0 || i >= stack.count(); });
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    if (indices.empty()) return false;
    // Clamped so the block fits: with 6 layers and 2 moving, `to` stays in [1, 4].
    to = std::clamp(to, 1, stack.count() - int(indices.size()));
    const bool contiguous = indices.back() - indices.front() + 1 == int(indices.size());
    // An unbroken block already starting at `to` would not move.
    if (contiguous && indices.front() == to) return false;

    ie::UndoTransaction step(doc, Translate("Move Layers"));
    std::vector<ie::Guid> ids;
    for (int i : indices)
        ids.push_back(stack.layer(i).id);
    // Located by id each time, since every move shifts indices. The k-th layer goes to to+k, so
    // the order is kept.
    for (std::size_t k = 0; k < ids.size(); ++k)
        stack.move(stack.indexOf(ids[k]), to + int(k));
    step.commit();
    return true;
}

bool arrangeSelected(ie::Document& doc, Arrange how) {
    std::vector<int> chosen = doc.selectedLayers();
    std::erase(chosen, 0);
    if (chosen.empty()) return false;
    const int lowest = chosen.front(), n = int(chosen.size());
    switch (how) {
    case Arrange::BringToFront:
        // Front means the block ends at the top index.
        return moveLayers(doc, chosen, doc.layers().count() - n);
    case Arrange::BringForward:
        return moveLayers(doc, chosen, lowest + 1);
    case Arrange::SendBackward:
        // Sending backward from layer 1 gives 0, which moveLayers clamps back to 1, so nothing
        // moves.
        return moveLayers(doc, chosen, lowest - 1);
    case Arrange::SendToBack:
        return moveLayers(doc, chosen, 1);
    }
    return false;
}

// Sets the flags only; no undo step is recorded.
void selectAllLayers(ie::Document& doc, bool select) {
    for (int i = 0; i < doc.layers().count(); ++i)
        doc.layers().layer(i).selected = select;
}

bool groupSelected(ie::Document& doc, bool group) {
    const std::vector<int> chosen = doc.selectedLayers();
    // Grouping needs two layers, ungrouping one; ungrouping sets the index to 0.
    if (chosen.size() < (group ? 2u : 1u)) return false;
    ie::UndoTransaction step(doc, Translate(group ? "Group Layers" : "Ungroup Layers"));
    const int index = group ? newGroupIndex(doc.layers()) : 0;
    for (int i : chosen)
        doc.layers().layer(i).groupIndex = index;
    step.commit();
    return true;
}

bool convertSelectedToImage(ie::Document& doc) {
    std::vector<int> vectors;
    for (int i : doc.selectedLayers())
        if (doc.layers().layer(i).isVector()) vectors.push_back(i);
    if (vectors.empty()) return false;
    ie::UndoTransaction step(doc, Translate("Convert to Image"));
    for (int i : vectors)
        ie::convertToImageLayer(doc.layers(), i, 2);
    step.commit();
    return true;
}

std::vector<int> indicesOf(const ie::LayerStack& stack, const std::vector<ie::Guid>& ids) {
    std::vector<int> out;
    for (const ie::Guid& id : ids)
        if (const int i = stack.indexOf(id); i >= 0) out.push_back(i);
    // Sorted so the result runs bottom first, whatever the order of `ids`.
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace vst::tools
