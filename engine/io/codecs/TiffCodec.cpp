/*
 * Registers TIFF as a codec whose work is done by the TIFF page reader and writer. Reading decodes
 * one page chosen by index, page counting is passed on, and writing saves the one bitmap as a
 * single-page file.
 */
#include "io/codecs/Codecs.h"
#include "io/codecs/TiffPages.h"
#include "io/codecs/TiffRead.h"

#include <cstring>

namespace ie::io {

namespace {

class TiffCodec final : public Codec {
public:
    std::string name() const override { return "TIFF"; }
    std::vector<std::string> extensions() const override { return { ".tif", ".tiff" }; }

    bool matches(std::span<const std::uint8_t> head) const override {
        if (head.size() < 4) return false;
        const auto* p = head.data();
        // Classic (42) and BigTIFF (43), in either byte order.
        const bool intel = p[0] == 'I' && p[1] == 'I' && (p[2] == 42 || p[2] == 43) && p[3] == 0;
        const bool motorola = p[0] == 'M' && p[1] == 'M' && p[2] == 0 && (p[3] == 42 || p[3] == 43);
        return intel || motorola;
    }

    // options.pageIndex selects the page that is decoded.
    DecodedImage read(const ByteSource& source, const ReadOptions& options) const override {
        return readTiffPage(source, options.pageIndex);
    }

    int pageCount(const ByteSource& source) const override { return tiffPageCount(source); }

    void write(ByteSink& sink, const Bitmap& bitmap, const FormatParams& params,
        const Metadata& metadata) const override {
        // The bitmap goes in as a one-element list, so exactly one page is written.
        writeTiffPages(sink, { bitmap }, params, metadata);
    }
};

} // namespace

std::shared_ptr<const Codec> makeTiffCodec() {
    return std::make_shared<TiffCodec>();
}

} // namespace ie::io
