/*
 * Turns each bitmap into palette indices, with an optional transparent entry, then streams them
 * through giflib into a ByteSink. writeGifFrames checks every frame and indexes all of them before
 * it opens the encoder. It then writes a screen descriptor whose global colour table is the first
 * frame's palette, and for several frames adds an endless-loop application block. Each frame gets
 * a graphics control block when animated or transparent, a local colour table only when its
 * palette differs from the first one, and then its rows. GifWriter owns the giflib handle, sends
 * its output to the sink and turns giflib codes or sink exceptions into Error.
 */
#include "imaging/Convert.h"
#include "imaging/Error.h"
#include "io/AtomicFile.h"
#include "io/codecs/GifFrames.h"

#include <gif_lib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace ie::io {

namespace {

// A frame as GIF stores it: indices, their colours and the transparent index if any.
struct IndexedFrame {
    Bitmap indices; ///< Palette8
    std::vector<Rgb> palette; ///< at most 256 entries
    // Stays NO_TRANSPARENT_COLOR unless some pixel's alpha falls below the threshold; then
    // indexFrame sets it to the index of the black entry it appends last to palette.
    int transparent = NO_TRANSPARENT_COLOR;
};

// Rgba32 keeps alpha as the fourth byte of each pixel; other formats use their separate alpha
// plane when they have one and otherwise count as fully opaque (255).
std::uint8_t alphaAt(const Bitmap& bmp, int x, int y) {
    if (bmp.pixelFormat() == PixelFormat::Rgba32) return bmp.scanline(y)[x * 4 + 3];
    return bmp.hasAlphaPlane() ? bmp.alphaLine(y)[x] : 255;
}

// Bitmaps without alpha never count. Otherwise it scans row by row and stops at the first pixel
// under the threshold, so a threshold of 0 never matches.
bool hasTransparentPixels(const Bitmap& bmp, int threshold) {
    if (!bmp.hasAlpha()) return false;
    for (int y = 0; y < bmp.height(); ++y)
        for (int x = 0; x < bmp.width(); ++x)
            if (alphaAt(bmp, x, y) < threshold) return true;
    return false;
}

// Fallback table for index bitmaps that carry no palette: entry i is the grey (i, i, i), so
// indices read as grey levels.
std::vector<Rgb> greyRamp() {
    std::vector<Rgb> pal(256);
    for (int i = 0; i < 256; ++i)
        pal[i] = { std::uint8_t(i), std::uint8_t(i), std::uint8_t(i) };
    return pal;
}

// The bitmap as palette indices, with one entry left free when a transparent index is needed.
Bitmap toIndices(const Bitmap& src, bool needsFreeEntry, bool dither) {
    const bool paletted = src.pixelFormat() == PixelFormat::Palette8;
    // A paletted source is reused as is when no free entry is needed, or when its palette has
    // fewer than 256 entries and so leaves room for the transparent colour. A 200-entry palette
    // with transparency keeps its 200 entries and later gains index 200.
    if (paletted && (!needsFreeEntry || src.palette().size() < 256)) return src;
    // A full 256-entry palette has no room, so it is expanded to RGB and quantised again.
    const Bitmap rgb = paletted ? convertTo(src, PixelFormat::Rgb24) : src;
    ConvertOptions options;
    // Quantising to 255 colours leaves index 255 for the transparent entry that indexFrame
    // appends.
    options.paletteColors = needsFreeEntry ? 255 : 256;
    options.dither = dither;
    return convertTo(rgb, PixelFormat::Palette8, options);
}

IndexedFrame indexFrame(const Bitmap& src, const FormatParams& params) {
    // Clamped to 0..256: 0 turns transparency off, and 256 makes every pixel of a bitmap with
    // alpha transparent.
    const int threshold = std::clamp(params.gifTransparentThreshold, 0, 256);
    const bool transparent = hasTransparentPixels(src, threshold);
    IndexedFrame f;
    f.indices = toIndices(src, transparent, params.gifDither);
    f.palette = f.indices.palette();
    if (f.palette.empty()) f.palette = greyRamp();
    f.palette.resize(std::min<std::size_t>(f.palette.size(), 256));
    if (!transparent) return f;
    // The transparent colour goes one past the last colour in use, so no visible pixel maps to it.
    // Its black RGB value is never shown, because GIF decoders do not draw the transparent index.
    f.transparent = int(f.palette.size());
    f.palette.push_back({ 0, 0, 0 });
    // Overwrites the indices of pixels under the threshold, reading alpha from the original
    // bitmap.
    for (int y = 0; y < src.height(); ++y) {
        std::uint8_t* row = f.indices.mutableScanline(y);
        for (int x = 0; x < src.width(); ++x)
            if (alphaAt(src, x, y) < threshold) row[x] = std::uint8_t(f.transparent);
    }
    return f;
}

// Lets a table from GifMakeMapObject be released by GifFreeMapObject on every path, exceptions
// included.
struct MapDeleter {
    void operator()(ColorMapObject* m) const { GifFreeMapObject(m); }
};
using MapPtr = std::unique_ptr<ColorMapObject, MapDeleter>;

// GIF colour tables hold a power of two entries.
MapPtr makeColorMap(const std::vector<Rgb>& palette) {
    // Rounds the entry count up to a power of two, at least 2: 1 colour gives 2, 3 give 4 and 200
    // give 256. The padding entries are black.
    int size = 2;
    while (size < int(palette.size()))
        size *= 2;
    std::vector<GifColorType> colors(std::size_t(size), GifColorType { 0, 0, 0 });
    for (std::size_t i = 0; i < palette.size(); ++i)
        colors[i] = { palette[i].r, palette[i].g, palette[i].b };
    MapPtr map(GifMakeMapObject(size, colors.data()));
    if (!map) throw Error("not enough memory for a GIF colour table");
    return map;
}

// An encoder into a sink that closes on every path and reports giflib's reason for failures.
class GifWriter {
public:
    // Opens giflib with this object as user data and output as the write callback, so every byte
    // giflib produces goes to m_sink.
    explicit GifWriter(ByteSink& sink)
        : m_sink(sink) {
        int error = 0;
        m_gif = EGifOpen(this, &GifWriter::output, &error);
        if (!m_gif) throw Error("cannot create the file (" + errorText(error) + ")");
        // Asks for the GIF89a header, which the graphics control and application extensions belong
        // to.
        EGifSetGifVersion(m_gif, true);
    }
    // Runs the close only when close() was not reached, for example after an exception, and
    // ignores its result. close() clears m_gif, so the file is never closed twice.
    ~GifWriter() {
        if (m_gif) EGifCloseFile(m_gif, nullptr);
    }
    GifWriter(const GifWriter&) = delete;
    GifWriter& operator=(const GifWriter&) = delete;

    GifFileType* get() const { return m_gif; }

    // Turns a GIF_ERROR result from any EGif call into an Error; giflib keeps the cause in the
    // handle's Error field.
    void check(int result) const {
        if (result == GIF_ERROR) fail(m_gif->Error);
    }

    // m_gif is cleared before EGifCloseFile, so the destructor does not call it a second time even
    // when this call fails and throws.
    void close() {
        int error = 0;
        GifFileType* g = m_gif;
        m_gif = nullptr;
        if (EGifCloseFile(g, &error) == GIF_ERROR) fail(error);
    }

private:
    // Prefers the message that output() caught from a failed sink write; otherwise it explains the
    // giflib code.
    [[noreturn]] void fail(int code) const {
        if (!m_failure.empty()) throw Error(m_failure); // the sink's own reason
        throw Error("writing the GIF failed (" + errorText(code) + ")");
    }
    // No exception may cross giflib: a sink failure is a short write, which giflib reports.
    static int output(GifFileType* g, const GifByteType* bytes, int n) {
        // UserData is the GifWriter passed to EGifOpen in the constructor.
        auto* self = static_cast<GifWriter*>(g->UserData);
        try {
            self->m_sink.write(bytes, std::size_t(n));
            return n;
        } catch (const std::exception& e) {
            // Returning 0 makes giflib see a short write and fail the current call; check() then
            // throws with this message.
            self->m_failure = e.what();
            return 0;
        }
    }
    static std::string errorText(int code) {
        const char* s = GifErrorString(code);
        return s ? s : "unknown error";
    }
    ByteSink& m_sink;
    // Filled by output() when the sink throws, and empty otherwise.
    std::string m_failure;
    GifFileType* m_gif = nullptr;
};

// Adds the application extension that makes viewers replay the animation without end.
// writeGifFrames writes it right after the screen descriptor, before any frame.
void putLoopForever(const GifWriter& w) {
    static const GifByteType app[] = { 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0' };
    static const GifByteType loop[] = { 1, 0, 0 }; // sub-block 1: repeat count 0 = forever
    // Written as a leader, two sub-blocks and a trailer: the 11-byte identifier first, then the
    // loop data.
    w.check(EGifPutExtensionLeader(w.get(), APPLICATION_EXT_FUNC_CODE));
    w.check(EGifPutExtensionBlock(w.get(), sizeof app, app));
    w.check(EGifPutExtensionBlock(w.get(), sizeof loop, loop));
    w.check(EGifPutExtensionTrailer(w.get()));
}

void putFrame(const GifWriter& w, const IndexedFrame& f, const ColorMapObject* localMap,
    bool animated, int delayMs) {
    // A still image without transparency needs no graphics control block at all.
    if (animated || f.transparent >= 0) {
        GraphicsControlBlock gcb {};
        // Each frame is a whole picture: clear it before the next one is drawn.
        gcb.DisposalMode = animated ? DISPOSE_BACKGROUND : DISPOSAL_UNSPECIFIED;
        gcb.UserInputFlag = false;
        // GIF delays are in hundredths of a second, so 75 ms rounds to 8 (80 ms) and 4 ms rounds
        // to 0. The result is clamped to the 16-bit field.
        gcb.DelayTime = animated ? std::clamp(int(std::lround(delayMs / 10.0)), 0, 65535) : 0;
        gcb.TransparentColor = f.transparent;
        // A graphics control block's body is 4 bytes; EGifGCBToExtension fills it and returns that
        // length.
        GifByteType ext[4];
        const auto len = EGifGCBToExtension(&gcb, ext);
        w.check(EGifPutExtension(w.get(), GRAPHICS_EXT_FUNC_CODE, int(len), ext));
    }
    const Bitmap& bmp = f.indices;
    // giflib drops (without freeing) the previous frame's local table when this one has none.
    if (!localMap && w.get()->Image.ColorMap) {
        GifFreeMapObject(w.get()->Image.ColorMap);
        w.get()->Image.ColorMap = nullptr;
    }
    // Every frame starts at the screen's top left and is not interlaced; a null localMap makes the
    // frame use the global table.
    w.check(EGifPutImageDesc(w.get(), 0, 0, bmp.width(), bmp.height(), false, localMap));
    // One reusable row buffer of width bytes, since the indices are 8-bit.
    std::vector<GifPixelType> line(std::size_t(bmp.width()));
    for (int y = 0; y < bmp.height(); ++y) {
        // giflib masks the line in place, so it gets a copy.
        std::memcpy(line.data(), bmp.scanline(y), line.size());
        w.check(EGifPutLine(w.get(), line.data(), bmp.width()));
    }
}

} // namespace

void writeGifFrames(ByteSink& sink, const std::vector<Bitmap>& frames, const FormatParams& params) {
    // The sink's name is used only to label error messages.
    const std::string path = sink.name();
    if (frames.empty()) throw Error("Cannot save " + path + ": there are no frames to write");
    int width = 0, height = 0;
    // Every frame is checked before anything is written, so an empty frame, or one over the 16-bit
    // GIF size fields, fails with no output.
    for (const Bitmap& f : frames) {
        if (f.isNull()) throw Error("Cannot save " + path + ": a frame is empty");
        if (f.width() > 65535 || f.height() > 65535)
            throw Error("GIF images are limited to 65535 x 65535 pixels");
        // The logical screen takes the largest width and the largest height over all frames, which
        // may come from different frames: 100x50 and 40x80 give 100x80.
        width = std::max(width, f.width());
        height = std::max(height, f.height());
    }
    std::vector<IndexedFrame> indexed;
    indexed.reserve(frames.size());
    for (const Bitmap& f : frames)
        indexed.push_back(indexFrame(f, params));
    GifWriter w(sink);
    // The first frame's palette becomes the global table, so neither that frame nor any later
    // frame with an equal palette needs a local table.
    const MapPtr global = makeColorMap(indexed[0].palette);
    w.check(EGifPutScreenDesc(w.get(), width, height, 8, 0, global.get()));
    const bool animated = frames.size() > 1;
    if (animated) putLoopForever(w);
    for (const IndexedFrame& f : indexed) {
        MapPtr local;
        // Palettes are compared by content. An unequal one gets its own table, which MapPtr frees
        // at the end of this iteration.
        if (f.palette != indexed[0].palette) local = makeColorMap(f.palette);
        putFrame(w, f, local.get(), animated, params.gifFrameDelayMs);
    }
    // close() writes the end of the file and, unlike the destructor, reports a failure.
    w.close();
}

void writeGifFrames(
    const std::string& path, const std::vector<Bitmap>& frames, const FormatParams& params) {
    // The same encoder, writing into the sink that writeFileAtomically supplies for path.
    writeFileAtomically(path, [&](ByteSink& sink) { writeGifFrames(sink, frames, params); });
}

} // namespace ie::io
