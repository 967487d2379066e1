// Camera RAW files through LibRaw, with the import options; chosen by extension.
#include "io/codecs/Codecs.h"
#include "io/codecs/RawExif.h"
#include "io/codecs/RawOptions.h"
#include "io/codecs/SampleRows.h"
#include "io/codecs/SourceBytes.h"

#include "imaging/Error.h"
#include "imaging/Parallel.h"
#include "io/CodecRegistry.h"
#include "io/ImageIO.h"
#include "io/RawFileSize.h"

#include <libraw.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

namespace ie::io {

namespace {

const char* const kLoadFailed = "This image could not be loaded.";

constexpr const char* kExtensions[] = { ".cr2", ".cr3", ".crw", ".nef", ".nrw", ".arw", ".srf",
    ".sr2", ".dng", ".raf", ".orf", ".rw2", ".pef", ".srw", ".x3f", ".3fr", ".mef", ".mos", ".erf",
    ".kdc", ".dcr", ".mrw", ".raw", ".rwl", ".iiq" };

bool isRawExtension(const std::string& ext) {
    return std::any_of(
        std::begin(kExtensions), std::end(kExtensions), [&](const char* e) { return ext == e; });
}

bool hasAt(std::span<const std::uint8_t> head, std::size_t at, std::string_view bytes) {
    return head.size() >= at + bytes.size()
        && std::memcmp(head.data() + at, bytes.data(), bytes.size()) == 0;
}

bool isTiff(std::span<const std::uint8_t> head) {
    return hasAt(head, 0, std::string_view("II*\0", 4))
        || hasAt(head, 0, std::string_view("MM\0*", 4));
}

/// Signatures that only RAW files have (Olympus, Panasonic, Fujifilm, Canon, Sigma, Minolta).
bool isRawOnlySignature(std::span<const std::uint8_t> head) {
    return hasAt(head, 0, "IIRO") || hasAt(head, 0, "IIRS")
        || hasAt(head, 0, std::string_view("IIU\0", 4)) || hasAt(head, 0, "FUJIFILM")
        || hasAt(head, 4, "ftypcrx ") || hasAt(head, 6, "HEAPCCDR") || hasAt(head, 0, "FOVb")
        || hasAt(head, 0, std::string_view("\0MRM", 4));
}

struct ProcessedFree {
    void operator()(libraw_processed_image_t* p) const { LibRaw::dcraw_clear_mem(p); }
};
using ProcessedPtr = std::unique_ptr<libraw_processed_image_t, ProcessedFree>;

Bitmap fromProcessed(const libraw_processed_image_t& img) {
    if (img.type != LIBRAW_IMAGE_BITMAP || (img.colors != 1 && img.colors != 3)
        || (img.bits != 8 && img.bits != 16))
        throw Error(kLoadFailed);
    Plane::checkSize(img.width, img.height);
    const SampleLayout layout { img.colors, false, img.bits };
    const std::size_t rowBytes = layout.rowBytes(img.width);
    if (std::size_t(img.data_size) < rowBytes * img.height) throw Error(kLoadFailed);
    Bitmap bmp = newBitmapFor(img.width, img.height, layout);
    const unsigned char* data = img.data;
    parallelFor(0, img.height, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y)
            unpackRow(bmp, y, layout, data + std::size_t(y) * rowBytes);
    });
    return bmp;
}

/// The embedded JPEG decoded by the program's JPEG codec, at the smallest scale whose longer side
/// reaches `minLongSide` (0: full size).
Bitmap decodeJpeg(const unsigned char* data, std::size_t size, int minLongSide) {
    const auto jpeg = CodecRegistry::instance().forExtension(".jpg");
    if (!jpeg) throw Error(kLoadFailed);
    ReadOptions options;
    options.minLongSide = minLongSide;
    return jpeg->read(MemorySource({ data, size }, "preview.jpg"), options).bitmap;
}

/// The preview the camera stored; null when there is none usable.
Bitmap decodePreview(LibRaw& raw, int minLongSide) {
    if (raw.unpack_thumb() != LIBRAW_SUCCESS) return {};
    int err = 0;
    ProcessedPtr thumb(raw.dcraw_make_mem_thumb(&err));
    if (!thumb) return {};
    try {
        if (thumb->type == LIBRAW_IMAGE_JPEG)
            return decodeJpeg(thumb->data, thumb->data_size, minLongSide);
        return fromProcessed(*thumb);
    } catch (const Error&) {
        return {};
    }
}

Bitmap decodeSensor(LibRaw& raw) {
    if (raw.unpack() != LIBRAW_SUCCESS || raw.dcraw_process() != LIBRAW_SUCCESS)
        throw Error(kLoadFailed);
    int err = 0;
    ProcessedPtr img(raw.dcraw_make_mem_image(&err));
    if (!img) throw Error(kLoadFailed);
    return fromProcessed(*img);
}

/// LibRaw's flip codes as EXIF orientations.
int orientationOf(int flip) {
    switch (flip) {
    case 3:
        return 3;
    case 5:
        return 8;
    case 6:
        return 6;
    default:
        return 1;
    }
}

RawShotInfo shotInfo(const libraw_data_t& d, const Bitmap& bmp, bool preview) {
    RawShotInfo info;
    info.make = d.idata.make;
    info.model = d.idata.model;
    info.software = d.idata.software;
    info.artist = d.other.artist;
    info.lensMake = d.lens.LensMake;
    info.lensModel = d.lens.Lens;
    info.timestamp = d.other.timestamp;
    info.fNumber = d.other.aperture;
    info.exposureTime = d.other.shutter;
    info.focalLength = d.other.focal_len;
    info.isoSpeed = d.other.iso_speed;
    info.width = bmp.width();
    info.height = bmp.height();
    // LibRaw turns decoded sensor data itself, but not the camera's preview.
    info.orientation = preview ? orientationOf(d.sizes.flip) : 1;
    return info;
}

/// True when the camera's preview is big enough for a read asking for `minLongSide`: then it
/// stands in for the far slower decoding of the sensor data.
bool previewSuffices(const libraw_thumbnail_t& thumb, int minLongSide) {
    return minLongSide > 0 && std::max<int>(thumb.twidth, thumb.theight) >= minLongSide;
}

/// Opens the file by its path (LibRaw reads only what it needs), other sources from memory;
/// `bytes` holds those and must outlive `raw`.
void openRaw(LibRaw& raw, const ByteSource& source, std::optional<SourceBytes>& bytes) {
    const std::string path = source.path();
    int result = 0;
    if (!path.empty()) {
        result = raw.open_file(path.c_str());
    } else {
        bytes.emplace(source);
        const auto data = bytes->bytes();
        result = raw.open_buffer(const_cast<std::uint8_t*>(data.data()), data.size());
    }
    if (result != LIBRAW_SUCCESS) throw Error(kLoadFailed);
}

DecodedImage decodeRaw(const ByteSource& source, const RawParams& params, int minLongSide) {
    auto raw = std::make_unique<LibRaw>(0);
    // LibRaw reports damaged data on stderr; the failure reaches the user as our error instead.
    raw->set_dataerror_handler([](void*, const char*, int) {}, nullptr);
    raw->set_memerror_handler([](void*, const char*, const char*) {}, nullptr);
    applyRawParams(params, raw->imgdata.params);
    std::optional<SourceBytes> bytes;
    openRaw(*raw, source, bytes);
    const auto& sizes = raw->imgdata.sizes;
    Plane::checkSize(sizes.raw_width, sizes.raw_height);
    Plane::checkSize(sizes.width, sizes.height);
    const bool previewSize
        = params.size == RawSize::EmbeddedJpeg || params.size == RawSize::Thumbnail;
    const bool wantPreview = previewSize || previewSuffices(raw->imgdata.thumbnail, minLongSide);
    Bitmap bmp = wantPreview ? decodePreview(*raw, minLongSide) : Bitmap();
    const bool preview = !bmp.isNull();
    if (!preview) {
        // Without a usable preview a half-size decode is the quick stand-in, where it still
        // reaches the size asked for.
        const bool halfReaches = std::max<int>(sizes.width, sizes.height) / 2 >= minLongSide;
        if (previewSize || (wantPreview && halfReaches)) raw->imgdata.params.half_size = 1;
        bmp = decodeSensor(*raw);
        if (params.autoAdjustColors) autoAdjustColors(bmp);
    }
    DecodedImage out;
    out.metadata.exif = makeRawExif(shotInfo(raw->imgdata, bmp, preview));
    out.bitmap = std::move(bmp);
    return out;
}

class RawCodec final : public Codec {
public:
    std::string name() const override { return "Camera RAW"; }
    std::vector<std::string> extensions() const override {
        return { std::begin(kExtensions), std::end(kExtensions) };
    }
    bool canWrite() const override { return false; }

    /// Accepts TIFF's signature too: TIFF-based RAW files (.nef, .dng ...) must come here by
    /// their extension rather than go to the TIFF codec.
    bool matches(std::span<const std::uint8_t> head) const override {
        return isTiff(head) || isRawOnlySignature(head);
    }

    DecodedImage read(const ByteSource& source, const ReadOptions& options) const override {
        const auto head = source.head(64);
        if (!isRawFile(source.name(), head))
            return generalCodec(head, source.name()).read(source, options);
        try {
            return decodeRaw(source, options.raw, options.minLongSide);
        } catch (const Error&) {
            // As a last resort the file may still be an ordinary image (a DNG LibRaw can't
            // decode is still a TIFF).
        }
        if (const Codec* other = otherCodecFor(head)) {
            try {
                return other->read(source, options);
            } catch (const Error&) { }
        }
        throw Error(kLoadFailed);
    }

    int pageCount(const ByteSource& source) const override {
        const auto head = source.head(64);
        return isRawFile(source.name(), head) ? 1
                                              : generalCodec(head, source.name()).pageCount(source);
    }

private:
    static bool isRawFile(const std::string& path, std::span<const std::uint8_t> head) {
        return isRawExtension(extensionOf(path)) || isRawOnlySignature(head);
    }

    /// The codec that would read the file if this one weren't there.
    const Codec* otherCodecFor(std::span<const std::uint8_t> head) const {
        const auto& codecs = CodecRegistry::instance().codecs();
        for (auto it = codecs.rbegin(); it != codecs.rend(); ++it)
            if (it->get() != this && (*it)->canRead() && (*it)->matches(head)) return it->get();
        return nullptr;
    }

    /// A plain TIFF with another extension reaches this codec through its signature.
    const Codec& generalCodec(std::span<const std::uint8_t> head, const std::string& path) const {
        if (const Codec* other = otherCodecFor(head)) return *other;
        throw Error("Unable to open file: " + path + " (unknown or unsupported image format)");
    }
};

} // namespace

std::optional<std::pair<int, int>> rawFullSize(const std::string& path) {
    auto raw = std::make_unique<LibRaw>(0);
    raw->set_dataerror_handler([](void*, const char*, int) {}, nullptr);
    if (raw->open_file(path.c_str()) != LIBRAW_SUCCESS) return std::nullopt;
    const auto& s = raw->imgdata.sizes;
    if (s.width <= 0 || s.height <= 0) return std::nullopt;
    // Flips 5 and 6 (a quarter turn) swap the sides.
    if (s.flip & 4) return std::pair { int(s.height), int(s.width) };
    return std::pair { int(s.width), int(s.height) };
}

std::shared_ptr<const Codec> makeRawCodec() {
    return std::make_shared<RawCodec>();
}

} // namespace ie::io
