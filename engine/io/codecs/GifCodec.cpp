#include "imaging/BitmapOps.h"
#include "imaging/Error.h"
#include "io/codecs/Codecs.h"
#include "io/codecs/DecodeLimits.h"
#include "io/codecs/GifFrames.h"
#include "io/codecs/SourceCursor.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace ie::io {

namespace {

struct GifCloser {
    void operator()(GifFileType* g) const {
        int error = 0;
        DGifCloseFile(g, &error);
    }
};
using GifPtr = std::unique_ptr<GifFileType, GifCloser>;

std::string gifErrorText(int code) {
    const char* s = GifErrorString(code);
    return s ? s : "unknown error";
}

[[noreturn]] void fail(const GifFileType* g, const std::string& what) {
    throw Error(what + " (" + gifErrorText(g->Error) + ")");
}

[[noreturn]] void failDamaged(const GifFileType* g) {
    fail(g, "the GIF file is damaged or truncated");
}

int readFromCursor(GifFileType* g, GifByteType* out, int n) {
    return int(static_cast<SourceCursor*>(g->UserData)->read(out, std::size_t(std::max(n, 0))));
}

/// Opens a GIF reading through `cursor`, which must outlive it.
GifPtr openGif(SourceCursor& cursor) {
    int error = 0;
    GifFileType* g = DGifOpen(&cursor, readFromCursor, &error);
    // giflib leaves the code at 0 when the header or the global colour table is cut short.
    if (!g && error == 0) throw Error("the GIF file is damaged or truncated");
    if (!g) throw Error("not a readable GIF file (" + gifErrorText(error) + ")");
    return GifPtr(g);
}

// What the graphic control extension before a frame says about it.
struct FrameControl {
    int disposal = DISPOSAL_UNSPECIFIED;
    int transparent = NO_TRANSPARENT_COLOR;
};

void readExtension(GifFileType* g, FrameControl& control) {
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(g, &code, &block) == GIF_ERROR) failDamaged(g);
    if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
        GraphicsControlBlock gcb {};
        if (DGifExtensionToGCB(block[0], block + 1, &gcb) == GIF_OK) {
            control.disposal = gcb.DisposalMode;
            control.transparent = gcb.TransparentColor;
        }
    }
    while (block)
        if (DGifGetExtensionNext(g, &block) == GIF_ERROR) failDamaged(g);
}

// Reads records up to the next image descriptor (then in g->Image). False at the trailer, and
// where the file ends between records (a missing trailer loses nothing).
bool nextFrame(GifFileType* g, FrameControl& control) {
    control = {};
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(g, &type) == GIF_ERROR) {
            if (g->Error == D_GIF_ERR_READ_FAILED) return false;
            failDamaged(g);
        }
        switch (type) {
        case IMAGE_DESC_RECORD_TYPE:
            if (DGifGetImageDesc(g) == GIF_ERROR) failDamaged(g);
            return true;
        case EXTENSION_RECORD_TYPE:
            readExtension(g, control);
            break;
        case TERMINATE_RECORD_TYPE:
            return false;
        default:
            break;
        }
    }
}

// Steps over the compressed pixels of the current frame without decoding them. False when the
// file ends inside them.
bool skipFrame(GifFileType* g) {
    int codeSize = 0;
    GifByteType* block = nullptr;
    if (DGifGetCode(g, &codeSize, &block) == GIF_ERROR) return false;
    while (block)
        if (DGifGetCodeNext(g, &block) == GIF_ERROR) return false;
    return true;
}

// File order of rows: interlaced frames store every 8th row, then the 4th, 2nd and the rest.
std::vector<int> rowOrder(int height, bool interlaced) {
    std::vector<int> order;
    order.reserve(std::size_t(height));
    if (!interlaced) {
        for (int y = 0; y < height; ++y)
            order.push_back(y);
        return order;
    }
    const int start[] = { 0, 4, 2, 1 }, step[] = { 8, 8, 4, 2 };
    for (int pass = 0; pass < 4; ++pass)
        for (int y = start[pass]; y < height; y += step[pass])
            order.push_back(y);
    return order;
}

Rect frameRect(const GifFileType* g) {
    return { g->Image.Left, g->Image.Top, g->Image.Width, g->Image.Height };
}

// A frame's indices inside `clip` (screen coordinates), and which of its rows the file held.
struct FrameRows {
    std::vector<std::uint8_t> indices;
    std::vector<bool> present; ///< per clip row; empty when every row was read
    bool cut = false; ///< the file ended inside the frame's data
};

// Decodes the current frame's indices. Where the data ends early, the rows read so far are kept
// (GIF stores whole rows in order) and the others are marked missing.
FrameRows decodeIndices(GifFileType* g, const Rect& clip, std::uint64_t fileBytes) {
    const GifImageDesc& d = g->Image;
    FrameRows out;
    if (d.Width <= 0 || d.Height <= 0) {
        if (!skipFrame(g)) failDamaged(g);
        return out;
    }
    checkDecodeClaim(
        std::uint64_t(d.Width) * std::uint64_t(d.Height), fileBytes, ratio::kLzw, "GIF");
    out.indices.assign(std::size_t(clip.w) * std::size_t(std::max(0, clip.h)), 0);
    std::vector<GifPixelType> line(std::size_t(d.Width));
    const std::vector<int> order = rowOrder(d.Height, d.Interlace);
    std::size_t rows = 0;
    for (; rows < order.size(); ++rows) {
        if (DGifGetLine(g, line.data(), d.Width) == GIF_ERROR) {
            if (rows == 0) failDamaged(g);
            out.cut = true;
            // On the last row giflib fails only after decoding it, when the file ends before
            // the empty block that closes the data: that row is whole.
            if (rows + 1 < order.size()) break;
        }
        const int sy = d.Top + order[rows];
        if (clip.isEmpty() || sy < clip.y || sy >= clip.bottom()) continue;
        std::memcpy(out.indices.data() + std::size_t(sy - clip.y) * clip.w,
            line.data() + (clip.x - d.Left), std::size_t(clip.w));
    }
    if (rows < order.size()) {
        out.present.assign(std::size_t(std::max(0, clip.h)), false);
        for (std::size_t k = 0; k < rows; ++k) {
            const int sy = d.Top + order[k] - clip.y;
            if (sy >= 0 && sy < clip.h) out.present[std::size_t(sy)] = true;
        }
    }
    return out;
}

std::vector<Rgb> paletteOf(const GifFileType* g) {
    const ColorMapObject* map = g->Image.ColorMap ? g->Image.ColorMap : g->SColorMap;
    std::vector<Rgb> pal;
    if (map && map->Colors)
        for (int i = 0; i < map->ColorCount; ++i)
            pal.push_back({ map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue });
    if (pal.empty()) // no colour table at all: the decoders' usual grey ramp
        for (int i = 0; i < 256; ++i)
            pal.push_back({ std::uint8_t(i), std::uint8_t(i), std::uint8_t(i) });
    return pal;
}

// A frame's pixels cut to the logical screen, with what is needed to draw them.
struct Frame {
    Rect clip;
    FrameRows rows;
    std::vector<Rgb> palette;
    int transparent = NO_TRANSPARENT_COLOR;

    bool usesTransparency() const {
        return transparent >= 0
            && std::find(rows.indices.begin(), rows.indices.end(), std::uint8_t(transparent))
            != rows.indices.end();
    }
    bool complete() const { return rows.present.empty(); }
};

Bitmap transparentCanvas(int w, int h) {
    Bitmap canvas(w, h, PixelFormat::Rgb24);
    canvas.addAlphaPlane(0);
    canvas.fill({ 0, 0, 0, 0 });
    return canvas;
}

void drawFrame(Bitmap& canvas, const Frame& f) {
    for (int r = 0; r < f.clip.h; ++r) {
        if (!f.complete() && !f.rows.present[std::size_t(r)]) continue; // left as it was
        const std::uint8_t* idx = f.rows.indices.data() + std::size_t(r) * f.clip.w;
        std::uint8_t* rgb = canvas.mutableScanline(f.clip.y + r) + std::size_t(f.clip.x) * 3;
        std::uint8_t* alpha = canvas.mutableAlphaLine(f.clip.y + r) + f.clip.x;
        for (int x = 0; x < f.clip.w; ++x) {
            if (idx[x] == f.transparent) continue;
            const Rgb c = idx[x] < f.palette.size() ? f.palette[idx[x]] : Rgb {};
            rgb[x * 3] = c.r;
            rgb[x * 3 + 1] = c.g;
            rgb[x * 3 + 2] = c.b;
            alpha[x] = 255;
        }
    }
}

// A frame that covers the whole screen without transparency is the picture by itself: keep
// its palette so that saving it again loses nothing.
Bitmap paletted(const Frame& f) {
    Bitmap bmp(f.clip.w, f.clip.h, PixelFormat::Palette8);
    std::vector<Rgb> palette = f.palette;
    const std::uint8_t maxIndex = *std::max_element(f.rows.indices.begin(), f.rows.indices.end());
    if (maxIndex >= palette.size()) palette.resize(std::size_t(maxIndex) + 1);
    bmp.setPalette(std::move(palette));
    for (int y = 0; y < f.clip.h; ++y)
        std::memcpy(bmp.mutableScanline(y), f.rows.indices.data() + std::size_t(y) * f.clip.w,
            std::size_t(f.clip.w));
    return bmp;
}

std::string framesWording(int n) {
    return std::to_string(n) + (n == 1 ? " frame" : " frames");
}

const char* const kCutWarning
    = "the GIF image data is damaged or cut short: the missing part is left transparent";

DecodedImage readFrame(const ByteSource& source, int target) {
    SourceCursor cursor(source);
    GifPtr gif = openGif(cursor);
    GifFileType* g = gif.get();
    Plane::checkSize(g->SWidth, g->SHeight);
    const std::uint64_t fileBytes = cursor.size();
    // A canvas far larger than its frames is legal, so the screen is weighed in pixels.
    checkDecodeClaim(
        std::uint64_t(g->SWidth) * std::uint64_t(g->SHeight), fileBytes, ratio::kAny, "GIF");
    const Rect screen { 0, 0, g->SWidth, g->SHeight };
    DecodedImage out;
    Bitmap& canvas = out.bitmap;
    FrameControl control;
    for (int i = 0;; ++i) {
        if (target < 0 || !nextFrame(g, control))
            throw Error("Frame " + std::to_string(target + 1) + " does not exist in "
                + source.name() + " (it has " + framesWording(std::max(0, i)) + ")");
        Frame f;
        f.clip = frameRect(g).intersected(screen);
        f.palette = paletteOf(g);
        f.transparent = control.transparent;
        f.rows = decodeIndices(g, f.clip, fileBytes);
        if (f.rows.cut) {
            // Later frames are gone with the rest of the file.
            if (i != target) failDamaged(g);
            out.warnings.push_back(kCutWarning);
        }
        if (i == target && f.clip == screen && f.complete() && !f.usesTransparency()) {
            out.bitmap = paletted(f);
            return out;
        }
        if (canvas.isNull()) canvas = transparentCanvas(screen.w, screen.h);
        if (f.clip.isEmpty()) {
            if (i == target) return out;
            continue;
        }
        Bitmap saved; // what a "restore previous" frame covered
        if (i < target && control.disposal == DISPOSE_PREVIOUS) saved = crop(canvas, f.clip);
        drawFrame(canvas, f);
        if (i == target) return out;
        if (control.disposal == DISPOSE_BACKGROUND)
            canvas.fillRect(f.clip, { 0, 0, 0, 0 });
        else if (control.disposal == DISPOSE_PREVIOUS)
            copyRect(saved, saved.rect(), canvas, f.clip.x, f.clip.y);
    }
}

// Frames whose data begins in the file; a frame cut short still counts.
int countFrames(const ByteSource& source) {
    SourceCursor cursor(source);
    GifPtr gif = openGif(cursor);
    FrameControl control;
    int n = 0;
    while (nextFrame(gif.get(), control)) {
        ++n;
        if (!skipFrame(gif.get())) break;
    }
    return n;
}

class GifCodec final : public Codec {
public:
    std::string name() const override { return "GIF"; }
    std::vector<std::string> extensions() const override { return { ".gif" }; }

    bool matches(std::span<const std::uint8_t> head) const override {
        return head.size() >= 6
            && (std::memcmp(head.data(), "GIF87a", 6) == 0
                || std::memcmp(head.data(), "GIF89a", 6) == 0);
    }

    DecodedImage read(const ByteSource& source, const ReadOptions& options) const override {
        return readFrame(source, options.pageIndex);
    }

    int pageCount(const ByteSource& source) const override { return countFrames(source); }

    void write(ByteSink& sink, const Bitmap& bitmap, const FormatParams& params,
        const Metadata&) const override {
        writeGifFrames(sink, { bitmap }, params);
    }
};

} // namespace

std::shared_ptr<const Codec> makeGifCodec() {
    return std::make_shared<GifCodec>();
}

} // namespace ie::io
