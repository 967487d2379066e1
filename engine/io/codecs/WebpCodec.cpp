/*
 * Decodes WebP files into bitmaps with their metadata and exposes the format as a Codec whose
 * writing goes to writeWebp. openWebp holds the whole file and parses its container. readWebp then
 * checks the canvas size and the requested frame, and sends still files to decodeStill and
 * animated ones to decodeAnimationFrame. Both of these copy the decoded RGB(A) pixels through
 * fromPixels into an Rgb24 bitmap with an optional alpha plane. readMetadata copies the EXIF, XMP
 * and ICC chunks from the same parsed container.
 */
#include "imaging/Error.h"
#include "imaging/Parallel.h"
#include "io/ImageIO.h"
#include "io/codecs/Codecs.h"
#include "io/codecs/DecodeLimits.h"
#include "io/codecs/SourceBytes.h"
#include "io/codecs/WebpWrite.h"

#include <webp/decode.h>
#include <webp/demux.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace ie::io {

namespace {

struct DemuxDeleter {
    void operator()(WebPDemuxer* d) const { WebPDemuxDelete(d); }
};
using DemuxPtr = std::unique_ptr<WebPDemuxer, DemuxDeleter>;

struct AnimDecoderDeleter {
    void operator()(WebPAnimDecoder* d) const { WebPAnimDecoderDelete(d); }
};

// Turns a decoder status into text for error messages; codes not listed here keep their numeric
// value in the text.
std::string statusText(VP8StatusCode status) {
    switch (status) {
    case VP8_STATUS_OUT_OF_MEMORY:
        return "not enough memory";
    case VP8_STATUS_BITSTREAM_ERROR:
        return "the image data is damaged";
    case VP8_STATUS_UNSUPPORTED_FEATURE:
        return "the file uses a WebP feature that is not supported";
    case VP8_STATUS_NOT_ENOUGH_DATA:
        return "the file is truncated";
    default:
        return "WebP decoder error " + std::to_string(int(status));
    }
}

// A whole file held in memory with its container parsed.
struct WebpFile {
    explicit WebpFile(const ByteSource& source)
        : bytes(source) { }
    // bytes is declared before demux, so it is built first and destroyed last; the demuxer reads
    // from these bytes, which therefore outlive it.
    SourceBytes bytes;
    DemuxPtr demux;
    // Views the held bytes as the WebPData the library's parsers take; no bytes are copied.
    WebPData data() const { return { bytes.bytes().data(), bytes.bytes().size() }; }
    // Reads a container feature such as canvas size, frame count or format flags; demux must
    // already be set, as openWebp does.
    std::uint32_t get(WebPFormatFeature f) const { return WebPDemuxGetI(demux.get(), f); }
};

// A returned file always has a demuxer; a file the demuxer rejects throws instead.
WebpFile openWebp(const ByteSource& source) {
    WebpFile f(source);
    const WebPData data = f.data();
    f.demux.reset(WebPDemux(&data));
    if (!f.demux) throw Error("not a valid WebP file (damaged or truncated)");
    return f;
}

std::vector<std::uint8_t> chunk(const WebpFile& f, const char* fourcc) {
    WebPChunkIterator it;
    // Index 1 asks for the first chunk with this fourcc; an absent chunk yields an empty vector.
    if (!WebPDemuxGetChunk(f.demux.get(), fourcc, 1, &it)) return {};
    std::vector<std::uint8_t> out(it.chunk.bytes, it.chunk.bytes + it.chunk.size);
    // The chunk bytes are copied out before the iterator is released.
    WebPDemuxReleaseChunkIterator(&it);
    return out;
}

Metadata readMetadata(const WebpFile& f) {
    Metadata meta;
    meta.exif = chunk(f, "EXIF");
    // Some writers keep the JPEG APP1 prefix; the EXIF block starts at the TIFF header.
    static const std::uint8_t prefix[] = { 'E', 'x', 'i', 'f', 0, 0 };
    // Only a block longer than the six prefix bytes is checked, so a bare prefix stays as read.
    if (meta.exif.size() > 6 && std::equal(prefix, prefix + 6, meta.exif.begin()))
        meta.exif.erase(meta.exif.begin(), meta.exif.begin() + 6);
    const auto xmp = chunk(f, "XMP ");
    // XMP is kept as text, so the chunk bytes are copied into meta.xmp's character type.
    meta.xmp.assign(xmp.begin(), xmp.end());
    meta.iccProfile = chunk(f, "ICCP");
    return meta;
}

// RGB(A) rows of a decoded buffer into a bitmap with an alpha plane when `alpha`.
Bitmap fromPixels(const std::uint8_t* pixels, int stride, int w, int h, bool rgba, bool alpha) {
    // RGB goes to the bitmap's scanlines; alpha, when wanted, goes to a separate plane.
    Bitmap bmp(w, h, PixelFormat::Rgb24);
    if (alpha) bmp.addAlphaPlane();
    // Rows are split among workers, and each worker writes only its own rows of bmp.
    parallelFor(0, h, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const std::uint8_t* src = pixels + std::size_t(y) * stride;
            std::uint8_t* dst = bmp.mutableScanline(y);
            // Without an alpha byte the row is copied whole as w packed RGB triples.
            if (!rgba) {
                std::memcpy(dst, src, std::size_t(w) * 3);
                continue;
            }
            std::uint8_t* a = alpha ? bmp.mutableAlphaLine(y) : nullptr;
            for (int x = 0; x < w; ++x) {
                // Each 4-byte pixel gives its first three bytes as colour; the fourth goes to the
                // plane only when one was added and is dropped otherwise.
                std::memcpy(dst + x * 3, src + x * 4, 3);
                if (a) a[x] = src[x * 4 + 3];
            }
        }
    });
    return bmp;
}

Bitmap decodeStill(const WebpFile& f) {
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) throw Error("the WebP library version does not match");
    // WebPGetFeatures reads width, height and the alpha flag from the headers without decoding, so
    // the size is checked before any pixel buffer exists.
    const VP8StatusCode probe
        = WebPGetFeatures(f.bytes.bytes().data(), f.bytes.bytes().size(), &config.input);
    if (probe != VP8_STATUS_OK) throw Error("cannot read the WebP image: " + statusText(probe));
    Plane::checkSize(config.input.width, config.input.height);
    const bool alpha = config.input.has_alpha != 0;
    // The output layout follows the alpha flag, which is why fromPixels gets the same value for
    // rgba and alpha.
    config.output.colorspace = alpha ? MODE_RGBA : MODE_RGB;
    config.options.use_threads = 1;
    const VP8StatusCode status
        = WebPDecode(f.bytes.bytes().data(), f.bytes.bytes().size(), &config);
    if (status != VP8_STATUS_OK) {
        // The library may have allocated the output buffer before failing, so it is freed before
        // throwing.
        WebPFreeDecBuffer(&config.output);
        throw Error("cannot decode the WebP image: " + statusText(status));
    }
    const WebPRGBABuffer& out = config.output.u.RGBA;
    Bitmap bmp
        = fromPixels(out.rgba, out.stride, config.output.width, config.output.height, alpha, alpha);
    // fromPixels has already copied the pixels, so the library's buffer can be released.
    WebPFreeDecBuffer(&config.output);
    return bmp;
}

// Frame `index` of an animation as a viewer shows it: earlier frames blended and disposed.
Bitmap decodeAnimationFrame(const WebpFile& f, int index) {
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options))
        throw Error("the WebP library version does not match");
    options.color_mode = MODE_RGBA;
    options.use_threads = 1;
    const WebPData data = f.data();
    std::unique_ptr<WebPAnimDecoder, AnimDecoderDeleter> dec(WebPAnimDecoderNew(&data, &options));
    if (!dec) throw Error("cannot read the WebP animation (damaged or truncated)");
    WebPAnimInfo info;
    if (!WebPAnimDecoderGetInfo(dec.get(), &info)) throw Error("cannot read the WebP animation");
    std::uint8_t* canvas = nullptr;
    // The decoder hands back the whole canvas after compositing each frame onto the earlier ones,
    // so frames 0 to index are decoded in order; index 2 takes three calls.
    for (int i = 0; i <= index; ++i) {
        int timestamp = 0;
        if (!WebPAnimDecoderGetNext(dec.get(), &canvas, &timestamp))
            throw Error("cannot decode frame " + std::to_string(i + 1) + " of the WebP animation");
    }
    // canvas belongs to dec and stays valid until dec is destroyed on return, after fromPixels has
    // copied it.
    const int w = int(info.canvas_width), h = int(info.canvas_height);
    const std::size_t n = std::size_t(w) * h;
    bool opaque = true;
    // The scan stops at the first pixel whose alpha is below 255; an alpha plane is added only
    // then, so a fully opaque frame becomes a plain RGB bitmap.
    for (std::size_t i = 0; i < n && opaque; ++i)
        opaque = canvas[i * 4 + 3] == 255;
    return fromPixels(canvas, w * 4, w, h, true, !opaque);
}

std::string framesWording(int n) {
    // Singular only for exactly one: "1 frame", "3 frames".
    return std::to_string(n) + (n == 1 ? " frame" : " frames");
}

DecodedImage readWebp(const ByteSource& source, int index) {
    const WebpFile f = openWebp(source);
    // Both the canvas size and the RGBA size it implies are checked before decoding. The product
    // is width x height x 4 computed in 64 bits, so a 1000 x 1000 canvas claims 4,000,000 bytes,
    // which is passed with the file's length to checkDecodeClaim.
    Plane::checkSize(f.get(WEBP_FF_CANVAS_WIDTH), f.get(WEBP_FF_CANVAS_HEIGHT));
    checkDecodeClaim(std::uint64_t(f.get(WEBP_FF_CANVAS_WIDTH)) * f.get(WEBP_FF_CANVAS_HEIGHT) * 4,
        f.bytes.bytes().size(), ratio::kAny, "WebP");
    const int frames = int(f.get(WEBP_FF_FRAME_COUNT));
    // index is zero-based but the message counts from one: index 3 on a two-frame file reports
    // frame 4 and "2 frames".
    if (index < 0 || index >= frames)
        throw Error("Frame " + std::to_string(index + 1) + " does not exist in " + source.name()
            + " (it has " + framesWording(frames) + ")");
    DecodedImage out;
    // The container's animation flag, not the frame count, chooses the decoder.
    const bool animated = (f.get(WEBP_FF_FORMAT_FLAGS) & ANIMATION_FLAG) != 0;
    out.bitmap = animated ? decodeAnimationFrame(f, index) : decodeStill(f);
    out.metadata = readMetadata(f);
    return out;
}

class WebpCodec final : public Codec {
public:
    std::string name() const override { return "WebP"; }
    std::vector<std::string> extensions() const override { return { ".webp" }; }

    bool matches(std::span<const std::uint8_t> head) const override {
        // Needs at least 12 bytes, with "RIFF" at offset 0 and "WEBP" at offset 8; the RIFF size
        // in bytes 4 to 7 is not looked at.
        return head.size() >= 12 && std::memcmp(head.data(), "RIFF", 4) == 0
            && std::memcmp(head.data() + 8, "WEBP", 4) == 0;
    }

    DecodedImage read(const ByteSource& source, const ReadOptions& options) const override {
        return readWebp(source, options.pageIndex);
    }

    int pageCount(const ByteSource& source) const override {
        // The container is parsed afresh on every call.
        return int(openWebp(source).get(WEBP_FF_FRAME_COUNT));
    }

    void write(ByteSink& sink, const Bitmap& bitmap, const FormatParams& params,
        const Metadata& metadata) const override {
        writeWebp(sink, bitmap, params, metadata);
    }

    // True because writeWebp stores the EXIF, XMP and ICC data in the file.
    bool embedsMetadata() const override { return true; }
};

} // namespace

std::shared_ptr<const Codec> makeWebpCodec() {
    return std::make_shared<WebpCodec>();
}

} // namespace ie::io
