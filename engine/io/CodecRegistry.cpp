/*
 * Keeps codecs in registration order and answers every lookup by scanning from the newest, so a
 * later add() overrides an earlier codec for the same extension or signature. forReading combines
 * the source name's extension with its first 64 bytes to choose a reader. The Codec file helpers
 * wrap a path in FileSource or FileSink and forward to the virtual read, pageCount and write.
 */
#include "io/CodecRegistry.h"

#include "imaging/Error.h"
#include "io/ImageIO.h"

#include <algorithm>
#include <cctype>

namespace ie::io {

namespace {
std::string normalizedExtension(std::string ext) {
    std::transform(
        ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    // "JPG" becomes ".jpg". An empty string stays empty and matches no codec.
    if (!ext.empty() && ext[0] != '.') ext.insert(ext.begin(), '.');
    return ext;
}
} // namespace

CodecRegistry::CodecRegistry() {
    registerBuiltinCodecs(*this);
}

CodecRegistry& CodecRegistry::instance() {
    static CodecRegistry registry;
    return registry;
}

void CodecRegistry::add(std::shared_ptr<const Codec> codec) {
    // Later codecs win: search from the back.
    m_codecs.push_back(std::move(codec));
}

std::shared_ptr<const Codec> CodecRegistry::forExtension(const std::string& extension) const {
    const std::string ext = normalizedExtension(extension);
    for (auto it = m_codecs.rbegin(); it != m_codecs.rend(); ++it) {
        // extensions() builds a fresh vector for each codec on every lookup.
        const auto exts = (*it)->extensions();
        if (std::find(exts.begin(), exts.end(), ext) != exts.end()) return *it;
    }
    return nullptr;
}

std::shared_ptr<const Codec> CodecRegistry::forSignature(std::span<const std::uint8_t> head) const {
    for (auto it = m_codecs.rbegin(); it != m_codecs.rend(); ++it)
        if ((*it)->canRead() && (*it)->matches(head)) return *it;
    return nullptr;
}

std::shared_ptr<const Codec> CodecRegistry::forReading(const std::string& path) const {
    // The temporary FileSource lives only for this call, so the file is open just during the
    // lookup.
    return forReading(FileSource(path));
}

std::shared_ptr<const Codec> CodecRegistry::forReading(const ByteSource& source) const {
    const auto head = source.head(64);
    const std::string path = source.name();
    auto byExt = forExtension(extensionOf(path));
    // An extension codec whose signature also matches wins first. Next comes any signature match,
    // so a misnamed file opens. Last comes the extension alone, for formats without a signature.
    if (byExt && byExt->canRead() && byExt->matches(head)) return byExt;
    if (auto bySig = forSignature(head)) return bySig;
    if (byExt && byExt->canRead()) return byExt;
    throw Error("Unable to open file: " + path + " (unknown or unsupported image format)");
}

std::vector<std::string> CodecRegistry::readableExtensions() const {
    std::vector<std::string> out;
    // Each extension appears once, at the position of the first readable codec that lists it.
    for (const auto& c : m_codecs)
        if (c->canRead())
            for (auto& e : c->extensions())
                if (std::find(out.begin(), out.end(), e) == out.end()) out.push_back(e);
    return out;
}

std::vector<std::string> CodecRegistry::writableExtensions() const {
    std::vector<std::string> out;
    for (const auto& c : m_codecs)
        if (c->canWrite())
            for (auto& e : c->extensions())
                if (std::find(out.begin(), out.end(), e) == out.end()) out.push_back(e);
    return out;
}

void Codec::write(ByteSink& sink, const Bitmap&, const FormatParams&, const Metadata&) const {
    throw Error("Cannot save " + sink.name() + ": writing " + name() + " files is not supported");
}

DecodedImage Codec::readFile(const std::string& path, const ReadOptions& options) const {
    return read(FileSource(path), options);
}

int Codec::filePageCount(const std::string& path) const {
    return pageCount(FileSource(path));
}

void Codec::writeFile(const std::string& path, const Bitmap& bitmap, const FormatParams& params,
    const Metadata& metadata) const {
    FileSink sink(path);
    write(sink, bitmap, params, metadata);
    // Reached only when write returned normally, so a throwing write leaves the sink unflushed.
    sink.flush();
}

} // namespace ie::io
