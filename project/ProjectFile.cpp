/*
 * Writes and reads .vstl projects as consecutive layer streams, one per variant, main first.
 * writeProject feeds every variant's layers into one PixelBlocks and then streams each variant
 * with its parameter text as the stream's description, moving the caller's position after each
 * stream. writeAtomically wraps that in an AtomicFile for saveProject and saveProjectCopy.
 * loadProject walks the streams until one ends at the source's size, collecting every variant's
 * pixels in one PendingPixels that decodes only after the last stream. It drives the shared
 * ProjectStreamPosition, which is 0 again once it returns or throws.
 */
#include "ProjectFile.h"

#include "ProjectStreamPosition.h"
#include "VariantParameters.h"
#include "imaging/Error.h"
#include "io/AtomicFile.h"
#include "stream/LayerStream.h"
#include "stream/StreamWriter.h"

namespace vst::project {

void writeProject(ie::ByteSink& sink, const std::vector<Variant*>& variants, std::int64_t& position,
    PixelPacking packing) {
    if (variants.empty()) throw ie::Error("A project without variants cannot be saved");
    // The position is reset first and then follows the sink after each variant, so afterwards it
    // holds the offset where the last stream ended.
    position = 0;
    std::vector<const ie::LayerStack*> stacks;
    for (const Variant* v : variants)
        stacks.push_back(&v->layers());
    // every variant's layers compress ahead together
    ie::PixelBlocks pixels(
        stacks, packing == PixelPacking::Fast ? ie::kRawFastZlibLevel : ie::kRawZlibLevel);
    ie::StreamWriter out(sink);
    for (Variant* v : variants) {
        // The parameters must reach the document's description before it is copied into the stream
        // options below; the other order would write the previous parameter text.
        SaveProjectParametersIntoFileDescription(*v);
        ie::LayerStreamOptions options;
        options.description = v->document->description;
        options.pixels = &pixels;
        ie::writeLayerStream(out, v->layers(), options);
        position = sink.position();
    }
}

void writeProjectFile(const std::string& path, const std::vector<Variant*>& variants,
    std::int64_t& position, PixelPacking packing) {
    ie::FileSink sink(path);
    writeProject(sink, variants, position, packing);
    // Flushed before returning, so writeAtomically commits only a temporary file whose bytes have
    // all been handed to the file.
    sink.flush();
}

namespace {

void writeAtomically(const std::string& path, const std::vector<Variant*>& variants,
    std::int64_t& position, PixelPacking packing = PixelPacking::Normal) {
    ie::io::AtomicFile file(path);
    try {
        writeProjectFile(file.tempPath(), variants, position, packing);
    } catch (const ie::Error& e) {
        // Throwing here skips commit, so the temporary file never replaces `path`; only the
        // message is rewritten by targetNamed.
        throw ie::Error(file.targetNamed(e.what()));
    }
    file.commit();
}

} // namespace

void saveProject(const std::string& path, const std::vector<Variant*>& variants) {
    // Uses the process-wide ProjectStreamPosition, unlike saveProjectCopy; TheFileName is set only
    // after writeAtomically returns, so a failed save leaves every variant's name as it was.
    writeAtomically(path, variants, ProjectStreamPosition);
    for (Variant* v : variants)
        v->TheFileName = QString::fromStdString(path);
}

void saveProject(const std::string& path, std::vector<Variant>& variants) {
    std::vector<Variant*> all;
    for (Variant& v : variants)
        all.push_back(&v);
    saveProject(path, all);
}

void saveProjectCopy(
    const std::string& path, const std::vector<Variant*>& variants, PixelPacking packing) {
    // A local offset, so a worker thread never touches ProjectStreamPosition.
    std::int64_t position = 0;
    writeAtomically(path, variants, position, packing);
}

std::vector<Variant> loadProject(const std::string& path) {
    const ie::FileSource source(path);
    ie::MemoryBudget budget;
    ie::PendingPixels pending; // the pixels of every variant, decoded together on every core
    std::vector<Variant> variants;
    ProjectStreamPosition = 0;
    try {
        do {
            ie::StreamReader in(source, budget, ProjectStreamPosition);
            Variant v;
            v.TheFileName = QString::fromStdString(path);
            v.document->fileName = v.TheFileName;
            v.document->description
                = ie::readLayerStream(in, v.layers(), pending, ie::LayerReadMode::Replace)
                      .description;
            ReadProjectParametersFromFileDescription(v);
            variants.push_back(std::move(v));
            // A stream that ends exactly at the source's size was the last one; any other offset
            // is where the next variant starts, e.g. a first stream ending at 4096 of 9000 bytes
            // loops again from 4096.
            ProjectStreamPosition = in.position() == in.size() ? 0 : in.position();
        } while (ProjectStreamPosition != 0);
        // Pixels are decoded only now, after every stream's structure has been read, so a damaged
        // later stream fails the load before any decoding work.
        pending.decode(source, budget);
    } catch (...) {
        // Reset so a failed load doesn't leave a later save or load starting mid-file.
        ProjectStreamPosition = 0;
        throw;
    }
    for (auto& v : variants)
        if (v.VersionName.isEmpty()) v.VersionName = QString::fromLatin1(kDefaultVariantName);
    return variants;
}

} // namespace vst::project
