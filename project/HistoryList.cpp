/*
 * Builds a variant's history list from its undo stack, works out the changes that bring a shown
 * list up to date, and moves the document to a clicked entry.
 */
#include "HistoryList.h"

#include "app/Translation.h"
#include "document/Document.h"

#include <algorithm>

namespace vst::project {

QStringList historyEntries(const ie::UndoStack& stack, const QString& start) {
    QStringList out { start };
    for (int i = 0; i < stack.undoCount(); ++i)
        out << app::Translate(stack.undoCaption(i));
    for (int i = 0; i < stack.redoCount(); ++i)
        out << app::Translate(stack.redoCaption(i));
    return out;
}

HistoryListEdit historyListEdit(const QStringList& shown, const QStringList& wanted) {
    HistoryListEdit edit;
    edit.removeFrom = std::min(shown.size(), wanted.size());
    // For example, shown [a, b, c] and wanted [a, x] give removeFrom 2, nothing to append, and
    // replace [1].
    edit.append = wanted.mid(shown.size());
    for (qsizetype i = 0; i < edit.removeFrom; ++i)
        if (shown[i] != wanted[i]) edit.replace.push_back(i);
    return edit;
}

bool moveToHistoryEntry(ie::Document& doc, int entry) {
    const ie::UndoStack& stack = doc.undoStack();
    const int current = stack.undoCount();
    const int last = current + stack.redoCount();
    entry = std::clamp(entry, 0, last);
    if (entry == current) return false;
    // last - entry is the number of redo steps left once `entry` is current. With 3 undos and 2
    // redos, entry 4 passes 1.
    if (entry > current)
        doc.redoTo(last - entry);
    else
        doc.undoTo(entry);
    return true;
}

} // namespace vst::project
