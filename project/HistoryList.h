// The history list of a variant: its entries, the edit that brings a shown list to them, and
// moving the document to a clicked entry.
#pragma once

#include <QStringList>
#include <vector>

namespace ie {
class Document;
class UndoStack;
} // namespace ie

namespace vst::project {

/// `start`, the undo captions from the oldest to the newest, then the redo captions from the
/// next one to the furthest. The current position is entry undoCount().
QStringList historyEntries(const ie::UndoStack& stack, const QString& start);

/// The fewest changes that turn one list into another: entries from `removeFrom` on go,
/// `append` is added at the end, then the entries at `replace` take the wanted text.
struct HistoryListEdit {
    qsizetype removeFrom = 0;
    QStringList append;
    std::vector<qsizetype> replace;
};

/// The edit from `shown` to `wanted`.
HistoryListEdit historyListEdit(const QStringList& shown, const QStringList& wanted);

/// Undoes or redoes `doc` until history entry `entry` is the current position (entries past
/// the end stop at the last). Returns false when it already was.
bool moveToHistoryEntry(ie::Document& doc, int entry);

} // namespace vst::project
