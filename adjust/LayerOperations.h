// Running one pixel operation or effect over a document's layers as one undo step.
#pragma once

#include "document/Selection.h"
#include "imaging/Bitmap.h"

#include <QString>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

namespace ie {
class Document;
class ImageEffect;
} // namespace ie

namespace vst::adjust {

/// A pixel operation on one layer's bitmap; the selection is given when it applies to it.
using LayerOperation = std::function<void(ie::Bitmap&, const ie::Selection*)>;

/// One operation over some layers, done on copies so the long part can run on a worker thread
/// while the window keeps drawing the untouched document: make it on the interface thread,
/// compute() anywhere, commit() on the interface thread.
class LayerJob {
public:
    /// Takes (copy-on-write) copies of the image layers among `layers` and of the selection.
    LayerJob(const ie::Document& doc, const std::vector<int>& layers, LayerOperation op);
    /// Runs the operation on the copies; an error is kept for commit().
    void compute();
    /// Rethrows the error of compute() with the document untouched, or puts the results into
    /// their layers in one undo step `caption` that marks the document modified.
    void commit(ie::Document& doc, const QString& caption);

private:
    struct Target {
        int index;
        ie::Bitmap bitmap;
        bool useSelection;
    };
    std::vector<Target> m_targets;
    std::optional<ie::Selection> m_selection;
    LayerOperation m_op;
    std::exception_ptr m_error;
};

/// Runs `op` on every image layer among `layers` (other layers are skipped) inside one undo
/// step `caption` that marks the document modified. The document's selection limits the
/// operation on layers that cover the canvas exactly. When the operation throws, the document
/// is rolled back and the error passes on.
void runOnLayers(ie::Document& doc, const std::vector<int>& layers, const QString& caption,
    const LayerOperation& op);

/// The same for an effect: a disabled one changes nothing and records no step.
void applyEffectToLayers(ie::Document& doc, const std::vector<int>& layers,
    const ie::ImageEffect& effect, const QString& caption);

/// The composite of `layers` alone (every other layer hidden), canvas-sized: the picture the
/// adjustment dialog shows when it works on several layers.
ie::Bitmap mergedLayers(const ie::Document& doc, const std::vector<int>& layers);

/// The image layers of the document, bottom first.
std::vector<int> imageLayers(const ie::Document& doc);

} // namespace vst::adjust
