/*
 * Records one undo step per run of property edits that share a caption.
 */
#include "PropertyEditHistory.h"

#include "document/Document.h"

namespace vst::project {

bool AddPropsEditedRecordToHistory(ie::Document& doc, const QString& caption) {
    const ie::UndoStack& stack = doc.undoStack();
    // Only the newest step's caption is compared, so any other step in between starts a new run.
    if (stack.undoCount() > 0 && stack.undoCaption(stack.undoCount() - 1) == caption) return false;
    doc.saveUndo(caption);
    doc.setModified(true);
    return true;
}

} // namespace vst::project
