// The thumbnails made so far, the least recently used dropped first beyond the capacity.
#pragma once

#include <QHash>
#include <QImage>
#include <QString>
#include <list>

namespace vst::dialogs {

/// Thumbnails the strip keeps: 1000, enough for several screens of any folder.
inline constexpr int kThumbnailCacheSize = 1000;

/// A least-recently-used cache of thumbnails by FolderEntry::thumbnailKey. UI thread only.
class ThumbnailCache {
public:
    explicit ThumbnailCache(int capacity = kThumbnailCacheSize);

    /// The thumbnail, marked as just used; null when absent.
    const QImage* find(const QString& key);
    /// True when a thumbnail made for at least about `side` pixels is held: a smaller one would
    /// look blurred when the strip grew, so it is made again.
    bool holdsFor(const QString& key, int side) const;
    void insert(const QString& key, const QImage& image, int side);
    void clear();

    int size() const { return int(m_items.size()); }
    int capacity() const { return m_capacity; }

private:
    struct Item {
        QString key;
        QImage image;
        int side = 0;
    };
    int m_capacity;
    std::list<Item> m_items; // most recently used first
    QHash<QString, std::list<Item>::iterator> m_index;
};

} // namespace vst::dialogs
