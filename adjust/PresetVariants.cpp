/*
 * Applies a preset's image effect to every image layer of a document, or builds a new variant
 * document from a copy. For a variant of several layers, the method decides whether the layers are
 * merged first, rasterized first or left as they are before the effect runs on each image layer.
 * The copy then loses its undo steps, gets layer 0 as current and is marked modified.
 */
#include "adjust/PresetVariants.h"

#include "adjust/LayerOperations.h"
#include "adjust/LayerPreparation.h"
#include "app/Translation.h"
#include "document/Document.h"
#include "effects/ImageEffect.h"
#include "layers/ImageLayer.h"
#include "layers/LayerMerge.h"

namespace vst::adjust {

namespace {

// A mask on layer 1 masks the background; a transparent layer below keeps the merge from
// treating the masked background as the canvas.
void insertTransparentBase(ie::LayerStack& layers) {
    // Called only when the background is not a vector layer, so it is taken as an image layer.
    const auto& background = static_cast<const ie::ImageLayer&>(layers.background());
    const ie::Bitmap& b = background.bitmap;
    ie::Bitmap clear(b.width(), b.height(), b.pixelFormat());
    // An RGBA bitmap is filled with transparent black; other formats get an alpha plane with value
    // 0.
    if (clear.pixelFormat() == ie::PixelFormat::Rgba32)
        clear.fill({ 0, 0, 0, 0 });
    else
        clear.addAlphaPlane(0);
    auto base = std::make_unique<ie::ImageLayer>(std::move(clear));
    base->width = background.width;
    base->height = background.height;
    layers.insert(0, std::move(base));
    layers.layer(1).locked = false;
}

void mergeForPreset(ie::Document& doc) {
    ie::LayerStack& layers = doc.layers();
    // Only when layer 1 is a mask and the background is not a vector layer; otherwise the layers
    // merge directly.
    if (layers.count() > 1 && layers.layer(1).isMask && !layers.background().isVector())
        insertTransparentBase(layers);
    ie::mergeAll(layers);
}

} // namespace

LayerOperation presetOperation(const ie::ImageEffect& effect) {
    // The selection is ignored: the effect always covers the whole layer.
    return [effect](ie::Bitmap& b, const ie::Selection*) { effect.Apply(b, nullptr); };
}

QString applyPresetCaption(const QString& name) {
    return app::Translate("Apply Preset") + ": " + name;
}

void applyPreset(ie::Document& doc, const ie::ImageEffect& effect, const QString& caption) {
    // A disabled effect leaves the layers and the undo history untouched.
    if (effect.enabled()) runOnLayers(doc, imageLayers(doc), caption, presetOperation(effect));
}

std::unique_ptr<ie::Document> presetVariant(
    const ie::Document& source, const ie::ImageEffect& effect, MultiLayerMethod method) {
    auto doc = std::make_unique<ie::Document>();
    doc->assign(source);
    if (doc->layers().count() > 1) {
        if (method == MultiLayerMethod::MergeAll) mergeForPreset(*doc);
        if (method == MultiLayerMethod::EachLayerRasterized) rasterizeLayers(*doc, false);
    }
    // The empty caption is used because the undo steps are cleared right after.
    if (effect.enabled()) runOnLayers(*doc, imageLayers(*doc), {}, presetOperation(effect));
    doc->clearUndo();
    if (!doc->layers().isEmpty()) doc->layers().setCurrentIndex(0);
    doc->setModified(true);
    return doc;
}

QString presetVariantName(const QString& presetName, const QStringList& taken) {
    QString name = presetName;
    // Example: with "Warm" and "Warm 2" taken, "Warm" gives "Warm 3".
    for (int n = 2; taken.contains(name, Qt::CaseSensitive); ++n)
        name = presetName + ' ' + QString::number(n);
    return name;
}

} // namespace vst::adjust
