// The model behind one variant view: layers, selection, undo, input/output parameters, Modified.
#pragma once

#include "document/Selection.h"
#include "document/UndoStack.h"
#include "io/FormatParams.h"
#include "io/Metadata.h"
#include "layers/LayerStack.h"

#include <QString>
#include <unordered_set>
#include <vector>

namespace ie {

/// One layered image with everything a view edits. Usable without any widget.
class Document {
public:
    Document() = default;
    /// A document whose background layer shows `background`.
    explicit Document(Bitmap background);

    LayerStack& layers() { return m_layers; }
    const LayerStack& layers() const { return m_layers; }
    Selection& selection() { return m_selection; }
    const Selection& selection() const { return m_selection; }
    /// Resizes the selection to the canvas (clearing it) when the canvas size changed.
    void syncSelectionToCanvas();

    /// Indexes of the layers whose `selected` flag is set, bottom first.
    std::vector<int> selectedLayers() const;
    /// Makes layer i the current layer and the only selected one.
    void selectOnlyLayer(int i);

    /// The description stored with the image (the variant's parameter text).
    QString description;
    /// Save parameters of the last format chosen, resolution and metadata kept from the file.
    io::FormatParams ioParams;
    io::Metadata metadata;
    double dpiX = 72, dpiY = 72;
    /// The file the document was loaded from or last saved to.
    QString fileName;

    bool isModified() const { return m_modified; }
    void setModified(bool modified) { m_modified = modified; }

    /// A whole copy: layers, selection, parameters; the undo lists are cleared.
    void assign(const Document& other);

    // Undo.
    UndoStack& undoStack() { return m_undo; }
    const UndoStack& undoStack() const { return m_undo; }
    /// Records a step that can restore the whole current state (layers and selection).
    void saveUndo(const QString& caption);
    /// Records a step that restores only `region` of image layer `layerIndex`'s bitmap: cheap for
    /// brush strokes and local edits. Throws when the layer is not an image layer.
    void saveUndoRegion(const QString& caption, int layerIndex, const Rect& region);
    bool canUndo() const { return m_undo.undoCount() > 0; }
    bool canRedo() const { return m_undo.redoCount() > 0; }
    void undo();
    void redo();
    /// Undoes until `count` undo steps remain (history list clicks).
    void undoTo(int count);
    /// Redoes until `count` redo steps remain.
    void redoTo(int count);
    void clearUndo() { m_undo.clear(); }

private:
    friend class RegionTransaction;
    UndoState captureLike(const UndoState& like) const;
    void restore(const UndoState& state);
    /// Image layer `layerId`'s bitmap; throws for other kinds and for a layer that has gone.
    const Bitmap& imageBitmap(const Guid& layerId) const;
    void restorePatches(const std::vector<RegionSnapshot::Patch>& patches);

    LayerStack m_layers;
    Selection m_selection;
    UndoStack m_undo;
    bool m_modified = false;
};

/// Opens an undo step on the first change of a command and commits it once with its caption;
/// left uncommitted (Esc, an exception) it rolls the document back.
class UndoTransaction {
public:
    UndoTransaction(Document& doc, QString caption);
    ~UndoTransaction();
    UndoTransaction(const UndoTransaction&) = delete;
    UndoTransaction& operator=(const UndoTransaction&) = delete;
    /// Records the step and marks the document modified.
    void commit();

private:
    Document& m_doc;
    UndoState m_before;
    bool m_done = false;
};

/// One undo step for an edit that grows as it goes (a brush stroke): call touch() before writing
/// an area; the first touch of each tile of a layer keeps that tile's pixels. commit() records
/// one region step of only the touched tiles; left uncommitted (Esc, an exception) or rolled back,
/// it puts the touched pixels back.
class RegionTransaction {
public:
    RegionTransaction(Document& doc, QString caption);
    ~RegionTransaction();
    RegionTransaction(const RegionTransaction&) = delete;
    RegionTransaction& operator=(const RegionTransaction&) = delete;

    /// About to change `rect` of image layer `layerId` (clipped to its bitmap). Throws when the
    /// layer is not an image layer.
    void touch(const Guid& layerId, const Rect& rect);
    /// Records the step of only the pixels that changed and marks the document modified; false
    /// (and no step) when nothing changed.
    bool commit();
    /// Puts back every touched pixel now; nothing is recorded.
    void rollBack();
    bool isOpen() const { return !m_done; }
    /// Bytes of pixels kept so far, and the bounds of the touched tiles.
    std::size_t keptBytes() const { return m_bytes; }
    Rect touchedBounds() const;

    /// The tile edge, in pixels: a stroke keeps whole tiles until it is recorded.
    static constexpr int kTile = 64;

private:
    /// A tile's pixels as they were before the first touch.
    struct SavedTile {
        Guid layerId;
        Rect region;
        Bitmap pixels;
    };
    /// Of each kept tile, only the pixels that differ from the layer now, row by row.
    std::vector<RegionSnapshot::Patch> changedParts() const;

    Document& m_doc;
    QString m_caption;
    std::vector<SavedTile> m_tiles;
    std::vector<std::pair<Guid, std::unordered_set<std::int64_t>>> m_saved; // tiles per layer
    std::size_t m_bytes = 0;
    bool m_done = false;
};

} // namespace ie
