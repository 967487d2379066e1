// The Layers panel's thumbnails: one layer drawn small, and which layers changed since their
// thumbnails were made.
#pragma once

#include "imaging/Bitmap.h"
#include "layers/Layer.h"

#include <map>
#include <memory>
#include <vector>

namespace ie {
class LayerStack;
}

namespace vst::tools {

/// `layer`'s own content (upright, without its effects) fitted into a `side` x `side` square,
/// proportions kept, transparent parts shown over a chessboard. Point-sampled at a few times
/// the thumbnail's size and then smoothed, so the cost follows the thumbnail, not the layer.
ie::Bitmap layerThumbnail(const ie::Layer& layer, int side);

/// True when `a` and `b` draw the same thumbnail: the same box size, flip, kind properties and,
/// for image layers, the very same pixel storage (a write anywhere stops the sharing).
bool sameLook(const ie::Layer& a, const ie::Layer& b);

/// Remembers what each layer looked like when its thumbnail was made (a copy sharing its
/// pixels, so remembering costs no pixel copy).
class LayerLookMemory {
public:
    /// The ids of the layers of `stack` whose thumbnails are missing or out of date.
    std::vector<ie::Guid> changed(const ie::LayerStack& stack) const;
    /// Remembers `layer` as its thumbnail was made.
    void remember(const ie::Layer& layer);
    /// Forgets the layers that are no longer in `stack`.
    void prune(const ie::LayerStack& stack);
    void clear() { m_looks.clear(); }

private:
    struct IdLess {
        bool operator()(const ie::Guid& a, const ie::Guid& b) const { return a.bytes < b.bytes; }
    };
    std::map<ie::Guid, std::unique_ptr<ie::Layer>, IdLess> m_looks;
};

} // namespace vst::tools
