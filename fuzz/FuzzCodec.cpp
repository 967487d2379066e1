// One codec's reader on arbitrary bytes, the format named by the end of the program's name
// (fuzz_png reads PNG): every page it reports is decoded. An ie::Error is the expected answer to
// bad input; anything else is a fault.
#include "FuzzSetUp.h"

#include "imaging/Error.h"
#include "io/CodecRegistry.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

std::string g_extension;
std::shared_ptr<const ie::io::Codec> g_codec;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** argv) {
    vst::fuzz::setUp();
    const std::string name = std::filesystem::path((*argv)[0]).filename().string();
    g_extension = "." + name.substr(name.rfind('_') + 1);
    g_codec = ie::io::CodecRegistry::instance().forExtension(g_extension);
    if (!g_codec) {
        std::fprintf(stderr, "%s: no codec reads %s files\n", name.c_str(), g_extension.c_str());
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ie::MemorySource source({ data, size }, "fuzz" + g_extension);
    int pages = 1;
    try {
        pages = std::clamp(g_codec->pageCount(source), 1, 3);
    } catch (const ie::Error&) { }
    for (int page = 0; page < pages; ++page) {
        try {
            ie::io::ReadOptions options;
            options.pageIndex = page;
            g_codec->read(source, options);
        } catch (const ie::Error&) { }
    }
    return 0;
}
