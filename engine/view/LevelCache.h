// Reduced levels of every image layer of a document, kept in step with the layers' pixels.
#pragma once

#include "layers/Guid.h"
#include "layers/LayerStack.h"
#include "view/ReducedLevels.h"

#include <memory>
#include <vector>

namespace ie {

/// The reduced levels of each image layer, and a stand-in stack that shows level k in place of
/// every image layer's bitmap. A layer's levels are rebuilt only when its pixels changed: the
/// cache holds a copy-on-write share of the bitmap, so a write shows as strips no longer shared.
/// During a stroke the share is let go and the stroke names what it changed (areaChanged()):
/// while the cache shares a bitmap, every write copies the whole strips it touches (2 MB each,
/// more rows of a wide image), a cost that grows with the image instead of the dab.
class LevelCache {
public:
    /// Brings the levels up to date with `stack` (cheap when nothing changed). With `buildNew`
    /// false, layers that have no levels yet (new, or resized) are left without and drawn from
    /// their own pixels until a later sync builds them: the first frame of a document then
    /// doesn't wait for its levels. A layer followed by areaChanged() is taken to be up to date
    /// and shared again.
    void sync(const LayerStack& stack, bool buildNew = true);
    /// Image layer `id` of `stack` changed only inside `area` (its bitmap's pixels) and more
    /// changes follow (a stroke): redoes the levels over that area and holds no share of the
    /// bitmap from then on, so every further change to it must be named here until
    /// endAreaChanges() or the next sync().
    void areaChanged(const LayerStack& stack, const Guid& id, const Rect& area);
    /// Shares again the bitmaps followed by areaChanged(): later changes are found by comparing.
    void endAreaChanges(const LayerStack& stack);
    /// True when a layer seen by the last sync still waits for its levels.
    bool hasPending() const;
    /// The deepest level whose scale (ReducedLevels::scaleOf) is still >= `scale` (level 1 at
    /// exactly 25 %), capped by the
    /// levels the layers have.
    int levelFor(double scale) const;
    /// A copy of `stack` with image layers showing level k (k >= 1). Bitmaps are shared.
    LayerStack standIn(const LayerStack& stack, int k) const;
    /// Bytes held by every layer's levels.
    std::size_t memoryBytes() const;
    void clear() { m_entries.clear(); }

private:
    struct Entry {
        Guid id;
        Bitmap source; // a share of the layer's bitmap at the last build
        ReducedLevels levels;
        bool seen = false;
        bool followed = false; // no share: areaChanged() names every change
    };
    const Entry* find(const Guid& id) const;
    Entry* find(const Guid& id);
    static void update(Entry& e, const Bitmap& bitmap, bool buildNew);

    std::vector<Entry> m_entries;
};

} // namespace ie
