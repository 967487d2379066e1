#include "io/codecs/DecodeLimits.h"

#include "imaging/Error.h"
#include "imaging/Plane.h"

#include <atomic>
#include <string>

namespace ie::io {

namespace {

// Eight bytes a pixel: 16-bit RGBA, the widest decoded form.
std::atomic<std::uint64_t> g_limit { std::uint64_t(Plane::kMaxPixels) * 8 };

// Small images decode whatever their data claims: a tiny file of one colour is no threat.
constexpr std::uint64_t kFreeBytes = std::uint64_t(1) << 22;

std::string megabytes(std::uint64_t bytes) {
    return std::to_string((bytes + (1u << 20) - 1) >> 20) + " MB";
}

} // namespace

std::uint64_t decodeByteLimit() {
    return g_limit.load(std::memory_order_relaxed);
}

void setDecodeByteLimit(std::uint64_t bytes) {
    g_limit.store(bytes, std::memory_order_relaxed);
}

void checkDecodeClaim(std::uint64_t decodedBytes, std::uint64_t dataBytes, std::uint64_t maxRatio,
    const char* format) {
    if (decodedBytes > decodeByteLimit())
        throw Error(std::string(format) + " file is damaged: its image would need "
            + megabytes(decodedBytes) + " of memory, more than the " + megabytes(decodeByteLimit())
            + " allowed");
    const std::uint64_t most = dataBytes > (UINT64_MAX - kFreeBytes) / maxRatio
        ? UINT64_MAX
        : dataBytes * maxRatio + kFreeBytes;
    if (decodedBytes > most)
        throw Error(std::string(format) + " file is damaged: its header claims "
            + megabytes(decodedBytes) + " of image data, more than its " + std::to_string(dataBytes)
            + " bytes can hold");
}

} // namespace ie::io
