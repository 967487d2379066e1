#include "Document.h"

#include "imaging/BitmapOps.h"
#include "imaging/Error.h"
#include "layers/ImageLayer.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace ie {

namespace {
ImageLayer& imageLayerAt(LayerStack& stack, int i) {
    auto* img = dynamic_cast<ImageLayer*>(&stack.layer(i));
    if (!img) throw Error("The layer is not an image layer");
    return *img;
}
} // namespace

Document::Document(Bitmap background) {
    dpiX = background.dpiX();
    dpiY = background.dpiY();
    m_layers.add(std::make_unique<ImageLayer>(std::move(background)));
    m_layers.setCurrentIndex(0);
    syncSelectionToCanvas();
}

void Document::syncSelectionToCanvas() {
    if (m_selection.width() != m_layers.canvasWidth()
        || m_selection.height() != m_layers.canvasHeight())
        m_selection.resize(m_layers.canvasWidth(), m_layers.canvasHeight());
}

std::vector<int> Document::selectedLayers() const {
    std::vector<int> out;
    for (int i = 0; i < m_layers.count(); ++i)
        if (m_layers.layer(i).selected) out.push_back(i);
    return out;
}

void Document::selectOnlyLayer(int i) {
    for (int k = 0; k < m_layers.count(); ++k)
        m_layers.layer(k).selected = k == i;
    m_layers.setCurrentIndex(i);
}

void Document::assign(const Document& other) {
    m_layers = other.m_layers;
    m_selection = other.m_selection;
    description = other.description;
    ioParams = other.ioParams;
    metadata = other.metadata;
    dpiX = other.dpiX;
    dpiY = other.dpiY;
    fileName = other.fileName;
    m_modified = other.m_modified;
    m_undo.clear();
}

void Document::saveUndo(const QString& caption) {
    m_undo.push(UndoState { caption, WholeSnapshot { m_layers, m_selection } });
}

RegionSnapshot::Patch Document::patchOf(const Guid& layerId, const Rect& region) const {
    const int i = m_layers.indexOf(layerId);
    const auto* img = i >= 0 ? dynamic_cast<const ImageLayer*>(&m_layers.layer(i)) : nullptr;
    if (!img) throw Error("The layer is not an image layer");
    RegionSnapshot::Patch p { layerId, region.intersected(img->bitmap.rect()), Bitmap() };
    if (!p.region.isEmpty()) p.pixels = crop(img->bitmap, p.region);
    return p;
}

void Document::saveUndoRegion(const QString& caption, int layerIndex, const Rect& region) {
    const Guid id = imageLayerAt(m_layers, layerIndex).id;
    m_undo.push(UndoState { caption, RegionSnapshot { { patchOf(id, region) } } });
}

UndoState Document::captureLike(const UndoState& like) const {
    if (like.isWhole()) return UndoState { like.caption, WholeSnapshot { m_layers, m_selection } };
    RegionSnapshot now;
    for (const RegionSnapshot::Patch& p : std::get<RegionSnapshot>(like.content).patches)
        if (m_layers.indexOf(p.layerId) >= 0) now.patches.push_back(patchOf(p.layerId, p.region));
    return UndoState { like.caption, std::move(now) };
}

void Document::restorePatches(const std::vector<RegionSnapshot::Patch>& patches) {
    // Last first, so a rectangle saved twice ends with its oldest pixels.
    for (auto it = patches.rbegin(); it != patches.rend(); ++it) {
        const int i = m_layers.indexOf(it->layerId);
        if (i < 0 || it->pixels.isNull()) continue; // the layer has gone: nothing to restore
        copyRect(it->pixels, it->pixels.rect(), imageLayerAt(m_layers, i).bitmap, it->region.x,
            it->region.y);
    }
}

void Document::restore(const UndoState& state) {
    if (const auto* whole = std::get_if<WholeSnapshot>(&state.content)) {
        m_layers = whole->layers;
        m_selection = whole->selection;
        return;
    }
    restorePatches(std::get<RegionSnapshot>(state.content).patches);
}

void Document::undo() {
    UndoState s = m_undo.popUndo();
    m_undo.pushRedo(captureLike(s));
    restore(s);
    m_modified = true;
}

void Document::redo() {
    UndoState s = m_undo.popRedo();
    m_undo.pushUndoKeepingRedo(captureLike(s));
    restore(s);
    m_modified = true;
}

void Document::undoTo(int count) {
    while (m_undo.undoCount() > std::max(0, count))
        undo();
}

void Document::redoTo(int count) {
    while (m_undo.redoCount() > std::max(0, count))
        redo();
}

UndoTransaction::UndoTransaction(Document& doc, QString caption)
    : m_doc(doc)
    , m_before { std::move(caption), WholeSnapshot { doc.layers(), doc.selection() } } { }

UndoTransaction::~UndoTransaction() {
    if (!m_done) {
        auto& whole = std::get<WholeSnapshot>(m_before.content);
        m_doc.layers() = std::move(whole.layers);
        m_doc.selection() = std::move(whole.selection);
    }
}

void UndoTransaction::commit() {
    if (m_done) return;
    m_done = true;
    m_doc.undoStack().push(std::move(m_before));
    m_doc.setModified(true);
}

RegionTransaction::RegionTransaction(Document& doc, QString caption)
    : m_doc(doc)
    , m_caption(std::move(caption)) { }

RegionTransaction::~RegionTransaction() {
    if (!m_done) rollBack();
}

void RegionTransaction::touch(const Guid& layerId, const Rect& rect) {
    if (m_done) return;
    const int i = m_doc.layers().indexOf(layerId);
    const auto* img = i >= 0 ? dynamic_cast<const ImageLayer*>(&m_doc.layers().layer(i)) : nullptr;
    if (!img) throw Error("The layer is not an image layer");
    const Rect r = rect.intersected(img->bitmap.rect());
    if (r.isEmpty()) return;
    auto entry = std::find_if(
        m_saved.begin(), m_saved.end(), [&](const auto& e) { return e.first == layerId; });
    if (entry == m_saved.end()) entry = m_saved.insert(m_saved.end(), { layerId, {} });
    std::unordered_set<std::int64_t>& saved = entry->second;
    const int tilesX = (img->bitmap.width() + kTile - 1) / kTile;
    for (int ty = r.y / kTile; ty <= (r.bottom() - 1) / kTile; ++ty)
        for (int tx = r.x / kTile; tx <= (r.right() - 1) / kTile; ++tx) {
            if (!saved.insert(std::int64_t(ty) * tilesX + tx).second) continue;
            m_patches.push_back(m_doc.patchOf(layerId, { tx * kTile, ty * kTile, kTile, kTile }));
            m_bytes += m_patches.back().pixels.memoryBytes();
        }
}

Rect RegionTransaction::touchedBounds() const {
    Rect box;
    for (const RegionSnapshot::Patch& p : m_patches)
        if (box.isEmpty())
            box = p.region;
        else {
            const int x1 = std::max(box.right(), p.region.right());
            const int y1 = std::max(box.bottom(), p.region.bottom());
            box.x = std::min(box.x, p.region.x);
            box.y = std::min(box.y, p.region.y);
            box.w = x1 - box.x;
            box.h = y1 - box.y;
        }
    return box;
}

namespace {

// Columns [first, last] where row y of `saved` differs from the bitmap at (x0, y0 + y), in bytes
// of `bpp`-byte pixels; none when equal.
std::optional<std::pair<int, int>> changedColumns(
    const std::uint8_t* a, const std::uint8_t* b, int width, int bpp) {
    const std::size_t n = std::size_t(width) * bpp;
    if (std::memcmp(a, b, n) == 0) return std::nullopt;
    std::size_t lo = 0, hi = n - 1;
    while (a[lo] == b[lo])
        ++lo;
    while (a[hi] == b[hi])
        --hi;
    return std::pair { int(lo / bpp), int(hi / bpp) };
}

} // namespace

void RegionTransaction::trimToChanged() {
    // A tile's first touch keeps all of it; only what the edit changed needs keeping.
    std::vector<RegionSnapshot::Patch> kept;
    for (RegionSnapshot::Patch& p : m_patches) {
        const int i = m_doc.layers().indexOf(p.layerId);
        const auto* img
            = i >= 0 ? dynamic_cast<const ImageLayer*>(&m_doc.layers().layer(i)) : nullptr;
        const int bits = bitsPerPixel(p.pixels.pixelFormat());
        if (!img || p.pixels.isNull() || bits % 8 != 0
            || img->bitmap.pixelFormat() != p.pixels.pixelFormat()
            || img->bitmap.hasAlphaPlane() != p.pixels.hasAlphaPlane()) {
            kept.push_back(std::move(p));
            continue;
        }
        const int bpp = bits / 8;
        int x0 = p.region.w, x1 = -1, y0 = p.region.h, y1 = -1;
        for (int y = 0; y < p.region.h; ++y) {
            const int row = p.region.y + y;
            auto c = changedColumns(p.pixels.scanline(y),
                img->bitmap.scanline(row) + std::size_t(p.region.x) * bpp, p.region.w, bpp);
            if (p.pixels.hasAlphaPlane()) {
                const auto a = changedColumns(
                    p.pixels.alphaLine(y), img->bitmap.alphaLine(row) + p.region.x, p.region.w, 1);
                if (a)
                    c = c
                        ? std::pair { std::min(c->first, a->first), std::max(c->second, a->second) }
                        : a;
            }
            if (!c) continue;
            x0 = std::min(x0, c->first);
            x1 = std::max(x1, c->second);
            y0 = std::min(y0, y);
            y1 = y;
        }
        if (x1 < 0) continue; // nothing changed here
        const Rect part { x0, y0, x1 - x0 + 1, y1 - y0 + 1 };
        if (part.w == p.region.w && part.h == p.region.h) {
            kept.push_back(std::move(p));
            continue;
        }
        kept.push_back({ p.layerId, { p.region.x + part.x, p.region.y + part.y, part.w, part.h },
            crop(p.pixels, part) });
    }
    m_patches = std::move(kept);
}

bool RegionTransaction::commit() {
    if (m_done) return false;
    m_done = true;
    trimToChanged();
    if (m_patches.empty()) return false;
    m_doc.undoStack().push(UndoState { m_caption, RegionSnapshot { std::move(m_patches) } });
    m_doc.setModified(true);
    return true;
}

void RegionTransaction::rollBack() {
    if (m_done) return;
    m_done = true;
    m_doc.restorePatches(m_patches);
    m_patches.clear();
}

} // namespace ie
