// The flat PSD codec: the merged image of any PSD or PSB file, and flat files written.
#include "io/codecs/Codecs.h"
#include "io/codecs/PsdFormat.h"
#include "io/codecs/SourceBytes.h"

#include <cstring>

namespace ie::io {

namespace {

using namespace psd;

class PsdCodec final : public Codec {
public:
    std::string name() const override { return "PSD"; }
    std::vector<std::string> extensions() const override { return { ".psd", ".psb" }; }

    // The signature "8BPS" followed by a big-endian version of 1 (PSD) or 2 (PSB).
    bool matches(std::span<const std::uint8_t> head) const override {
        return head.size() >= 6 && std::memcmp(head.data(), "8BPS", 4) == 0 && head[4] == 0
            && (head[5] == 1 || head[5] == 2);
    }

    DecodedImage read(const ByteSource& source, const ReadOptions&) const override {
        const SourceBytes file(source);
        const std::span<const std::uint8_t> data = file;
        ByteReader r(data, "PSD");
        PsdHeader h;
        // The sections are read in file order, and each step leaves r at the start of the next
        // section. After the layer section, r is at the image data, which is where decodeComposite
        // begins.
        readHeaderSections(r, h);
        readLayerAndMaskSection(r, h);
        DecodedImage out;
        out.bitmap = decodeComposite(data, r, h);
        return out;
    }

    void write(ByteSink& sink, const Bitmap& bitmap, const FormatParams& params,
        const Metadata&) const override {
        writePsd(sink, bitmap, params);
    }
};

} // namespace

std::shared_ptr<const Codec> makePsdCodec() {
    return std::make_shared<PsdCodec>();
}

} // namespace ie::io
