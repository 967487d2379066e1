// The .vstl project file: every variant of a project as one variant stream after another.
#pragma once

#include "ProjectStreamPosition.h"
#include "Variant.h"
#include "io/ByteSink.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vst::project {

/// How hard a save compresses the layers' pixels; both read back with the same reader.
enum class PixelPacking {
    Normal, ///< zlib's default level: the files users keep
    Fast, ///< the fastest level on every core, larger files: ones that only outlive a crash
};

/// Saves the variants (main first) into one project file, atomically: everything goes into a
/// temporary file in the same folder, renamed over `path` only when complete, so a failed or
/// interrupted save leaves the previous file whole. Each variant's parameter text is put into
/// its document's description first; after the save each names `path` as its TheFileName.
/// Throws ie::Error.
void saveProject(const std::string& path, const std::vector<Variant*>& variants);
void saveProject(const std::string& path, std::vector<Variant>& variants);

/// Writes the variants into `path` directly (no temporary file): for callers that already
/// write to a temporary file of their own. `position` is the stream offset it advances.
void writeProjectFile(const std::string& path, const std::vector<Variant*>& variants,
    std::int64_t& position = ProjectStreamPosition, PixelPacking packing = PixelPacking::Normal);
/// The same into any sink (memory, a file), which the caller flushes.
void writeProject(ie::ByteSink& sink, const std::vector<Variant*>& variants,
    std::int64_t& position = ProjectStreamPosition, PixelPacking packing = PixelPacking::Normal);

/// saveProject for a worker thread (autosave): the streams advance an offset of their own, not
/// the process-wide one a save or load on the interface thread may be using, and the variants'
/// TheFileName stays as it is. The variants must belong to the caller alone (copies).
void saveProjectCopy(const std::string& path, const std::vector<Variant*>& variants,
    PixelPacking packing = PixelPacking::Normal);

/// Loads every variant of a project file, in file order, with its parameters applied; a variant
/// whose stream names none is named "Original". Any damaged stream fails the whole
/// load with an ie::Error naming the problem.
std::vector<Variant> loadProject(const std::string& path);

} // namespace vst::project
