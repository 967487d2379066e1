// The operations of "vistrelune-cli proc": their names, parameters and what they run.
#pragma once

#include "ProcParams.h"

#include "io/ImageIO.h"

#include <string>
#include <vector>

namespace vst::cli {

/// One run of an operation: the loaded input, the output path and the parameters.
struct ProcJob {
    ie::io::LoadedImage input;
    std::string outPath;
    const ProcParams& params;
};

/// A parameter given as text (a name, a path or a colour).
constexpr ie::EffectParam textParam(const char* id) {
    return { id, 0, 0, 0, ie::ParamKind::Text };
}

/// An operation: its name, the parameters it accepts, the usage of its text and required
/// parameters (the optional numeric ones are added from their descriptors) and the code.
struct ProcOperation {
    std::string name;
    std::vector<ie::EffectParam> params;
    std::string usage;
    int (*run)(ProcJob& job);

    /// The usage line: the written part, then "[id=min..max]" for each numeric parameter that it
    /// does not name.
    std::string usageLine() const;
};

/// Operations that change the pixels or the geometry and write the image to OUT.
std::vector<ProcOperation> imageOperations();
/// Comparison, hidden data and encryption.
std::vector<ProcOperation> dataOperations();

/// Saves `bitmap` to the job's output with the input's metadata.
void saveResult(const ProcJob& job, const ie::Bitmap& bitmap);

} // namespace vst::cli
