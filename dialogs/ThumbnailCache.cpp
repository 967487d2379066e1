/*
 * A list keeps items in order of use with the most recent at the front, and a hash maps each key
 * to its list node, so lookups, moves and evictions need no scan.
 */
#include "dialogs/ThumbnailCache.h"

#include <algorithm>

namespace vst::dialogs {

ThumbnailCache::ThumbnailCache(int capacity)
    : m_capacity(std::max(1, capacity)) { }

const QImage* ThumbnailCache::find(const QString& key) {
    const auto it = m_index.constFind(key);
    if (it == m_index.cend()) return nullptr;
    // splice relinks the node without copying, so the iterators held in the index stay valid.
    m_items.splice(m_items.begin(), m_items, it.value());
    return &m_items.front().image;
}

bool ThumbnailCache::holdsFor(const QString& key, int side) const {
    const auto it = m_index.constFind(key);
    // A fifth smaller still looks sharp; anything less is made again at the new size.
    return it != m_index.cend() && it.value()->side * 5 >= side * 4;
}

void ThumbnailCache::insert(const QString& key, const QImage& image, int side) {
    if (const auto it = m_index.constFind(key); it != m_index.cend()) {
        m_items.erase(it.value());
        m_index.remove(key);
    }
    m_items.push_front({ key, image, side });
    m_index.insert(key, m_items.begin());
    while (int(m_items.size()) > m_capacity) {
        m_index.remove(m_items.back().key);
        m_items.pop_back();
    }
}

void ThumbnailCache::clear() {
    m_items.clear();
    m_index.clear();
}

} // namespace vst::dialogs
