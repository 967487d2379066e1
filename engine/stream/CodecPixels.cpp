/*
 * Maps a layer's requested pixel compression to the value actually stored, and turns layer bitmaps
 * into JPEG or PNG bytes and back through the image I/O codecs. The format number picks a file
 * extension, and the extension picks the encoder or the registry's codec.
 */
#include "stream/CodecPixels.h"

#include "imaging/Convert.h"
#include "imaging/Error.h"
#include "io/CodecRegistry.h"
#include "io/ImageIO.h"
#include "stream/RawBitmap.h"

namespace ie {

namespace {

// Every value other than kFormatJpeg gives ".png".
const char* extensionOfFormat(std::int32_t format) {
    return format == kFormatJpeg ? ".jpg" : ".png";
}

} // namespace

bool isLayerCodecFormat(std::int32_t format) {
    return format == kFormatJpeg || format == kFormatPng;
}

std::int32_t storedPixelCompression(std::int32_t requested, bool transparent) {
    std::int32_t v = requested;
    // Worked cases: 10008 on a transparent layer becomes 8 (kFormatPng), and on an opaque one
    // kFormatJpeg; 9998 on a transparent layer becomes -2, which no branch below accepts, so it is
    // stored as kRawZlib.
    if (v == 1 || v == 10001)
        v = kRawZlib;
    else if (v >= 9998)
        v = transparent ? v - 10000 : kFormatJpeg;
    if (v == kRawZlib || v == kRawStored || isLayerCodecFormat(v)) return v;
    return kRawZlib;
}

std::vector<std::uint8_t> encodeLayerPixels(const Bitmap& bitmap, std::int32_t format) {
    const PixelFormat f = bitmap.pixelFormat();
    // Pixels are reduced to a format the codec stores: Bw1 stays as it is, both grey depths become
    // Gray8, and everything else becomes Rgb24.
    const PixelFormat target = f == PixelFormat::Bw1            ? f
        : (f == PixelFormat::Gray8 || f == PixelFormat::Gray16) ? PixelFormat::Gray8
                                                                : PixelFormat::Rgb24;
    return io::encodeImage(extensionOfFormat(format), convertTo(bitmap, target));
}

Bitmap decodeLayerPixels(const std::vector<std::uint8_t>& bytes, std::int32_t format) {
    if (!isLayerCodecFormat(format))
        throw Error(
            "A layer's pixels use an unsupported compression (" + std::to_string(format) + ")");
    auto codec = io::CodecRegistry::instance().forExtension(extensionOfFormat(format));
    if (!codec) throw Error("No codec for layer pixels");
    return codec->read(MemorySource(bytes, "layer pixels"), io::ReadOptions {}).bitmap;
}

} // namespace ie
