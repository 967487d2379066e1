/*
 * Builds the five kinds of mask layer, inserts them above their targets, and turns layers into
 * masks and back. Each change runs in one undo transaction that is committed at the end. A mask is
 * tied to the layer directly below by sharing its group index from newGroupIndex, and is hidden
 * and given the mask name. unsetMask checks that name to decide whether to clear it.
 */
#include "LayerMasks.h"

#include "app/Translation.h"
#include "document/Document.h"
#include "layers/ImageLayer.h"
#include "layers/ShapeLayer.h"
#include "layers/TextLayer.h"

#include <algorithm>

namespace vst::tools {

using app::Translate;

namespace {

QString stepCaption(MaskKind kind) {
    switch (kind) {
    case MaskKind::Empty:
        return Translate("Add empty mask");
    case MaskKind::Gradient:
        return Translate("Add gradient mask");
    case MaskKind::Shape:
    case MaskKind::Text:
        return Translate("Add shape mask");
    case MaskKind::Image:
        return Translate("Add image mask");
    }
    return {};
}

// The engine shows what is white in a mask: an empty mask is white all over, so the layer stays
// whole until the user paints black into it.
std::unique_ptr<ie::Layer> emptyMask(const ie::Layer& target) {
    // Rounds the box to whole pixels with at least one per side, so a layer 0.4 wide still gets a
    // 1-pixel-wide bitmap.
    const int w = std::max(1, int(std::lround(target.width)));
    const int h = std::max(1, int(std::lround(target.height)));
    ie::Bitmap grey(w, h, ie::PixelFormat::Gray8);
    grey.fill({ 255, 255, 255, 255 });
    return std::make_unique<ie::ImageLayer>(std::move(grey));
}

std::unique_ptr<ie::Layer> shapeMask(bool gradient) {
    auto shape = std::make_unique<ie::ShapeLayer>();
    shape->fillColor = ie::colorRef(0, 0, 0);
    shape->borderColor = ie::colorRef(255, 255, 255);
    shape->borderWidth = 0;
    if (gradient) {
        shape->shape = ie::ShapeKind::Rectangle;
        shape->fillColor2 = ie::colorRef(255, 255, 255);
        shape->fillGradient = ie::GradientKind::Vertical;
    } else {
        shape->shape = ie::ShapeKind::Heart;
        shape->fillGradient = ie::GradientKind::None;
    }
    return shape;
}

std::unique_ptr<ie::Layer> textMask() {
    auto text = std::make_unique<ie::TextLayer>();
    text->text = Translate("This is Mask");
    text->font.name = QStringLiteral("Arial Black");
    text->font.height = -144;
    text->font.color = ie::colorRef(0, 0, 0);
    text->layout = ie::TextLayout::Center;
    text->alignment = ie::TextAlign::Center;
    return text;
}

std::unique_ptr<ie::Layer> maskLayer(
    MaskKind kind, const ie::Layer& target, const ie::Bitmap& image) {
    switch (kind) {
    case MaskKind::Empty:
        return emptyMask(target);
    case MaskKind::Gradient:
        return shapeMask(true);
    case MaskKind::Shape:
        return shapeMask(false);
    case MaskKind::Text:
        return textMask();
    case MaskKind::Image:
        return std::make_unique<ie::ImageLayer>(image);
    }
    return {};
}

} // namespace

QString maskLayerName() {
    return Translate("Mask for underlying layer") + " ";
}

int newGroupIndex(const ie::LayerStack& stack) {
    int highest = 0;
    for (const auto& l : stack.layers())
        highest = std::max(highest, l->groupIndex);
    // Never below 1000: a highest group index of 5 gives 1000, and a highest of 1200 gives 1201.
    return std::max(1000, highest + 1);
}

void SetLayerAsMask(ie::LayerStack& stack, int i, bool alignSize) {
    ie::Layer& mask = stack.layer(i);
    mask.isMask = true;
    if (mask.kind() == ie::LayerKind::Shape || mask.kind() == ie::LayerKind::Text)
        mask.maskInverted = true;
    mask.visible = false;
    // Index 0 has no layer below, so it keeps its own box even with alignSize.
    if (alignSize && i > 0) {
        const ie::Layer& below = stack.layer(i - 1);
        mask.x = below.x;
        mask.y = below.y;
        mask.width = below.width;
        mask.height = below.height;
    }
    mask.name = maskLayerName();
}

std::vector<int> addMasks(ie::Document& doc, MaskKind kind, const ie::Bitmap& image) {
    ie::LayerStack& stack = doc.layers();
    std::vector<ie::Guid> targets;
    // Targets are kept by id because each insertion shifts the index of every layer above it.
    for (int i : doc.selectedLayers())
        if (!stack.layer(i).isMask) targets.push_back(stack.layer(i).id);
    // Returns before opening an undo step when there is no target or an Image mask has no picture.
    if (targets.empty() || (kind == MaskKind::Image && image.isNull())) return {};
    ie::UndoTransaction step(doc, stepCaption(kind));
    std::vector<ie::Guid> masks;
    for (auto it = targets.rbegin(); it != targets.rend(); ++it) {
        const int at = stack.indexOf(*it);
        std::unique_ptr<ie::Layer> mask = maskLayer(kind, stack.layer(at), image);
        masks.push_back(mask->id);
        stack.insert(at + 1, std::move(mask));
        SetLayerAsMask(stack, at + 1, true);
        // Taken after the insert so the previous pair's group is counted: the first pair may get
        // 1000 and the next 1001.
        const int group = newGroupIndex(stack);
        stack.layer(at).groupIndex = group;
        stack.layer(at + 1).groupIndex = group;
    }
    step.commit();
    std::vector<int> out;
    // Indices are read only after all inserts, since each later insert below a mask moves it up by
    // one.
    for (const ie::Guid& id : masks)
        out.push_back(stack.indexOf(id));
    std::sort(out.begin(), out.end());
    return out;
}

int setSelectedLayersAsMask(ie::Document& doc) {
    std::vector<int> chosen = doc.selectedLayers();
    // Index 0, the background, has no layer below and is never made a mask.
    std::erase(chosen, 0);
    if (chosen.empty()) return 0;
    ie::UndoTransaction step(doc, Translate("Set Layer As Mask"));
    for (int i : chosen)
        SetLayerAsMask(doc.layers(), i, false);
    step.commit();
    return int(chosen.size());
}

bool unsetMask(ie::Document& doc) {
    ie::LayerStack& stack = doc.layers();
    const int i = stack.currentIndex();
    // Requires i > 0 so that a layer below exists to regroup with.
    if (i <= 0 || !stack.layer(i).isMask) return false;
    ie::UndoTransaction step(doc, Translate("Unset Mask"));
    ie::Layer& layer = stack.layer(i);
    layer.isMask = false;
    layer.visible = true;
    // Only the exact mask name, trailing blank included, is cleared; a name the user changed
    // stays.
    if (layer.name == maskLayerName()) layer.name.clear();
    // The former mask stays grouped with the layer it masked.
    ie::Layer& below = stack.layer(i - 1);
    // A positive group on the layer below is reused; otherwise both layers get a fresh one.
    const int group = below.groupIndex > 0 ? below.groupIndex : newGroupIndex(stack);
    below.groupIndex = layer.groupIndex = group;
    doc.selectOnlyLayer(i);
    step.commit();
    return true;
}

} // namespace vst::tools
