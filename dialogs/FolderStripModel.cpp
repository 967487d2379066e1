/*
 * Holds the listed files in sort order and serves them to the strip view by role. Marks live in
 * each entry, and thumbnails are fetched from the shared cache by key. A hash from key to row lets
 * one row be redrawn when its thumbnail arrives. Every replacement or reorder happens inside a
 * model reset that ends with rebuildKeyIndex, so the hash never points at stale rows.
 */
#include "dialogs/FolderStripModel.h"

#include <QFileInfo>
#include <QLocale>
#include <algorithm>

namespace vst::dialogs {

FolderStripModel::FolderStripModel(ThumbnailCache& cache, QObject* parent)
    : QAbstractListModel(parent)
    , m_cache(cache) { }

void FolderStripModel::setEntries(std::vector<FolderEntry> entries) {
    // Marks are carried over by path, not by key, so a file rewritten since the last listing stays
    // marked.
    QSet<QString> marked;
    for (const FolderEntry& e : m_entries)
        if (e.marked) marked.insert(e.path);
    for (FolderEntry& e : entries)
        e.marked = marked.contains(e.path);
    sortEntries(entries, m_order);
    beginResetModel();
    m_entries = std::move(entries);
    // The key index has to be rebuilt before endResetModel, because views query rows and
    // thumbnails right after the reset.
    rebuildKeyIndex();
    endResetModel();
}

void FolderStripModel::sortBy(StripSortBy order) {
    // The order is stored first so that later setEntries calls sort the same way.
    m_order = order;
    beginResetModel();
    sortEntries(m_entries, order);
    rebuildKeyIndex();
    endResetModel();
}

void FolderStripModel::rebuildKeyIndex() {
    m_rowOfKey.clear();
    for (int row = 0; row < int(m_entries.size()); ++row)
        m_rowOfKey.insert(m_entries[std::size_t(row)].thumbnailKey(), row);
}

int FolderStripModel::rowOfKey(const QString& thumbnailKey) const {
    // Gives -1 when no row has that key, for example a thumbnail made for a file that is no longer
    // listed or has since changed.
    return m_rowOfKey.value(thumbnailKey, -1);
}

bool FolderStripModel::lists(const std::vector<FolderEntry>& entries) const {
    // Keys name a file's path, size and time, so equal counts and all keys known is the same set.
    return entries.size() == m_entries.size()
        && std::all_of(entries.begin(), entries.end(),
            [this](const FolderEntry& e) { return m_rowOfKey.contains(e.thumbnailKey()); });
}

void FolderStripModel::marksChanged() {
    // An empty list has no valid index range to report, so nothing is emitted.
    if (!m_entries.empty())
        emit dataChanged(index(0), index(rowCount() - 1), { Qt::CheckStateRole });
}

void FolderStripModel::setMarked(const QList<int>& rows, bool marked) {
    for (int row : rows)
        if (row >= 0 && row < rowCount()) m_entries[std::size_t(row)].marked = marked;
    marksChanged();
}

void FolderStripModel::setAllMarked(bool marked) {
    for (FolderEntry& e : m_entries)
        e.marked = marked;
    marksChanged();
}

bool FolderStripModel::isMarked(int row) const {
    return row >= 0 && row < rowCount() && m_entries[std::size_t(row)].marked;
}

int FolderStripModel::markedCount() const {
    return int(std::count_if(
        m_entries.begin(), m_entries.end(), [](const FolderEntry& e) { return e.marked; }));
}

bool FolderStripModel::allMarked() const {
    // An empty list counts as not all marked, even though its zero marked count equals its zero
    // rows.
    return !m_entries.empty() && markedCount() == rowCount();
}

QStringList FolderStripModel::markedFiles() const {
    QStringList out;
    for (const FolderEntry& e : m_entries)
        if (e.marked) out << e.path;
    return out;
}

void FolderStripModel::setOpenFiles(const QStringList& paths) {
    m_openFiles.clear();
    for (const QString& p : paths)
        if (!p.isEmpty()) m_openFiles.insert(QFileInfo(p).absoluteFilePath());
    if (!m_entries.empty()) emit dataChanged(index(0), index(rowCount() - 1), { AlreadyOpenRole });
}

void FolderStripModel::thumbnailArrived(const QString& thumbnailKey) {
    const int row = rowOfKey(thumbnailKey);
    if (row >= 0) emit dataChanged(index(row), index(row), { ThumbnailRole });
}

int FolderStripModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant FolderStripModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const FolderEntry& e = m_entries[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return e.name;
    case Qt::ToolTipRole:
        return e.name + '\n' + QLocale().formattedDataSize(e.size) + '\n'
            + QLocale().toString(e.modified, QLocale::ShortFormat);
    case Qt::CheckStateRole:
        return e.marked ? Qt::Checked : Qt::Unchecked;
    case PathRole:
        return e.path;
    case ThumbnailRole:
        // A cache miss gives a null QImage, which the delegate draws as a placeholder.
        if (const QImage* image = m_cache.find(e.thumbnailKey())) return *image;
        return QImage();
    case AlreadyOpenRole:
        return m_openFiles.contains(e.path);
    default:
        return {};
    }
}

bool FolderStripModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::CheckStateRole) return false;
    // Any value other than Qt::Checked, including Qt::PartiallyChecked, clears the mark.
    m_entries[std::size_t(index.row())].marked = value.toInt() == Qt::Checked;
    emit dataChanged(index, index, { Qt::CheckStateRole });
    return true;
}

Qt::ItemFlags FolderStripModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable
        | Qt::ItemNeverHasChildren;
}

} // namespace vst::dialogs
