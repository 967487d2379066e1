/*
 * Gives fuzz targets a one-time engine set-up and a way to pass each input to code that reads from
 * a file path.
 */
#include "FuzzInput.h"

#include "io/codecs/DecodeLimits.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace vst::fuzz {

void setUp() {
    static bool done = false;
    if (done) return;
    done = true;
    ie::io::setDecodeByteLimit(std::uint64_t(256) << 20);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = { name, nullptr };
    // argc and argv are static because the application keeps referring to them; the platform
    // variable is set first, so no display is needed.
    static std::unique_ptr<QGuiApplication> app = std::make_unique<QGuiApplication>(argc, argv);
}

const std::string& inputFile(
    const std::uint8_t* data, std::size_t size, const std::string& extension) {
    // The path is fixed once per process from its pid, so parallel processes never share a file;
    // /dev/shm is used where it exists.
    static const std::string path = [&] {
        const std::filesystem::path dir = std::filesystem::exists("/dev/shm")
            ? std::filesystem::path("/dev/shm")
            : std::filesystem::temp_directory_path();
        return (dir / ("vst-fuzz-" + std::to_string(::getpid()) + extension)).string();
    }();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
    return path;
}

} // namespace vst::fuzz
