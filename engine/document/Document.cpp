/*
 * Keeps a layered image's undo history as two kinds of step: whole snapshots of the layer stack
 * and selection, and region patches that hold only some pixels of image layers. Undo and redo each
 * pop a step, use captureLike to capture the present state in the same shape for the opposite
 * list, and then restore the popped step. UndoTransaction copies everything up front and pushes
 * that copy on commit. RegionTransaction saves kTile-sized tiles as touch() is called; on commit
 * it cuts them down to the changed rows through changedPart and PackedRows. Both transactions put
 * the document back from their destructors when never committed.
 */
#include "document/Document.h"

#include "imaging/BitmapOps.h"
#include "imaging/ByteDiff.h"
#include "imaging/Error.h"
#include "layers/ImageLayer.h"

#include <algorithm>
#include <optional>

namespace ie {

namespace {
// Looks a layer up by index and insists on an image layer; callers rely on the throw rather than
// checking the kind themselves.
ImageLayer& imageLayerAt(LayerStack& stack, int i) {
    auto* img = dynamic_cast<ImageLayer*>(&stack.layer(i));
    if (!img) throw Error("The layer is not an image layer");
    return *img;
}
} // namespace

// The resolution is read before the bitmap is moved into the layer, and the selection is then
// sized to the new canvas.
Document::Document(Bitmap background) {
    dpiX = background.dpiX();
    dpiY = background.dpiY();
    m_layers.add(std::make_unique<ImageLayer>(std::move(background)));
    m_layers.setCurrentIndex(0);
    syncSelectionToCanvas();
}

// Resizing the selection clears it, so this runs only when the sizes differ; an unchanged canvas
// keeps the current selection.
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

// Every other layer's flag is cleared, including layers that were selected before.
void Document::selectOnlyLayer(int i) {
    for (int k = 0; k < m_layers.count(); ++k)
        m_layers.layer(k).selected = k == i;
    m_layers.setCurrentIndex(i);
}

// Undo steps are not copied; the history is cleared, so this document starts a fresh one against
// the copied state.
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

// A whole step copies the entire layer stack and selection; saveUndoRegion and RegionTransaction
// keep far less for local edits.
void Document::saveUndo(const QString& caption) {
    m_undo.push(UndoState { caption, WholeSnapshot { m_layers, m_selection } });
}

const Bitmap& Document::imageBitmap(const Guid& layerId) const {
    const int i = m_layers.indexOf(layerId);
    const auto* img = i >= 0 ? dynamic_cast<const ImageLayer*>(&m_layers.layer(i)) : nullptr;
    if (!img) throw Error("The layer is not an image layer");
    return img->bitmap;
}

// imageLayerAt throws before anything is pushed, so a non-image layer leaves the stack unchanged.
// The patch is keyed by layer id, not by index, so it still finds its layer after a reorder.
void Document::saveUndoRegion(const QString& caption, int layerIndex, const Rect& region) {
    const ImageLayer& layer = imageLayerAt(m_layers, layerIndex);
    m_undo.push(UndoState {
        caption, RegionSnapshot { { { layer.id, PackedRows(layer.bitmap, region) } } } });
}

// Builds the counterpart of `like` from the current state: a whole snapshot for a whole step,
// otherwise the same columns of the same layers read now. Patches of layers that no longer exist
// are dropped. Example: an undo step holding some rows of a tile on layer L yields a redo step
// holding those same rows as they are now.
UndoState Document::captureLike(const UndoState& like) const {
    if (like.isWhole()) return UndoState { like.caption, WholeSnapshot { m_layers, m_selection } };
    RegionSnapshot now;
    for (const RegionSnapshot::Patch& p : std::get<RegionSnapshot>(like.content).patches)
        if (m_layers.indexOf(p.layerId) >= 0)
            now.patches.push_back({ p.layerId, p.pixels.sameColumnsOf(imageBitmap(p.layerId)) });
    return UndoState { like.caption, std::move(now) };
}

void Document::restorePatches(const std::vector<RegionSnapshot::Patch>& patches) {
    // Last first, so pixels saved twice end as their oldest.
    for (auto it = patches.rbegin(); it != patches.rend(); ++it) {
        // Looked up by id each time, since layers may have moved or been removed since the step
        // was recorded.
        const int i = m_layers.indexOf(it->layerId);
        if (i < 0) continue; // the layer has gone: nothing to restore
        it->pixels.restoreInto(imageLayerAt(m_layers, i).bitmap);
    }
}

// A whole snapshot replaces layers and selection outright; a region step writes pixels only and
// leaves the selection as it is.
void Document::restore(const UndoState& state) {
    if (const auto* whole = std::get_if<WholeSnapshot>(&state.content)) {
        m_layers = whole->layers;
        m_selection = whole->selection;
        return;
    }
    restorePatches(std::get<RegionSnapshot>(state.content).patches);
}

// The inverse is captured before restore() runs, so it holds the state being left; in the other
// order the redo step would hold the restored state. Modified is set even when undoing back to the
// saved state.
void Document::undo() {
    UndoState s = m_undo.popUndo();
    m_undo.pushRedo(captureLike(s));
    restore(s);
    m_modified = true;
}

// pushUndoKeepingRedo is used instead of push, so recording the inverse leaves the remaining redo
// steps in place.
void Document::redo() {
    UndoState s = m_undo.popRedo();
    m_undo.pushUndoKeepingRedo(captureLike(s));
    restore(s);
    m_modified = true;
}

// Negative counts act as zero. Each pass undoes one step: with five steps, undoTo(2) calls undo()
// three times.
void Document::undoTo(int count) {
    while (m_undo.undoCount() > std::max(0, count))
        undo();
}

void Document::redoTo(int count) {
    while (m_undo.redoCount() > std::max(0, count))
        redo();
}

// The whole state is copied here, before the command changes anything.
UndoTransaction::UndoTransaction(Document& doc, QString caption)
    : m_doc(doc)
    , m_before { std::move(caption), WholeSnapshot { doc.layers(), doc.selection() } } { }

// When the step was never committed, the snapshot is moved back into the document. This discards
// every change made since construction, including on an exception path.
UndoTransaction::~UndoTransaction() {
    if (!m_done) {
        auto& whole = std::get<WholeSnapshot>(m_before.content);
        m_doc.layers() = std::move(whole.layers);
        m_doc.selection() = std::move(whole.selection);
    }
}

// m_done makes a second commit do nothing and also stops the destructor's rollback.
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

// Tiles are aligned to the bitmap origin in steps of kTile, and ty * tilesX + tx numbers a tile
// within its layer. A tile already in the set is skipped, so only its first, pre-edit pixels are
// kept. Example: with kTile 64, rect {100, 10, 40, 20} on a 300-wide bitmap gives tilesX 5 and
// covers tx 1..2 and ty 0, which are indices 1 and 2.
void RegionTransaction::touch(const Guid& layerId, const Rect& rect) {
    if (m_done) return;
    // imageBitmap throws for a missing or non-image layer before anything is saved.
    const Bitmap& bitmap = m_doc.imageBitmap(layerId);
    const Rect r = rect.intersected(bitmap.rect());
    if (r.isEmpty()) return;
    auto entry = std::find_if(
        m_saved.begin(), m_saved.end(), [&](const auto& e) { return e.first == layerId; });
    if (entry == m_saved.end()) entry = m_saved.insert(m_saved.end(), { layerId, {} });
    std::unordered_set<std::int64_t>& saved = entry->second;
    const int tilesX = (bitmap.width() + kTile - 1) / kTile;
    for (int ty = r.y / kTile; ty <= (r.bottom() - 1) / kTile; ++ty)
        for (int tx = r.x / kTile; tx <= (r.right() - 1) / kTile; ++tx) {
            if (!saved.insert(std::int64_t(ty) * tilesX + tx).second) continue;
            const Rect tile
                = Rect { tx * kTile, ty * kTile, kTile, kTile }.intersected(bitmap.rect());
            m_tiles.push_back({ layerId, tile, crop(bitmap, tile) });
            // Running total of held bytes while the stroke is open, reported by keptBytes.
            m_bytes += m_tiles.back().pixels.memoryBytes();
        }
}

// The union of the saved tiles' rectangles, or an empty Rect when nothing was touched.
Rect RegionTransaction::touchedBounds() const {
    Rect box;
    for (const SavedTile& t : m_tiles)
        if (box.isEmpty())
            box = t.region;
        else {
            // The far edges are computed before x and y move, because right() and bottom() depend
            // on them.
            const int x1 = std::max(box.right(), t.region.right());
            const int y1 = std::max(box.bottom(), t.region.bottom());
            box.x = std::min(box.x, t.region.x);
            box.y = std::min(box.y, t.region.y);
            box.w = x1 - box.x;
            box.h = y1 - box.y;
        }
    return box;
}

namespace {

// Columns [first, last] where `a` and `b` differ, in pixels of `bpp` bytes; none when equal.
std::optional<std::pair<int, int>> changedColumns(
    const std::uint8_t* a, const std::uint8_t* b, int width, int bpp) {
    // differingBytes gives the first and last differing byte; dividing by bpp turns them into
    // pixel columns. For example, bytes 7..14 with bpp 3 become columns 2..4.
    const auto d = differingBytes(a, b, std::size_t(width) * bpp);
    if (!d) return std::nullopt;
    return std::pair { int(d->first / bpp), int(d->second / bpp) };
}

using Columns = std::optional<std::pair<int, int>>;

// Row y of the tile saved as `was` (at `at` in `now`): the columns that changed, colour or alpha.
Columns changedInRow(const Bitmap& was, const Bitmap& now, const Rect& at, int y, int bpp) {
    // `was` is the tile itself, indexed from 0, while `now` is the whole layer, so the row and
    // column are offset by `at`.
    const int row = at.y + y;
    Columns c
        = changedColumns(was.scanline(y), now.scanline(row) + std::size_t(at.x) * bpp, at.w, bpp);
    // With an alpha plane, a pixel counts as changed if its colour or its alpha changed, so the
    // two column ranges are merged.
    if (!was.hasAlphaPlane()) return c;
    const Columns a = changedColumns(was.alphaLine(y), now.alphaLine(row) + at.x, at.w, 1);
    if (!a) return c;
    if (!c) return a;
    return std::pair { std::min(c->first, a->first), std::max(c->second, a->second) };
}

// The changed pixels of a tile saved as `was` at `at` of `now`, row by row; null when none.
PackedRows changedPart(const Bitmap& was, const Bitmap& now, const Rect& at) {
    // Only reached for whole-byte formats, because changedParts checks this, so the division is
    // exact.
    const int bpp = bitsPerPixel(was.pixelFormat()) / 8;
    std::vector<Columns> rows(std::size_t(at.h));
    // The start values are out of range, so the first changed row sets them. If x1 is still
    // negative afterwards, no row changed.
    int x0 = at.w, x1 = -1, y0 = at.h, y1 = -1;
    for (int y = 0; y < at.h; ++y) {
        rows[std::size_t(y)] = changedInRow(was, now, at, y, bpp);
        if (!rows[std::size_t(y)]) continue;
        x0 = std::min(x0, rows[std::size_t(y)]->first);
        x1 = std::max(x1, rows[std::size_t(y)]->second);
        y0 = std::min(y0, y);
        y1 = y;
    }
    if (x1 < 0) return {};
    std::vector<PackedRows::Run> runs;
    bool ragged = false;
    // Every row from y0 to y1 gets a run relative to x0, and an unchanged row gets the empty run
    // (0, 0). This keeps one run per row, which the PackedRows constructor needs before it will
    // use runs.
    for (int y = y0; y <= y1; ++y) {
        const Columns& c = rows[std::size_t(y)];
        const PackedRows::Run run
            = c ? PackedRows::Run(c->first - x0, c->second + 1 - x0) : PackedRows::Run(0, 0);
        // Any row that does not span x0..x1 makes the runs worth keeping. Example: changed columns
        // 3..9 and 5..9 give x0 3 and runs (0, 7) and (2, 7); the second run is ragged.
        ragged = ragged || run != PackedRows::Run(0, x1 + 1 - x0);
        runs.push_back(run);
    }
    if (!ragged) runs.clear(); // every row whole: no runs to keep
    // The pixels are read from the saved tile in tile coordinates and then moved to where they sit
    // in the layer.
    PackedRows part(was, { x0, y0, x1 - x0 + 1, y1 - y0 + 1 }, std::move(runs));
    part.moveTo(at.x + x0, at.y + y0);
    return part;
}

} // namespace

std::vector<RegionSnapshot::Patch> RegionTransaction::changedParts() const {
    // A tile's first touch keeps all of it; only what the edit changed needs keeping.
    std::vector<RegionSnapshot::Patch> parts;
    for (const SavedTile& t : m_tiles) {
        const int i = m_doc.layers().indexOf(t.layerId);
        const auto* img
            = i >= 0 ? dynamic_cast<const ImageLayer*>(&m_doc.layers().layer(i)) : nullptr;
        // The whole tile is kept instead when the layer has gone, when the format is under a byte
        // a pixel, or when the format or alpha plane changed during the edit. The row comparison
        // needs identical byte layouts.
        if (!img || bitsPerPixel(t.pixels.pixelFormat()) % 8 != 0
            || img->bitmap.pixelFormat() != t.pixels.pixelFormat()
            || img->bitmap.hasAlphaPlane() != t.pixels.hasAlphaPlane()) {
            PackedRows whole(t.pixels, t.pixels.rect());
            whole.moveTo(t.region.x, t.region.y);
            parts.push_back({ t.layerId, std::move(whole) });
            continue;
        }
        PackedRows part = changedPart(t.pixels, img->bitmap, t.region);
        // A tile that was touched but not altered yields a null part and is left out.
        if (!part.isNull()) parts.push_back({ t.layerId, std::move(part) });
    }
    return parts;
}

// The comparison runs now, against the layer as it is at commit. The full tiles are released
// whatever the outcome. When nothing changed, no step is pushed and Modified is left alone.
bool RegionTransaction::commit() {
    if (m_done) return false;
    m_done = true;
    std::vector<RegionSnapshot::Patch> parts = changedParts();
    m_tiles.clear();
    if (parts.empty()) return false;
    m_doc.undoStack().push(UndoState { m_caption, RegionSnapshot { std::move(parts) } });
    m_doc.setModified(true);
    return true;
}

// Each tile is saved only once, so writing them back in saving order gives every pixel its
// pre-edit value.
void RegionTransaction::rollBack() {
    if (m_done) return;
    m_done = true;
    for (const SavedTile& t : m_tiles) {
        const int i = m_doc.layers().indexOf(t.layerId);
        if (i < 0) continue; // the layer has gone: nothing to put back
        copyRect(t.pixels, t.pixels.rect(), imageLayerAt(m_doc.layers(), i).bitmap, t.region.x,
            t.region.y);
    }
    m_tiles.clear();
}

} // namespace ie
