/*
 * Encodes a bitmap as a WebP file in memory and passes the bytes to a ByteSink. writeWebp first
 * checks the size. encode then builds encoder settings from FormatParams, packs the pixels into
 * one RGB or RGBA buffer, and lets libwebp write the compressed image into a MemoryWriter. When
 * any metadata is present, withMetadata reparses that output with the mux library and adds ICC,
 * EXIF and XMP chunks before the bytes reach the sink.
 */
#include "io/codecs/WebpWrite.h"

#include "imaging/Convert.h"
#include "imaging/Error.h"
#include "imaging/Parallel.h"
#include "io/FormatParamTable.h"

#include <webp/encode.h>
#include <webp/mux.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace ie::io {

namespace {

// The library's own limit on either side of an image.
constexpr int kMaxSide = WEBP_MAX_DIMENSION;

// The pixels in one contiguous RGB or RGBA buffer, as the encoder imports them.
struct PackedPixels {
    std::vector<std::uint8_t> data;
    int stride = 0;
    bool alpha = false;
};

PackedPixels pack(const Bitmap& bitmap) {
    const PixelFormat f = bitmap.pixelFormat();
    // Rgb24 and Rgba32 are taken as they are; every other format is converted to Rgb24, which
    // carries no alpha.
    const Bitmap src = f == PixelFormat::Rgb24 || f == PixelFormat::Rgba32
        ? bitmap
        : convertTo(bitmap, PixelFormat::Rgb24);
    PackedPixels p;
    p.alpha = src.hasAlpha();
    const int w = src.width();
    // The stride is tight, 4 bytes per pixel with alpha and 3 without; 640 pixels wide with alpha
    // gives 2560.
    p.stride = w * (p.alpha ? 4 : 3);
    p.data.resize(std::size_t(p.stride) * src.height());
    parallelFor(0, src.height(), [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            std::uint8_t* dst = p.data.data() + std::size_t(y) * p.stride;
            const std::uint8_t* rgb = src.scanline(y);
            // Without a separate alpha plane the scanline is already in the packed layout and is
            // copied whole, stride bytes.
            if (!src.hasAlphaPlane()) {
                std::memcpy(dst, rgb, std::size_t(p.stride));
                continue;
            }
            const std::uint8_t* a = src.alphaLine(y);
            for (int x = 0; x < w; ++x) {
                // With a plane, each RGB triple is interleaved with its alpha value into one
                // 4-byte pixel.
                std::memcpy(dst + x * 4, rgb + x * 3, 3);
                dst[x * 4 + 3] = a[x];
            }
        }
    });
    return p;
}

// Both memory errors read the same; codes not listed keep their numeric value in the text.
std::string encodeErrorText(WebPEncodingError e) {
    switch (e) {
    case VP8_ENC_ERROR_OUT_OF_MEMORY:
    case VP8_ENC_ERROR_BITSTREAM_OUT_OF_MEMORY:
        return "not enough memory";
    case VP8_ENC_ERROR_BAD_DIMENSION:
        return "the image size is not allowed in WebP";
    case VP8_ENC_ERROR_FILE_TOO_BIG:
        return "the encoded image is too large for WebP";
    default:
        return "encoder error " + std::to_string(int(e));
    }
}

WebPConfig makeConfig(const FormatParams& params) {
    WebPConfig config;
    if (!WebPConfigInit(&config)) throw Error("the WebP library version does not match");
    config.lossless = params.webpLossless ? 1 : 0;
    // For lossless this is the effort spent on smaller files.
    config.quality = float(format_param::webpQuality.clamp(params.webpQuality));
    config.exact = config.lossless; // keep colours under transparent pixels bit for bit
    config.thread_level = 1;
    if (!WebPValidateConfig(&config)) throw Error("invalid WebP encoder settings");
    return config;
}

// Owns a WebPMemoryWriter and clears its buffer on destruction; copying is deleted so that no two
// owners clear the same buffer.
struct MemoryWriter {
    WebPMemoryWriter w;
    MemoryWriter() { WebPMemoryWriterInit(&w); }
    ~MemoryWriter() { WebPMemoryWriterClear(&w); }
    MemoryWriter(const MemoryWriter&) = delete;
    MemoryWriter& operator=(const MemoryWriter&) = delete;
};

void encode(const Bitmap& bitmap, const FormatParams& params, MemoryWriter& out) {
    const WebPConfig config = makeConfig(params);
    const PackedPixels pixels = pack(bitmap);
    WebPPicture pic;
    if (!WebPPictureInit(&pic)) throw Error("the WebP library version does not match");
    pic.width = bitmap.width();
    pic.height = bitmap.height();
    pic.use_argb = config.lossless; // lossless must not pass through YUV
    // With writer and custom_ptr set, WebPEncode appends its output to out.w, which keeps it after
    // pic is freed.
    pic.writer = WebPMemoryWrite;
    pic.custom_ptr = &out.w;
    // The import fills buffers owned by pic, which WebPPictureFree releases below.
    const int imported = pixels.alpha
        ? WebPPictureImportRGBA(&pic, pixels.data.data(), pixels.stride)
        : WebPPictureImportRGB(&pic, pixels.data.data(), pixels.stride);
    const bool ok = imported && WebPEncode(&config, &pic);
    // The error code is read before pic is freed; a failed import is reported as out of memory.
    const WebPEncodingError error = imported ? pic.error_code : VP8_ENC_ERROR_OUT_OF_MEMORY;
    WebPPictureFree(&pic);
    if (!ok) throw Error("WebP encoding failed: " + encodeErrorText(error));
}

struct MuxDeleter {
    void operator()(WebPMux* m) const { WebPMuxDelete(m); }
};

void setChunk(WebPMux* mux, const char* fourcc, const std::uint8_t* bytes, std::size_t size) {
    // Empty metadata fields add no chunk at all.
    if (size == 0) return;
    const WebPData chunk { bytes, size };
    // The final 1 makes the mux copy the bytes, so meta need not outlive it.
    if (WebPMuxSetChunk(mux, fourcc, &chunk, 1) != WEBP_MUX_OK)
        throw Error(std::string("cannot add the ") + fourcc + " chunk to the WebP file");
}

// The encoded image with the metadata chunks added (an extended-format file).
std::vector<std::uint8_t> withMetadata(const WebPMemoryWriter& image, const Metadata& meta) {
    const WebPData data { image.mem, image.size };
    // The 1 makes the mux copy the encoded image rather than point into the writer's buffer.
    std::unique_ptr<WebPMux, MuxDeleter> mux(WebPMuxCreate(&data, 1));
    if (!mux) throw Error("cannot prepare the WebP metadata");
    setChunk(mux.get(), "ICCP", meta.iccProfile.data(), meta.iccProfile.size());
    setChunk(mux.get(), "EXIF", meta.exif.data(), meta.exif.size());
    setChunk(
        mux.get(), "XMP ", reinterpret_cast<const std::uint8_t*>(meta.xmp.data()), meta.xmp.size());
    WebPData assembled;
    WebPDataInit(&assembled);
    // The assembled buffer belongs to the caller; it is copied into a vector and then freed with
    // WebPDataClear.
    if (WebPMuxAssemble(mux.get(), &assembled) != WEBP_MUX_OK)
        throw Error("cannot add the metadata to the WebP file");
    std::vector<std::uint8_t> out(assembled.bytes, assembled.bytes + assembled.size);
    WebPDataClear(&assembled);
    return out;
}

} // namespace

void writeWebp(
    ByteSink& sink, const Bitmap& bitmap, const FormatParams& params, const Metadata& metadata) {
    // Empty and oversized bitmaps are rejected before any encoding work starts.
    if (bitmap.isNull()) throw Error("Cannot save " + sink.name() + ": the image is empty");
    if (bitmap.width() > kMaxSide || bitmap.height() > kMaxSide)
        throw Error("WebP images are limited to " + std::to_string(kMaxSide) + " x "
            + std::to_string(kMaxSide) + " pixels");
    MemoryWriter encoded;
    encode(bitmap, params, encoded);
    // With no metadata the encoder's output goes to the sink directly, skipping the mux pass.
    if (metadata.exif.empty() && metadata.xmp.empty() && metadata.iccProfile.empty()) {
        sink.write(encoded.w.mem, encoded.w.size);
        return;
    }
    sink.write(withMetadata(encoded.w, metadata));
}

} // namespace ie::io
