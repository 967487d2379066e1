/*
 * Turns bitmaps into PNG, lossless WebP or JPEG file bytes and back through the engine's image
 * I/O, which picks its codec from a file-name extension. Decoding reads the leading signature
 * bytes to choose that name, so the loader sees an extension that matches the bytes whatever the
 * answer's actual type.
 */
#include "ImageBytes.h"

#include "imaging/Error.h"
#include "io/ImageIO.h"

#include <cstring>

namespace vst::ai {
namespace {

const char* extensionFor(ImageEncoding encoding) {
    switch (encoding) {
    case ImageEncoding::Png:
        return ".png";
    case ImageEncoding::WebpLossless:
        return ".webp";
    case ImageEncoding::Jpeg:
        return ".jpg";
    }
    // Reached only for a value outside the enum; PNG is the fallback.
    return ".png";
}

const char* fileNameBySignature(std::span<const std::uint8_t> b) {
    // Each test checks the length first, so a short answer is never read past its end.
    if (b.size() >= 8 && std::memcmp(b.data(), "\x89PNG\r\n\x1a\n", 8) == 0) return "answer.png";
    if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return "answer.jpg";
    if (b.size() >= 12 && std::memcmp(b.data(), "RIFF", 4) == 0
        && std::memcmp(b.data() + 8, "WEBP", 4) == 0)
        return "answer.webp";
    return nullptr;
}

} // namespace

std::vector<std::uint8_t> encodeImage(
    const ie::Bitmap& bitmap, ImageEncoding encoding, int pngLevel) {
    ie::io::FormatParams params;
    params.webpLossless = true;
    // For lossless WebP this is the effort; beyond this the file shrinks little for much more time.
    params.webpQuality = 50;
    params.jpegQuality = 95;
    params.pngCompression = pngLevel;
    return ie::io::encodeImage(extensionFor(encoding), bitmap, params);
}

ie::Bitmap decodeImage(std::span<const std::uint8_t> bytes) {
    // A null name means none of the three signatures matched, so the bytes are refused before the
    // loader sees them.
    const char* name = fileNameBySignature(bytes);
    if (!name) throw ie::Error("The service's answer holds no PNG, JPEG or WebP image.");
    return ie::io::loadImage(ie::MemorySource(bytes, name)).bitmap;
}

} // namespace vst::ai
