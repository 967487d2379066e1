// Presets applied to a variant, and new variants made from a variant by presets.
#pragma once

#include "adjust/LayerOperations.h"

#include <QStringList>
#include <memory>

namespace vst::adjust {

/// How a variant of several layers takes a preset.
enum class MultiLayerMethod {
    MergeAll = 0, ///< the layers are merged into one, which takes the preset
    EachImageLayer = 1, ///< every image layer takes it; other layers stay as they are
    EachLayerRasterized = 2, ///< non-image layers become image layers, then all take it
};

/// The operation a preset makes on a layer: the whole layer, whatever is selected.
LayerOperation presetOperation(const ie::ImageEffect& effect);

/// The undo caption of applying preset `name`: "Apply Preset: <name>" (the words translated).
QString applyPresetCaption(const QString& name);

/// Applies `effect` to every image layer of `doc`, bottom up, in one undo step `caption`.
void applyPreset(ie::Document& doc, const ie::ImageEffect& effect, const QString& caption);

/// A copy of `source` (layers, selection, parameters; no undo steps) with `effect` applied by
/// `method` (a single layer simply takes it), layer 0 current, marked modified.
std::unique_ptr<ie::Document> presetVariant(
    const ie::Document& source, const ie::ImageEffect& effect, MultiLayerMethod method);

/// The first of `presetName`, "presetName 2", "presetName 3" ... that no name of `taken` equals
/// (letter case counts).
QString presetVariantName(const QString& presetName, const QStringList& taken);

} // namespace vst::adjust
