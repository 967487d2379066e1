// The interface every image file format implements, and what it reads and writes.
#pragma once

#include "imaging/Bitmap.h"
#include "io/ByteSink.h"
#include "io/ByteSource.h"
#include "io/FormatParams.h"
#include "io/Metadata.h"
#include "io/RawParams.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace ie::io {

/// What the caller asks of a read.
struct ReadOptions {
    int pageIndex = 0; ///< page or frame of multi-page files
    RawParams raw; ///< camera-RAW decoding
    /// When above 0, formats that decode smaller for less work (JPEG at 1/2, 1/4 and 1/8, camera
    /// RAW files by their embedded preview) give the smallest such size whose longer side is
    /// still at least this; others ignore it.
    int minLongSide = 0;
};

/// What a codec gives back.
struct DecodedImage {
    Bitmap bitmap;
    Metadata metadata;
    /// Orientation (1 to 8) the format records outside EXIF (the TIFF tag), 0 when none.
    int orientation = 0;
    /// What was wrong with a slightly damaged file that still opened ("the file ends early").
    std::vector<std::string> warnings;
};

/// One file format. Codecs are stateless and safe to use from several threads.
class Codec {
public:
    virtual ~Codec() = default;

    /// Short name shown to users ("JPEG", "PNG").
    virtual std::string name() const = 0;
    /// Lower-case extensions with the dot (".jpg", ".jpeg").
    virtual std::vector<std::string> extensions() const = 0;
    virtual bool canRead() const { return true; }
    virtual bool canWrite() const { return true; }

    /// True when the first bytes of a file are this format's signature. Formats without one
    /// return false and are chosen by extension only.
    virtual bool matches(std::span<const std::uint8_t> head) const = 0;

    /// Decodes one page of `source`. Throws ie::Error with a clear message on any failure,
    /// including sizes over Plane::kMaxPixels, which must be refused before allocating.
    virtual DecodedImage read(const ByteSource& source, const ReadOptions& options) const = 0;

    /// Pages or frames in the source (1 for single images).
    virtual int pageCount(const ByteSource& /*source*/) const { return 1; }

    /// Encodes `bitmap` (any pixel format: the codec converts to what the format holds) into
    /// `sink`, which its owner flushes afterwards. `metadata` is for codecs that embed it
    /// themselves (see embedsMetadata).
    virtual void write(ByteSink& sink, const Bitmap& bitmap, const FormatParams& params,
        const Metadata& metadata) const;

    /// read() of the file at `path`.
    DecodedImage readFile(const std::string& path, const ReadOptions& options) const;
    /// pageCount() of the file at `path`.
    int filePageCount(const std::string& path) const;
    /// write() into the file at `path`, replaced in place (saveImage writes atomically).
    void writeFile(const std::string& path, const Bitmap& bitmap, const FormatParams& params,
        const Metadata& metadata) const;

    /// True when write() stores the metadata itself; otherwise saveImage adds it with exiv2
    /// where the format holds it (TIFF).
    virtual bool embedsMetadata() const { return false; }
};

} // namespace ie::io
