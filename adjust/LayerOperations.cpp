/*
 * Runs a pixel operation on copies of a document's image layers and puts the results back as one
 * undo step. LayerJob splits this into three calls in a fixed order. The constructor copies the
 * bitmaps and, when some layer lines up with it, the selection. compute runs the operation and
 * keeps any exception. commit rethrows that exception or writes the results back by layer index.
 * runOnLayers runs the three calls in a row; mergedLayers and imageLayers give the composite and
 * the layer list that callers pass in.
 */
#include "adjust/LayerOperations.h"

#include "document/Document.h"
#include "effects/ImageEffect.h"
#include "layers/ImageLayer.h"
#include "project/MergedImage.h"

#include <algorithm>

namespace vst::adjust {

namespace {

// The selection is in canvas pixels; it lines up with a layer's bitmap only when the layer
// covers the canvas one to one.
bool selectionFits(const ie::Selection& s, const ie::ImageLayer& layer) {
    // Any offset, rotation or flip means canvas pixels and bitmap pixels differ. An empty
    // selection never fits, so those layers are processed as a whole.
    if (s.isEmpty() || layer.x != 0 || layer.y != 0 || layer.rotation != 0 || layer.flip != 0)
        return false;
    const ie::Bitmap& b = layer.bitmap;
    // Example: an 800 x 600 layer at (0, 0) with an 800 x 600 box fits an 800 x 600 selection; the
    // same layer at x = 1 does not and gets no selection.
    return b.width() == s.width() && b.height() == s.height() && layer.width == b.width()
        && layer.height == b.height();
}

} // namespace

LayerJob::LayerJob(const ie::Document& doc, const std::vector<int>& layers, LayerOperation op)
    : m_op(std::move(op)) {
    for (int i : layers) {
        const ie::Layer& layer = doc.layers().layer(i);
        // Non-vector layers are treated as ImageLayer by the static_cast below; vector layers are
        // simply left out of the job.
        if (layer.isVector()) continue;
        const auto& image = static_cast<const ie::ImageLayer&>(layer);
        const bool fits = selectionFits(doc.selection(), image);
        // One copy of the selection is taken, shared by every fitting target.
        if (fits && !m_selection) m_selection = doc.selection();
        m_targets.push_back({ i, image.bitmap, fits });
    }
}

void LayerJob::compute() {
    try {
        for (Target& t : m_targets)
            m_op(t.bitmap, t.useSelection ? &*m_selection : nullptr);
    } catch (...) {
        // The exception is kept instead of thrown, so compute can run on a worker thread with
        // nothing escaping it. The first failure stops the remaining targets.
        m_error = std::current_exception();
    }
}

void LayerJob::commit(ie::Document& doc, const QString& caption) {
    // Rethrowing before the step opens leaves the document and its undo history untouched.
    if (m_error) std::rethrow_exception(m_error);
    ie::UndoTransaction step(doc, caption);
    for (Target& t : m_targets) {
        // Targets are found again by stored index, so the layer order must not change between the
        // constructor and commit.
        auto& image = static_cast<ie::ImageLayer&>(doc.layers().layer(t.index));
        // A size-changing effect (resize, crop, rotate, shadow) shows the whole new bitmap.
        if (image.bitmap.width() != t.bitmap.width()
            || image.bitmap.height() != t.bitmap.height()) {
            image.width = t.bitmap.width();
            image.height = t.bitmap.height();
        }
        image.bitmap = std::move(t.bitmap);
    }
    step.commit();
}

void runOnLayers(ie::Document& doc, const std::vector<int>& layers, const QString& caption,
    const LayerOperation& op) {
    LayerJob job(doc, layers, op);
    job.compute();
    job.commit(doc, caption);
}

void applyEffectToLayers(ie::Document& doc, const std::vector<int>& layers,
    const ie::ImageEffect& effect, const QString& caption) {
    // A disabled effect returns before any step is opened, so nothing is recorded.
    if (!effect.enabled()) return;
    runOnLayers(
        doc, layers, caption, [&](ie::Bitmap& b, const ie::Selection* s) { effect.Apply(b, s); });
}

ie::Bitmap mergedLayers(const ie::Document& doc, const std::vector<int>& layers) {
    // A copy of the stack, so changing visibility leaves the document alone. Listed layers are
    // shown even if hidden in the document, and all others are hidden.
    ie::LayerStack only = doc.layers();
    for (int i = 0; i < only.count(); ++i)
        only.layer(i).visible = std::find(layers.begin(), layers.end(), i) != layers.end();
    return project::mergedImage(only);
}

std::vector<int> imageLayers(const ie::Document& doc) {
    std::vector<int> out;
    for (int i = 0; i < doc.layers().count(); ++i)
        if (!doc.layers().layer(i).isVector()) out.push_back(i);
    return out;
}

} // namespace vst::adjust
