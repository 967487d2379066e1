/*
 * Prepares a fuzz process once: a 256 MiB decode limit, the offscreen Qt platform, and one static
 * QGuiApplication kept for the process's life.
 */
#include "FuzzSetUp.h"

#include "io/codecs/DecodeLimits.h"

#include <QGuiApplication>

#include <cstdlib>
#include <memory>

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
    static std::unique_ptr<QGuiApplication> app = std::make_unique<QGuiApplication>(argc, argv);
}

} // namespace vst::fuzz
