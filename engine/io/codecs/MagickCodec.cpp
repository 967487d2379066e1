// The fallback codec: formats without a direct codec, read and written through Magick++.
#include "io/codecs/Codecs.h"
#include "io/codecs/SampleRows.h"
#include "io/codecs/SourceBytes.h"

#include "imaging/Error.h"
#include "imaging/Parallel.h"
#include "io/ImageIO.h"

#include <Magick++.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>

namespace ie::io {

namespace {

namespace fs = std::filesystem;

// One row of the extension table. Several extensions may share a coder and a label.
struct Format {
    const char* extension;
    const char* magick; ///< the ImageMagick coder
    const char* label; ///< how messages name it
    bool writable;
};

// Extensions the program lists for saving come first; the rest are read as a bonus.
constexpr Format kFormats[] = {
    { ".dpx", "DPX", "DPX", true },
    { ".dcx", "DCX", "DCX", true },
    { ".dcm", "DCM", "DICOM", false },
    { ".dicom", "DCM", "DICOM", false },
    { ".jng", "JNG", "JNG", true },
    { ".cin", "CIN", "Cineon", true },
    { ".pict", "PICT", "PICT", true },
    { ".pct", "PICT", "PICT", true },
    { ".hdp", "JXR", "HD Photo (.hdp)", true },
    { ".wdp", "JXR", "HD Photo (.hdp)", true },
    { ".jxr", "JXR", "HD Photo (.hdp)", true },
    { ".xcf", "XCF", "XCF", false },
    { ".pcd", "PCD", "Photo CD", false },
    { ".sgi", "SGI", "SGI", true },
    { ".ras", "SUN", "Sun raster", true },
    { ".sun", "SUN", "Sun raster", true },
    { ".xpm", "XPM", "XPM", true },
    { ".xbm", "XBM", "XBM", true },
    { ".xwd", "XWD", "XWD", true },
    { ".mng", "MNG", "MNG", true },
    { ".miff", "MIFF", "MIFF", true },
    { ".fits", "FITS", "FITS", true },
    { ".hdr", "HDR", "Radiance HDR", true },
    { ".exr", "EXR", "OpenEXR", true },
    { ".wbmp", "WBMP", "WBMP", true },
};

/// Formats recognised by their first bytes, so a misnamed file still opens.
struct Signature {
    // Only the first `size` bytes of `bytes` are compared.
    const char* magick;
    std::uint8_t bytes[8];
    std::size_t size;
};
// The signatures are checked in order, and the first match wins.
constexpr Signature kSignatures[] = {
    { "DPX", { 'S', 'D', 'P', 'X' }, 4 },
    { "DPX", { 'X', 'P', 'D', 'S' }, 4 },
    { "CIN", { 0x80, 0x2A, 0x5F, 0xD7 }, 4 },
    { "DCX", { 0xB1, 0x68, 0xDE, 0x3A }, 4 },
    { "JNG", { 0x8B, 'J', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A }, 8 },
};

// Returns the coder of the first signature that the head starts with, or null. A head shorter than
// a signature never matches it.
const char* signatureFormat(std::span<const std::uint8_t> head) {
    for (const Signature& s : kSignatures)
        if (head.size() >= s.size && std::memcmp(head.data(), s.bytes, s.size) == 0)
            return s.magick;
    return nullptr;
}

// Uses an exact string comparison, so it relies on extensionOf producing the same form as the
// table.
const Format* formatByExtension(const std::string& ext) {
    for (const Format& f : kFormats)
        if (ext == f.extension) return &f;
    return nullptr;
}

// Returns the first row whose coder matches. Callers use only its coder and label.
const Format* formatByMagick(const char* magick) {
    for (const Format& f : kFormats)
        if (std::strcmp(f.magick, magick) == 0) return &f;
    return nullptr;
}

/// Temporary files of ImageMagick go into a folder of ours, so that clean-up finds them.
std::string temporaryFolder() {
    const fs::path dir = fs::temp_directory_path() / "vistrelune";
    std::error_code ec;
    // Failure to create the folder is swallowed through `ec`, and the path is returned anyway.
    fs::create_directories(dir, ec);
    return dir.string();
}

void initMagick() {
    static std::once_flag once;
    // call_once runs the setup once per process, even when several threads read at the same time.
    // requireCoder calls this before any coder lookup.
    std::call_once(once, [] {
        Magick::InitializeMagick(nullptr);
        MagickCore::ExceptionInfo* ex = MagickCore::AcquireExceptionInfo();
        // Registers the folder as ImageMagick's temporary-path.
        MagickCore::SetImageRegistry(
            MagickCore::StringRegistryType, "temporary-path", temporaryFolder().c_str(), ex);
        MagickCore::DestroyExceptionInfo(ex);
        // Hostile files must not exhaust the machine; system policy may lower these further.
        constexpr MagickCore::MagickSizeType MiB = 1 << 20;
        // With MiB at 2^20, the limits come to 1 GiB of memory, 2 GiB of mapped memory and 4 GiB
        // of disk.
        Magick::ResourceLimits::memory(1024 * MiB);
        Magick::ResourceLimits::map(2048 * MiB);
        Magick::ResourceLimits::disk(4096 * MiB);
        // Caps the pixel count at 256 million, for example 16000 × 16000.
        Magick::ResourceLimits::area(256'000'000);
        Magick::ResourceLimits::width(Plane::kMaxSide);
        Magick::ResourceLimits::height(Plane::kMaxSide);
        Magick::ResourceLimits::listLength(4096);
        // ImageMagick uses no more threads than the program's own thread count.
        Magick::ResourceLimits::thread(MagickCore::MagickSizeType(threadCount()));
        // Time limit of 120 seconds.
        MagickCore::SetMagickResourceLimit(MagickCore::TimeResource, 120);
    });
}

/// The reason alone from ImageMagick's "client: reason `file' @ source-location" messages (the
/// file is a blob here, so its name is empty and any errno text after it is stale).
std::string cleanMessage(const std::string& what) {
    std::string m = what;
    const std::string client = std::string(MagickCore::GetClientName()) + ": ";
    // The client-name prefix is removed only when the message starts with it.
    if (m.rfind(client, 0) == 0) m.erase(0, client.size());
    for (const char* cut : { " `", " @ " })
        if (const auto at = m.find(cut); at != std::string::npos) m.erase(at);
    return m.empty() ? std::string("ImageMagick could not read the file") : m;
}

bool coderAvailable(const char* magick) {
    MagickCore::ExceptionInfo* ex = MagickCore::AcquireExceptionInfo();
    const MagickCore::MagickInfo* info = MagickCore::GetMagickInfo(magick, ex);
    MagickCore::DestroyExceptionInfo(ex);
    // A non-null result counts only when its name equals the requested coder.
    return info && std::strcmp(info->name, magick) == 0;
}

/// The format to read `source` as: its signature first, else the extension of its name.
const Format& formatForReading(const ByteSource& source) {
    // Sixteen bytes cover the longest signature, which is eight bytes.
    const auto head = source.head(16);
    const Format* f = nullptr;
    // The signature wins over the extension, so a DPX file named .cin is still read as DPX.
    if (const char* magick = signatureFormat(head)) f = formatByMagick(magick);
    if (!f) f = formatByExtension(extensionOf(source.name()));
    if (!f) throw Error("Unknown image format");
    return *f;
}

void requireCoder(const Format& f) {
    initMagick();
    if (!coderAvailable(f.magick))
        throw Error(std::string(f.label) + " files are not supported on this system");
}

Magick::Blob blobOf(const ByteSource& source) {
    const SourceBytes data(source);
    // An empty file is rejected before ImageMagick sees it.
    if (data.bytes().empty()) throw Error("The file is empty");
    return Magick::Blob(data.bytes().data(), data.bytes().size());
}

/// Converts log (Cineon), CMYK and other encodings to RGB before the pixels are taken out.
void makeRgbOrGrey(Magick::Image& img) {
    const auto cs = img.colorSpace();
    // sRGB, linear RGB and grey are kept as they are. Every other colour space is converted to
    // sRGB.
    if (cs != MagickCore::sRGBColorspace && cs != MagickCore::RGBColorspace
        && cs != MagickCore::GRAYColorspace)
        img.colorSpace(MagickCore::sRGBColorspace);
}

Bitmap exportPixels(Magick::Image& img) {
    const int w = int(img.columns()), h = int(img.rows());
    Plane::checkSize(w, h);
    MagickCore::ExceptionInfo* ex = MagickCore::AcquireExceptionInfo();
    SampleLayout layout;
    // Uses one channel when IsGrayImage reports the image as grey, and three otherwise.
    layout.colors = MagickCore::IsGrayImage(img.constImage(), ex) ? 1 : 3;
    MagickCore::DestroyExceptionInfo(ex);
    // Any depth above 8 is exported as 16-bit samples. For example, 10-bit DPX becomes 16-bit.
    layout.bits = img.depth() > 8 ? 16 : 8;
    layout.alpha = img.matte();
    Bitmap bmp = newBitmapFor(w, h, layout);
    const char* map = layout.colors == 1 ? "I" : "RGB";
    const auto type = layout.bits == 16 ? MagickCore::ShortPixel : MagickCore::CharPixel;
    for (int y = 0; y < h; ++y) {
        // Each row goes straight into the bitmap's scanline. The map picks the channels, and the
        // type picks 8 or 16 bits per sample.
        img.write(0, y, std::size_t(w), 1, map, type, bmp.mutableScanline(y));
        if (layout.alpha)
            img.write(0, y, std::size_t(w), 1, "A", MagickCore::CharPixel, bmp.mutableAlphaLine(y));
    }
    const MagickCore::Image* core = img.constImage();
    double dx = core->x_resolution, dy = core->y_resolution;
    // Per-centimetre density is turned into dots per inch. For example, 118.11 px/cm × 2.54 ≈ 300
    // dpi.
    if (core->units == MagickCore::PixelsPerCentimeterResolution) {
        dx *= 2.54;
        dy *= 2.54;
    }
    // A zero or unknown density leaves the bitmap's dpi unset.
    if (dx > 0 && dy > 0) bmp.setDpi(dx, dy);
    return bmp;
}

DecodedImage readWithMagick(const ByteSource& source, int pageIndex) {
    const Format& f = formatForReading(source);
    requireCoder(f);
    const Magick::Blob blob = blobOf(source);
    Magick::Image img;
    img.quiet(true);
    // Naming the coder keeps ImageMagick from guessing another one from the content.
    img.magick(f.magick);
    // A negative page index reads page 0. subImage together with subRange 1 decodes only that
    // page.
    img.subImage(std::size_t(std::max(0, pageIndex)));
    img.subRange(1);
    img.read(blob);
    if (!img.isValid() || img.columns() == 0 || img.rows() == 0)
        throw Error("The file holds no image");
    makeRgbOrGrey(img);
    DecodedImage out;
    out.bitmap = exportPixels(img);
    return out;
}

int countPages(const ByteSource& source) {
    const Format& f = formatForReading(source);
    requireCoder(f);
    const Magick::Blob blob = blobOf(source);
    // PingBlob reads the image headers without decoding pixels. The coder name is copied with room
    // left for its terminator.
    MagickCore::ImageInfo* info = MagickCore::CloneImageInfo(nullptr);
    std::strncpy(info->magick, f.magick, sizeof info->magick - 1);
    MagickCore::ExceptionInfo* ex = MagickCore::AcquireExceptionInfo();
    MagickCore::Image* list = MagickCore::PingBlob(info, blob.data(), blob.length(), ex);
    // A failed ping counts as one page, and the max below turns an empty list into one page as
    // well.
    const int n = list ? int(MagickCore::GetImageListLength(list)) : 1;
    if (list) MagickCore::DestroyImageList(list);
    MagickCore::DestroyExceptionInfo(ex);
    MagickCore::DestroyImageInfo(info);
    return std::max(1, n);
}

Magick::Image importPixels(const Bitmap& bitmap, double dpiX, double dpiY) {
    const SampleLayout layout = plainLayoutOf(bitmap);
    // plainLayoutOf picks a layout and toLayout converts the bitmap to it, so packRow can hand
    // ImageMagick rows in the matching map.
    const Bitmap bmp = toLayout(bitmap, layout);
    const int w = bmp.width(), h = bmp.height();
    Magick::Image img(Magick::Geometry(std::size_t(w), std::size_t(h)), Magick::Color(0, 0, 0));
    img.depth(std::size_t(layout.bits));
    if (layout.alpha) img.matte(true);
    // Makes this handle's image unshared before its pixels are overwritten.
    img.modifyImage();
    static const char* const maps[2][2] = { { "I", "IA" }, { "RGB", "RGBA" } };
    // The table is indexed by [is colour][has alpha]. For example, grey with alpha gives "IA".
    const char* map = maps[layout.colors == 3][layout.alpha];
    const auto type = layout.bits == 16 ? MagickCore::ShortPixel : MagickCore::CharPixel;
    std::vector<std::uint8_t> row(layout.rowBytes(w));
    for (int y = 0; y < h; ++y) {
        packRow(bmp, y, layout, row.data());
        if (!MagickCore::ImportImagePixels(
                img.image(), 0, y, std::size_t(w), 1, map, type, row.data()))
            throw Error("Cannot convert the pixels for ImageMagick");
    }
    if (layout.colors == 1)
        img.type(layout.alpha ? MagickCore::GrayscaleMatteType : MagickCore::GrayscaleType);
    img.resolutionUnits(MagickCore::PixelsPerInchResolution);
    // Densities are rounded to whole dots per inch and kept at least 1. For example, 0 becomes 1
    // and 299.6 becomes 300.
    img.density(Magick::Geometry(std::size_t(std::lround(std::max(1.0, dpiX))),
        std::size_t(std::lround(std::max(1.0, dpiY)))));
    return img;
}

void writeWithMagick(ByteSink& sink, const Bitmap& bitmap, const FormatParams& params) {
    const Format* f = formatByExtension(extensionOf(sink.name()));
    if (!f) throw Error("Unknown image format");
    if (!f->writable) throw Error(std::string("Writing ") + f->label + " files is not supported");
    requireCoder(*f);
    // A positive dpi in params overrides the bitmap's own dpi.
    Magick::Image img = importPixels(bitmap, params.dpiX > 0 ? params.dpiX : bitmap.dpiX(),
        params.dpiY > 0 ? params.dpiY : bitmap.dpiY());
    img.magick(f->magick);
    Magick::Blob blob;
    // Encodes in memory with the coder set above. The sink receives all the bytes in one call.
    img.write(&blob);
    sink.write(blob.data(), blob.length());
}

/// Runs `body`, turning ImageMagick's exceptions into ours.
template <class F> auto guarded(const F& body) {
    try {
        return body();
    } catch (const Magick::Exception& e) {
        throw Error(cleanMessage(e.what()));
    }
}

class MagickCodec final : public Codec {
public:
    std::string name() const override { return "ImageMagick"; }
    // Lists every row, including formats that can only be read.
    std::vector<std::string> extensions() const override {
        std::vector<std::string> out;
        for (const Format& f : kFormats)
            out.push_back(f.extension);
        return out;
    }
    // Claims a file from its first bytes only when one of the signatures matches.
    bool matches(std::span<const std::uint8_t> head) const override {
        return signatureFormat(head) != nullptr;
    }
    DecodedImage read(const ByteSource& source, const ReadOptions& options) const override {
        return guarded([&] { return readWithMagick(source, options.pageIndex); });
    }
    int pageCount(const ByteSource& source) const override {
        return guarded([&] { return countPages(source); });
    }
    void write(ByteSink& sink, const Bitmap& bitmap, const FormatParams& params,
        const Metadata&) const override {
        guarded([&] { writeWithMagick(sink, bitmap, params); });
    }
};

} // namespace

// Each call returns a new codec object.
std::shared_ptr<const Codec> makeMagickCodec() {
    return std::make_shared<MagickCodec>();
}

} // namespace ie::io
