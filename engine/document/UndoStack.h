// Named undo and redo steps over copy-on-write snapshots of a document's layers and selection.
#pragma once

#include "document/PackedRows.h"
#include "document/Selection.h"
#include "imaging/Bitmap.h"
#include "layers/Guid.h"
#include "layers/LayerStack.h"

#include <QString>
#include <deque>
#include <variant>
#include <vector>

namespace ie {

/// The whole state: every layer and the selection. It shares each unchanged bitmap with the
/// live document (copy-on-write strips).
struct WholeSnapshot {
    LayerStack layers;
    Selection selection;
};

/// Parts of image layers and their pixels: what a brush stroke or a local edit changed.
struct RegionSnapshot {
    struct Patch {
        Guid layerId;
        PackedRows pixels; ///< where they belong in the layer's bitmap, and what they were
    };
    std::vector<Patch> patches;
};

/// What one undo step restores.
struct UndoState {
    /// The English caption; it is translated when shown, so steps follow the user's language.
    QString caption;
    std::variant<WholeSnapshot, RegionSnapshot> content;

    bool isWhole() const { return std::holds_alternative<WholeSnapshot>(content); }
    /// Bytes this step keeps alive on its own (region pixels; whole snapshots count as 0 since
    /// they share strips until the document writes them).
    std::size_t privateBytes() const;
};

/// The undo list and the redo list of one document. New steps clear the redo list; the oldest
/// steps drop off beyond the limit.
class UndoStack {
public:
    int limit() const { return m_limit; }
    void setLimit(int limit);

    int undoCount() const { return int(m_undo.size()); }
    int redoCount() const { return int(m_redo.size()); }
    /// Caption key of undo step i (0 = oldest) and of redo step i (0 = the next to redo).
    QString undoCaption(int i) const { return m_undo.at(i).caption; }
    QString redoCaption(int i) const { return m_redo.at(m_redo.size() - 1 - i).caption; }
    /// The step that undo would restore next.
    const UndoState& lastUndo() const { return m_undo.back(); }

    void push(UndoState state);
    UndoState popUndo();
    UndoState popRedo();
    void pushRedo(UndoState state) { m_redo.push_back(std::move(state)); }
    void pushUndoKeepingRedo(UndoState state);
    void clear();
    /// Bytes the steps keep alive on their own (see UndoState::privateBytes).
    std::size_t privateBytes() const;

private:
    int m_limit = 20;
    std::deque<UndoState> m_undo; // oldest first
    std::deque<UndoState> m_redo; // the next to redo last
};

} // namespace ie
