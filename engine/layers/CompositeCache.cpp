/*
 * Keeps two stores that share one clock: prepared layers with effects, matched by layer id,
 * recorded snapshots of the layer and its mask, and the key's other values; and records of
 * composited rows below a split, matched by their output key. Each lookup or store stamps the
 * entry's `used` with the next clock tick. trim() then drops whichever entry in either store has
 * the oldest stamp until the byte total fits the budget.
 */
#include "layers/CompositeCache.h"

#include "layers/PreparedLayer.h"

#include <algorithm>

namespace ie {

namespace {

// A view needs one grid for its frame and one for the refined frame.
constexpr int kEntriesPerLayer = 2;
// A third distinct output evicts the least recently used of the two records.
constexpr std::size_t kBelowOutputs = 2;

} // namespace

// The layer pointers of a key are compared by the snapshots, the rest by value.
bool operator==(const CompositeCache::EffectKey& a, const CompositeCache::EffectKey& b) {
    // Layer pointers are left out because stored entries null them, and fits() compares snapshots
    // instead.
    return a.maskDx == b.maskDx && a.maskDy == b.maskDy && a.stepX == b.stepX && a.stepY == b.stepY
        && a.phaseX == b.phaseX && a.phaseY == b.phaseY && a.filter == b.filter
        && a.inPlace == b.inPlace && a.originX == b.originX && a.originY == b.originY;
}

struct CompositeCache::EffectEntry {
    Guid id;
    LayerSnapshot layer, mask;
    EffectKey values; // its layer pointers are not kept
    std::shared_ptr<const PreparedLayer> prepared;
    std::uint64_t used = 0;

    bool fits(const EffectKey& k) const {
        // The third test is true when one side has a mask and the other has none.
        if (id != k.layer->id || !(values == k) || mask.isNull() != !k.mask) return false;
        if (k.mask && !mask.sameLookAs(*k.mask)) return false;
        return layer.sameLookAs(*k.layer);
    }
};

CompositeCache::CompositeCache(std::size_t maxBytes)
    : m_maxBytes(maxBytes) { }

CompositeCache::~CompositeCache() = default;

void CompositeCache::clear() {
    m_effects.clear();
    m_below.clear();
}

std::size_t CompositeCache::memoryBytes() const {
    std::size_t bytes = 0;
    for (const EffectEntry& e : m_effects)
        bytes += e.prepared->memoryBytes();
    for (const Below& b : m_below)
        bytes += b.rgba.size();
    return bytes;
}

std::shared_ptr<const PreparedLayer> CompositeCache::findEffects(const EffectKey& key) {
    for (EffectEntry& e : m_effects)
        if (e.fits(key)) {
            e.used = ++m_clock;
            return e.prepared;
        }
    return nullptr;
}

void CompositeCache::keepEffects(const EffectKey& key, std::shared_ptr<const PreparedLayer> p) {
    // Drops an entry that already fits, so each key maps to at most one entry.
    std::erase_if(m_effects, [&](const EffectEntry& e) { return e.fits(key); });
    EffectEntry e;
    e.id = key.layer->id;
    e.layer = LayerSnapshot(*key.layer);
    if (key.mask) e.mask = LayerSnapshot(*key.mask);
    e.values = key;
    // Keeps no pointers to the caller's layers; later matching uses the snapshots taken above.
    e.values.layer = e.values.mask = nullptr;
    e.prepared = std::move(p);
    e.used = ++m_clock;
    m_effects.push_back(std::move(e));
    // Older looks of the same layer (other effect values, older pixels) go first.
    for (;;) {
        std::vector<EffectEntry*> same;
        for (EffectEntry& o : m_effects)
            if (o.id == key.layer->id) same.push_back(&o);
        // With the limit of 2, storing a third look of one layer removes the entry with the
        // smallest stamp. The new entry has the newest stamp, so it always survives.
        if (int(same.size()) <= kEntriesPerLayer) break;
        const EffectEntry* oldest = *std::min_element(same.begin(), same.end(),
            [](const EffectEntry* a, const EffectEntry* b) { return a->used < b->used; });
        // Erases by address because entries have no other identity.
        std::erase_if(m_effects, [&](const EffectEntry& o) { return &o == oldest; });
    }
}

CompositeCache::Below& CompositeCache::below(const OutputKey& key) {
    auto it = std::find_if(
        m_below.begin(), m_below.end(), [&](const Below& b) { return b.key == key; });
    if (it == m_below.end()) {
        if (m_below.size() >= kBelowOutputs)
            m_below.erase(std::min_element(m_below.begin(), m_below.end(),
                [](const Below& a, const Below& b) { return a.used < b.used; }));
        // A new record starts empty, with splitLayer -1, so planBelow treats it as holding no
        // reusable rows.
        m_below.push_back({});
        it = m_below.end() - 1;
        it->key = key;
    }
    it->used = ++m_clock;
    return *it;
}

void CompositeCache::trim() {
    // Each pass drops one entry, the older of the two stores' oldest entries, and recomputes the
    // total.
    while (memoryBytes() > m_maxBytes) {
        auto e = std::min_element(m_effects.begin(), m_effects.end(),
            [](const EffectEntry& a, const EffectEntry& b) { return a.used < b.used; });
        auto b = std::min_element(m_below.begin(), m_below.end(),
            [](const Below& x, const Below& y) { return x.used < y.used; });
        // Both stores are empty, so nothing is left to drop.
        if (e == m_effects.end() && b == m_below.end()) return;
        if (b == m_below.end() || (e != m_effects.end() && e->used < b->used))
            m_effects.erase(e);
        else
            m_below.erase(b);
    }
}

} // namespace ie
