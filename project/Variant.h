// One variant of a project at run time: its document, its names and its parameters. Load, save,
// the variant views and the CLI all hold this one model.
#pragma once

#include "document/Document.h"

#include <QString>
#include <memory>

namespace vst::project {

/// The model behind one variant view, as the project file keeps it. The document holds the
/// layers, the resolution (the DPI parameter) and the stream's description (the parameter text).
struct Variant {
    /// A blank document.
    Variant();
    explicit Variant(std::unique_ptr<ie::Document> document);
    /// A whole copy (pixels shared, undo lists cleared).
    Variant(const Variant& other);
    Variant& operator=(const Variant& other);
    Variant(Variant&&) noexcept = default;
    Variant& operator=(Variant&&) noexcept = default;
    ~Variant();

    std::unique_ptr<ie::Document> document; ///< never null
    QString VersionName; ///< unique within the project; empty until named ("Original")
    QString TheFileName; ///< the project file the variant belongs to
    /// The name Save proposes while TheFileName is empty (a duplicate proposes its source's).
    QString proposedFileName;
    /// Layer resize aspect-ratio mode: 0 disabled, 1 with the Alt key, 2 always, 3 always on
    /// corner grips, 4 layer default on corner grips.
    int LayersResizeAspectRatio = 2;
    bool SnapToPos = false; ///< layers snap to the grid
    int LayersSnapDist = 10; ///< grid cell size, pixels

    ie::LayerStack& layers() { return document->layers(); }
    const ie::LayerStack& layers() const { return document->layers(); }
    /// TheFileName, or proposedFileName while the variant has no file of its own.
    QString fileNameOrProposed() const {
        return TheFileName.isEmpty() ? proposedFileName : TheFileName;
    }
};

/// The name the main variant gets when its file names none.
inline const char* const kDefaultVariantName = "Original";

} // namespace vst::project
