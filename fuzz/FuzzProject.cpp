// The project stream reader on arbitrary bytes: every stream in the buffer is read with its
// pixels, as opening a project does; an ie::Error is the expected answer to bad input.
#include "FuzzSetUp.h"

#include "imaging/Error.h"
#include "stream/LayerStream.h"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    vst::fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ie::MemorySource source({ data, size }, "fuzz");
    ie::MemoryBudget budget(std::int64_t(256) << 20);
    std::int64_t offset = 0;
    try {
        for (int stream = 0; stream < 4 && offset < source.size(); ++stream) {
            ie::StreamReader in(source, budget, offset);
            ie::LayerStack stack;
            ie::PendingPixels pending;
            ie::readLayerStream(in, stack, pending, ie::LayerReadMode::Replace);
            pending.decode(source, budget);
            if (in.position() <= offset) break;
            offset = in.position();
        }
    } catch (const ie::Error&) { }
    return 0;
}
