#include "view/LevelCache.h"

#include "imaging/ByteDiff.h"
#include "imaging/Parallel.h"
#include "layers/ImageLayer.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <utility>

namespace ie {

namespace {

bool sameShape(const Bitmap& a, const Bitmap& b) {
    return a.width() == b.width() && a.height() == b.height() && a.pixelFormat() == b.pixelFormat()
        && a.hasAlphaPlane() == b.hasAlphaPlane()
        && a.colorPlane().stripRows() == b.colorPlane().stripRows();
}

// Rows [y0, y1) covering the strips of `now` that no longer share memory with `before`;
// y0 == y1 when everything is shared.
std::pair<int, int> changedRows(const Plane& before, const Plane& now) {
    int first = -1, last = -1;
    for (int s = 0; s < now.stripCount(); ++s)
        if (!now.sharesStripWith(before, s)) {
            if (first < 0) first = s;
            last = s;
        }
    if (first < 0) return { 0, 0 };
    return { first * now.stripRows(), std::min(now.height(), (last + 1) * now.stripRows()) };
}

// The same for a bitmap's colour and alpha (an alpha plane has strips of its own height).
std::pair<int, int> changedRows(const Bitmap& before, const Bitmap& now) {
    auto rows = changedRows(before.colorPlane(), now.colorPlane());
    if (!now.hasAlphaPlane()) return rows;
    const auto alpha = changedRows(before.alphaPlane(), now.alphaPlane());
    if (alpha.first == alpha.second) return rows;
    if (rows.first == rows.second) return alpha;
    return { std::min(rows.first, alpha.first), std::max(rows.second, alpha.second) };
}

// Columns [x0, x1) where rows [y0, y1) of `now` differ from `before` (colour or alpha); an
// empty range when they are equal. Rows in strips still shared are skipped at once.
std::pair<int, int> changedColumns(const Bitmap& before, const Bitmap& now, int y0, int y1) {
    const int bpp = bitsPerPixel(now.pixelFormat()) / 8;
    std::mutex mutex;
    int x0 = now.width(), x1 = 0;
    parallelFor(y0, y1, [&](int r0, int r1) {
        int lo = now.width(), hi = 0;
        const auto widen = [&](const std::uint8_t* a, const std::uint8_t* b, int bytesPerPixel) {
            if (a == b) return;
            const auto d = differingBytes(a, b, std::size_t(now.width()) * bytesPerPixel);
            if (!d) return;
            lo = std::min(lo, int(d->first / bytesPerPixel));
            hi = std::max(hi, int(d->second / bytesPerPixel) + 1);
        };
        for (int y = r0; y < r1; ++y) {
            widen(before.scanline(y), now.scanline(y), bpp);
            if (now.hasAlphaPlane()) widen(before.alphaLine(y), now.alphaLine(y), 1);
        }
        const std::lock_guard lock(mutex);
        x0 = std::min(x0, lo);
        x1 = std::max(x1, hi);
    });
    return { x0, std::max(x0, x1) };
}

// The bitmap of image layer `id` in `stack`; null when there is none.
const Bitmap* imageBitmap(const LayerStack& stack, const Guid& id) {
    const int i = stack.indexOf(id);
    if (i < 0 || stack.layer(i).kind() != LayerKind::Image) return nullptr;
    return &static_cast<const ImageLayer&>(stack.layer(i)).bitmap;
}

} // namespace

void LevelCache::update(Entry& e, const Bitmap& bitmap, bool buildNew) {
    if (e.followed) {
        // Every change since the share was let go has been named: the levels are current,
        // unless the bitmap was replaced by one of another size meanwhile.
        e.followed = false;
        if (e.levels.builtFrom(bitmap)) {
            e.source = bitmap;
            return;
        }
    }
    if (e.source.isNull() || !sameShape(e.source, bitmap)) {
        if (!buildNew) {
            e.levels = ReducedLevels();
            e.source = Bitmap();
            return;
        }
        e.levels.build(bitmap);
    } else {
        const auto [y0, y1] = changedRows(e.source, bitmap);
        if (y0 == y1) return;
        // Only the columns that changed: a brush dab touches a few rows of a wide image.
        const auto [x0, x1] = bitsPerPixel(bitmap.pixelFormat()) % 8 == 0
            ? changedColumns(e.source, bitmap, y0, y1)
            : std::pair { 0, bitmap.width() };
        e.levels.rebuildArea(bitmap, { x0, y0, x1 - x0, y1 - y0 });
    }
    e.source = bitmap;
}

void LevelCache::areaChanged(const LayerStack& stack, const Guid& id, const Rect& area) {
    Entry* e = find(id);
    const Bitmap* bitmap = imageBitmap(stack, id);
    if (!e || !bitmap || (e->source.isNull() && !e->followed)) return; // a later sync builds
    if (e->followed) {
        e->levels.rebuildArea(*bitmap, area);
        return;
    }
    // The stroke's first change is found by comparing, with any other since the last sync.
    update(*e, *bitmap, true);
    e->source = Bitmap();
    e->followed = true;
}

void LevelCache::endAreaChanges(const LayerStack& stack) {
    for (Entry& e : m_entries) {
        if (!e.followed) continue;
        e.followed = false;
        const Bitmap* bitmap = imageBitmap(stack, e.id);
        e.source = bitmap ? *bitmap : Bitmap();
    }
}

bool LevelCache::hasPending() const {
    return std::any_of(m_entries.begin(), m_entries.end(),
        [](const Entry& e) { return e.source.isNull() && !e.followed; });
}

void LevelCache::sync(const LayerStack& stack, bool buildNew) {
    for (Entry& e : m_entries)
        e.seen = false;
    for (const auto& layer : stack.layers()) {
        if (layer->kind() != LayerKind::Image) continue;
        const Bitmap& bitmap = static_cast<const ImageLayer&>(*layer).bitmap;
        auto it = std::find_if(
            m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.id == layer->id; });
        if (it == m_entries.end()) {
            m_entries.push_back({ layer->id, {}, {}, false });
            it = m_entries.end() - 1;
        }
        update(*it, bitmap, buildNew);
        it->seen = true;
    }
    std::erase_if(m_entries, [](const Entry& e) { return !e.seen; });
}

const LevelCache::Entry* LevelCache::find(const Guid& id) const {
    for (const Entry& e : m_entries)
        if (e.id == id) return &e;
    return nullptr;
}

LevelCache::Entry* LevelCache::find(const Guid& id) {
    return const_cast<Entry*>(std::as_const(*this).find(id));
}

int LevelCache::levelFor(double scale) const {
    if (!(scale > 0) || scale > ReducedLevels::scaleOf(1)) return 0;
    const int wanted = static_cast<int>(std::floor(-std::log2(scale) + 1e-9)) - 1;
    int deepest = 0;
    for (const Entry& e : m_entries)
        deepest = std::max(deepest, e.levels.count());
    return std::min(wanted, deepest);
}

LayerStack LevelCache::standIn(const LayerStack& stack, int k) const {
    LayerStack out;
    for (const auto& layer : stack.layers()) {
        if (layer->kind() != LayerKind::Image) {
            out.add(layer->clone());
            continue;
        }
        auto copy = std::make_unique<ImageLayer>(static_cast<const ImageLayer&>(*layer));
        if (const Entry* e = find(layer->id); e && e->levels.count() > 0)
            copy->bitmap = e->levels.level(std::min(k, e->levels.count()));
        out.add(std::move(copy));
    }
    out.setCurrentIndex(stack.currentIndex());
    return out;
}

std::size_t LevelCache::memoryBytes() const {
    std::size_t bytes = 0;
    for (const Entry& e : m_entries)
        bytes += e.levels.memoryBytes();
    return bytes;
}

} // namespace ie
