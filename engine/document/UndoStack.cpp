/*
 * Holds a document's undo steps, oldest first, and its redo steps, next-to-redo last, in two
 * deques. push starts a new branch by clearing redo, while popUndo, pushRedo, popRedo and
 * pushUndoKeepingRedo let the caller move steps between the lists without losing the redo branch.
 */
#include "document/UndoStack.h"

#include "imaging/Error.h"

namespace ie {

void UndoStack::setLimit(int limit) {
    // Limits below 1 become 1, and lowering the limit drops the oldest steps at once.
    m_limit = std::max(1, limit);
    while (int(m_undo.size()) > m_limit)
        m_undo.pop_front();
}

void UndoStack::push(UndoState state) {
    m_redo.clear();
    pushUndoKeepingRedo(std::move(state));
}

void UndoStack::pushUndoKeepingRedo(UndoState state) {
    m_undo.push_back(std::move(state));
    while (int(m_undo.size()) > m_limit)
        m_undo.pop_front();
}

UndoState UndoStack::popUndo() {
    // An empty list throws an Error instead of returning an empty state.
    if (m_undo.empty()) throw Error("Nothing to undo");
    UndoState s = std::move(m_undo.back());
    m_undo.pop_back();
    return s;
}

UndoState UndoStack::popRedo() {
    if (m_redo.empty()) throw Error("Nothing to redo");
    UndoState s = std::move(m_redo.back());
    m_redo.pop_back();
    return s;
}

std::size_t UndoState::privateBytes() const {
    // Whole snapshots count 0, so only region patches add bytes.
    const auto* region = std::get_if<RegionSnapshot>(&content);
    if (!region) return 0;
    std::size_t total = 0;
    for (const RegionSnapshot::Patch& p : region->patches)
        total += sizeof(p) + p.pixels.memoryBytes();
    return total;
}

std::size_t UndoStack::privateBytes() const {
    std::size_t total = 0;
    for (const auto* list : { &m_undo, &m_redo })
        for (const auto& s : *list)
            total += s.privateBytes();
    return total;
}

void UndoStack::clear() {
    m_undo.clear();
    m_redo.clear();
}

} // namespace ie
