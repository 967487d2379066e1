/*
 * Registers the project format with the image codec registry, so general image I/O can recognize,
 * open and write .vstl files. The codec recognizes a file by the layer stream magic at its start.
 * Reading keeps only the main variant and returns its merged image. Writing turns one bitmap into
 * a one-variant, one-layer project named by kDefaultVariantName.
 */
#include "ProjectFormat.h"

#include "MergedImage.h"
#include "ProjectFile.h"
#include "ProjectStreamPosition.h"
#include "VariantParameters.h"
#include "io/CodecRegistry.h"
#include "layers/ImageLayer.h"
#include "stream/LayerStream.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace vst::project {

namespace {

class ProjectCodec : public ie::io::Codec {
public:
    std::string name() const override { return kProjectFormatDescription; }
    std::vector<std::string> extensions() const override {
        // The extension is lowercased and given a dot, so the list matches other codecs' ".ext"
        // form.
        std::string ext = kProjectFormatExtension;
        std::transform(
            ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        return { "." + ext };
    }
    bool matches(std::span<const std::uint8_t> head) const override {
        // The size is checked first, so memcmp never reads past a short head.
        return head.size() >= sizeof ie::kLayerStreamMagic
            && std::memcmp(head.data(), ie::kLayerStreamMagic, sizeof ie::kLayerStreamMagic) == 0;
    }

    // Only the main variant is read: the others are not shown.
    ie::io::DecodedImage read(
        const ie::ByteSource& source, const ie::io::ReadOptions&) const override {
        Variant main;
        ie::LayerStreamHeader header;
        // Set to 0 before the read and, when it succeeds, after it, so opening a project through
        // the codec leaves the shared offset at 0.
        ProjectStreamPosition = 0;
        ie::readLayerStreamAt(source, 0, main.layers(), &header);
        ProjectStreamPosition = 0;
        main.document->description = header.description;
        // The parameters come from the stream's description and are applied before merging, so the
        // merged image reflects them.
        ReadProjectParametersFromFileDescription(main);
        ie::io::DecodedImage out;
        out.bitmap = mergedImage(main);
        return out;
    }

    void write(ie::ByteSink& sink, const ie::Bitmap& bitmap, const ie::io::FormatParams& params,
        const ie::io::Metadata&) const override {
        Variant v;
        v.VersionName = QString::fromLatin1(kDefaultVariantName);
        // A positive resolution in params wins over the bitmap's own; either is rounded to the
        // nearest integer, e.g. 299.6 gives 300.
        v.document->dpiX = int(std::nearbyint(params.dpiX > 0 ? params.dpiX : bitmap.dpiX()));
        v.document->dpiY = int(std::nearbyint(params.dpiY > 0 ? params.dpiY : bitmap.dpiY()));
        v.layers().add(std::make_unique<ie::ImageLayer>(bitmap));
        // Uses writeProject's default offset, ProjectStreamPosition.
        writeProject(sink, { &v });
    }
};

} // namespace

void registerProjectFormat() {
    // call_once adds the codec only once, however often and from however many threads this is
    // called.
    static std::once_flag once;
    std::call_once(
        once, [] { ie::io::CodecRegistry::instance().add(std::make_shared<ProjectCodec>()); });
}

} // namespace vst::project
