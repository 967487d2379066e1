/*
 * Front end for image files: it finds a codec through CodecRegistry, wraps decoder and encoder
 * failures in ie::Error messages that name the file, and applies orientation after loading.
 * loadImage(path) checks the path, then reads through a FileSource into the ByteSource overload.
 * That overload decodes, counts pages and, when asked, turns the bitmap upright and resets the
 * orientation tags so they agree with the pixels. saveImage and encodeImage choose the writer by
 * extension. saveImage writes to an AtomicFile temporary path, adds metadata separately for codecs
 * that don't embed it, and commits only when all of that succeeded.
 */
#include "io/ImageIO.h"

#include "imaging/BitmapOps.h"
#include "imaging/Error.h"
#include "io/AtomicFile.h"
#include "io/CodecRegistry.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace ie::io {

namespace fs = std::filesystem;

// The extension keeps its dot and is lowered byte by byte: "photo.JPG" gives ".jpg", "README"
// gives "".
std::string extensionOf(const std::string& path) {
    std::string ext = fs::path(path).extension().string();
    std::transform(
        ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

std::vector<std::uint8_t> readFileHead(const std::string& path, std::size_t n) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Error("Cannot open file \"" + path + "\". " + std::strerror(errno));
    std::vector<std::uint8_t> head(n);
    in.read(reinterpret_cast<char*>(head.data()), std::streamsize(n));
    // A file shorter than n yields only the bytes it has, e.g. 10 bytes for a 10-byte file, not n.
    head.resize(std::size_t(in.gcount()));
    return head;
}

std::vector<std::uint8_t> readWholeFile(const std::string& path, std::size_t maxBytes) {
    // Opened at the end so tellg gives the size, which is checked against maxBytes before anything
    // is allocated; a short read throws instead of returning partial data.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) throw Error("Cannot open file \"" + path + "\". " + std::strerror(errno));
    const auto size = static_cast<std::size_t>(in.tellg());
    if (size > maxBytes) throw Error("File too large: " + path);
    in.seekg(0);
    std::vector<std::uint8_t> data(size);
    in.read(reinterpret_cast<char*>(data.data()), std::streamsize(size));
    if (std::size_t(in.gcount()) != size) throw Error("Cannot read file \"" + path + "\"");
    return data;
}

void turnUpright(Bitmap& bmp, int orientation) {
    // Each case undoes the stored transform; 5 and 7 rotate by 90 first and then mirror, and that
    // order matters because a rotation and a mirror don't commute.
    switch (orientation) {
    case 2:
        flipHorizontal(bmp);
        break;
    case 3:
        bmp = rotateRightAngle(bmp, 180);
        break;
    case 4:
        flipVertical(bmp);
        break;
    case 5:
        bmp = rotateRightAngle(bmp, 90);
        flipHorizontal(bmp);
        break;
    case 6:
        bmp = rotateRightAngle(bmp, 90);
        break;
    case 7:
        bmp = rotateRightAngle(bmp, 90);
        flipVertical(bmp);
        break;
    case 8:
        bmp = rotateRightAngle(bmp, 270);
        break;
    default:
        break;
    }
}

namespace {

// EXIF first (what cameras write), then the format's own tag, then XMP (some PNG writers).
int uprightTurn(const Metadata& meta, int storedOrientation) {
    // exifOrientation gives 0 when the tag is missing or out of range, so this falls through; if
    // EXIF says 6 and the codec reported 3, the result is 6.
    if (const int exif = exifOrientation(meta)) return exif;
    if (storedOrientation >= 1 && storedOrientation <= 8) return storedOrientation;
    return xmpOrientation(meta);
}

[[noreturn]] void rethrowNamingFile(const std::string& path, const std::exception& e) {
    const std::string msg = e.what();
    // A message that already names the file is kept as it is, so the path isn't shown twice;
    // otherwise it is prefixed.
    if (msg.find(path) != std::string::npos) throw Error(msg);
    throw Error("Unable to open file: " + path + ": " + msg);
}

std::shared_ptr<const Codec> writerFor(const std::string& path) {
    const std::string ext = extensionOf(path);
    auto codec = CodecRegistry::instance().forExtension(ext);
    // Throws both when no codec matches the extension and when the one that matches can only read.
    if (!codec || !codec->canWrite())
        throw Error(
            "Cannot save " + path + ": the format \"" + ext + "\" is not supported for writing");
    return codec;
}

} // namespace

LoadedImage loadImage(const std::string& path, const LoadOptions& options) {
    // These checks come before decoding so a folder or a missing path gets a plain message instead
    // of a codec error.
    if (fs::is_directory(path))
        throw Error("Unable to open file: " + path + ": it is a folder, not a file");
    if (!fs::is_regular_file(path))
        throw Error("Unable to open file: " + path + ": the file does not exist");
    return loadImage(FileSource(path), options);
}

LoadedImage loadImage(const ByteSource& source, const LoadOptions& options) {
    const std::string path = source.name();
    auto codec = CodecRegistry::instance().forReading(source);
    LoadedImage out;
    int storedOrientation = 0;
    try {
        DecodedImage decoded = codec->read(source, options);
        out.bitmap = std::move(decoded.bitmap);
        out.metadata = std::move(decoded.metadata);
        out.warnings = std::move(decoded.warnings);
        storedOrientation = decoded.orientation;
    } catch (const std::bad_alloc&) {
        throw Error("Unable to open file: " + path + ": not enough memory");
    } catch (const std::exception& e) {
        rethrowNamingFile(path, e);
    }
    if (out.bitmap.isNull())
        throw Error("Unable to open file: " + path + ": the file holds no image");
    out.formatName = codec->name();
    try {
        // A failing page count, or one below 1, still reports one page, since a page was just
        // decoded.
        out.pageCount = std::max(1, codec->pageCount(source));
    } catch (...) {
        out.pageCount = 1;
    }
    if (options.applyOrientation) {
        const int orientation = uprightTurn(out.metadata, storedOrientation);
        // 1 means already upright; the tags are reset only when the pixels were actually turned.
        if (orientation > 1) {
            turnUpright(out.bitmap, orientation);
            resetExifOrientation(out.metadata);
        }
    }
    return out;
}

void saveImage(const std::string& path, const Bitmap& bitmap, const FormatParams& params,
    const Metadata& metadata) {
    if (bitmap.isNull()) throw Error("Cannot save " + path + ": the image is empty");
    const auto codec = writerFor(path);
    const fs::path parent = fs::path(path).parent_path();
    // An empty parent means the current folder, which needs no check.
    if (!parent.empty() && !fs::is_directory(parent))
        throw Error("Cannot create file \"" + path + "\". The folder does not exist");
    AtomicFile file(path);
    try {
        codec->writeFile(file.tempPath(), bitmap, params, metadata);
        // For codecs that don't embed metadata, it is written into the temporary file afterwards;
        // a false result from writeMetadataToFile (a format exiv2 can't write) is ignored.
        if (!codec->embedsMetadata() && !metadata.isEmpty())
            writeMetadataToFile(file.tempPath(), metadata);
    } catch (const std::exception& e) {
        // Any failure leaves commit unreached.
        throw Error("Cannot save " + path + ": " + file.targetNamed(e.what()));
    }
    file.commit();
}

std::vector<std::uint8_t> encodeImage(const std::string& extension, const Bitmap& bitmap,
    const FormatParams& params, const Metadata& metadata) {
    // The made-up name serves only to pick the writer by extension and to label errors.
    const std::string name = "image" + extension;
    if (bitmap.isNull()) throw Error("Cannot save " + name + ": the image is empty");
    MemorySink sink(name);
    writerFor(name)->write(sink, bitmap, params, metadata);
    return sink.take();
}

int imagePageCount(const std::string& path) {
    try {
        // Any failure, including finding no codec, counts as a single page.
        return std::max(1, CodecRegistry::instance().forReading(path)->filePageCount(path));
    } catch (...) {
        return 1;
    }
}

} // namespace ie::io
