// The thumbnail strip's model: the listed files in strip order, their marks, their thumbnails
// and which of them are open in the editor.
#pragma once

#include "dialogs/FolderEntry.h"
#include "dialogs/StripSort.h"
#include "dialogs/ThumbnailCache.h"

#include <QAbstractListModel>
#include <QSet>
#include <QStringList>
#include <vector>

namespace vst::dialogs {

/// Rows are files; the check state is the mark. Thumbnails are looked up in a cache the model
/// does not own, so the delegate shows a placeholder until one arrives.
class FolderStripModel : public QAbstractListModel {
public:
    enum Role {
        PathRole = Qt::UserRole + 1,
        ThumbnailRole, ///< QImage, null while none was made
        AlreadyOpenRole, ///< bool: the file is open in an editor tab
    };

    explicit FolderStripModel(ThumbnailCache& cache, QObject* parent = nullptr);

    /// Replaces the list, sorted by the current order. Marks of files still listed are kept.
    void setEntries(std::vector<FolderEntry> entries);
    const std::vector<FolderEntry>& entries() const { return m_entries; }
    void sortBy(StripSortBy order);
    StripSortBy sortOrder() const { return m_order; }
    int rowOfKey(const QString& thumbnailKey) const;
    /// True when `entries` are the files listed now, in any order and none changed since.
    bool lists(const std::vector<FolderEntry>& entries) const;

    void setMarked(const QList<int>& rows, bool marked);
    void setAllMarked(bool marked);
    bool isMarked(int row) const;
    int markedCount() const;
    /// True when the folder is not empty and every file is marked.
    bool allMarked() const;
    /// Paths of the marked files in strip order.
    QStringList markedFiles() const;

    /// The files open in the editor (compared by absolute path).
    void setOpenFiles(const QStringList& paths);
    /// A thumbnail for `thumbnailKey` entered the cache: its row is redrawn.
    void thumbnailArrived(const QString& thumbnailKey);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void rebuildKeyIndex();
    void marksChanged();

    ThumbnailCache& m_cache;
    std::vector<FolderEntry> m_entries;
    QHash<QString, int> m_rowOfKey;
    QSet<QString> m_openFiles;
    StripSortBy m_order = iesbNone;
};

} // namespace vst::dialogs
