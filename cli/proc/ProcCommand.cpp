// vistrelune-cli proc: direct pixel operations on image files.
#include "Commands.h"
#include "ProcOperations.h"

#include "effects/EffectText.h"

#include <stdexcept>

namespace vst::cli {

namespace {

// Image operations come first, then data operations. runProc keeps the last entry whose name
// matches, so a repeated name would resolve to the later one.
std::vector<ProcOperation> allOperations() {
    std::vector<ProcOperation> ops = imageOperations();
    for (auto& op : dataOperations())
        ops.push_back(std::move(op));
    return ops;
}

std::string usage(const std::vector<ProcOperation>& ops) {
    std::string text = "usage: proc IN OUT OPERATION [name=value ...]; operations:";
    for (const auto& op : ops)
        text += "\n  " + op.usageLine();
    return text;
}

} // namespace

std::string ProcOperation::usageLine() const {
    std::string line = usage;
    for (const ie::EffectParam& p : params) {
        if (p.kind == ie::ParamKind::Text
            || usage.find(std::string(p.id) + "=") != std::string::npos)
            continue;
        line += " [" + std::string(p.id) + "=" + ie::effect_text::formatNumber(p.min) + ".."
            + ie::effect_text::formatNumber(p.max) + "]";
    }
    return line;
}

void saveResult(const ProcJob& job, const ie::Bitmap& bitmap) {
    ie::io::saveImage(job.outPath, bitmap, {}, job.input.metadata);
}

// args are IN, OUT and OPERATION, then name=value pairs. Parameters are parsed and checked against
// the operation's list before the input is loaded, so a bad or misspelled parameter fails without
// reading the image.
int runProc(const std::vector<std::string>& args) {
    const std::vector<ProcOperation> ops = allOperations();
    if (args.size() < 3) throw UsageError(usage(ops));
    const ProcOperation* op = nullptr;
    for (const auto& candidate : ops)
        if (candidate.name == args[2]) op = &candidate;
    if (!op) throw UsageError("unknown operation \"" + args[2] + "\"\n" + usage(ops));
    const ProcParams params(std::vector<std::string>(args.begin() + 3, args.end()));
    params.expectOnly(op->name, op->params);
    // The job holds the parameters by reference. This is valid because params outlives the run
    // call below.
    ProcJob job { ie::io::loadImage(args[0]), args[1], params };
    return op->run(job);
}

} // namespace vst::cli
