#include "io/JpegQuality.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <numeric>
#include <optional>

namespace ie::io {

namespace {

// The JPEG standard's luminance table (Annex K), the one encoders scale by the quality.
constexpr std::array<int, 64> kLuminance { 16, 11, 10, 16, 24, 40, 51, 61, 12, 12, 14, 19, 26, 58,
    60, 55, 14, 13, 16, 24, 40, 57, 69, 56, 14, 17, 22, 29, 51, 87, 80, 62, 18, 22, 37, 56, 68, 109,
    103, 77, 24, 35, 55, 64, 81, 104, 113, 92, 49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98,
    112, 100, 103, 99 };

/// The first quantisation table (any order: only its sum counts), or none.
std::optional<std::array<int, 64>> firstTable(std::istream& in) {
    auto byte = [&]() -> int { return in.get(); };
    if (byte() != 0xFF || byte() != 0xD8) return std::nullopt;
    while (in) {
        int marker = byte();
        if (marker != 0xFF) return std::nullopt;
        while (marker == 0xFF)
            marker = byte();
        if (marker < 0 || marker == 0xD9 || marker == 0xDA) return std::nullopt;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
        const int hi = byte(), lo = byte();
        if (hi < 0 || lo < 0) return std::nullopt;
        const int length = hi << 8 | lo;
        if (length < 2) return std::nullopt;
        if (marker != 0xDB) {
            in.seekg(length - 2, std::ios::cur);
            continue;
        }
        const int info = byte();
        const bool wide = (info >> 4) != 0;
        std::array<int, 64> table {};
        for (int& q : table) {
            q = wide ? byte() << 8 | byte() : byte();
            if (!in) return std::nullopt;
        }
        return table;
    }
    return std::nullopt;
}

} // namespace

std::optional<int> estimateJpegQuality(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    const auto table = firstTable(in);
    if (!table) return std::nullopt;
    const int sum = std::accumulate(table->begin(), table->end(), 0);
    if (sum <= 64) return 100; // every step 1: the finest table there is
    const int reference = std::accumulate(kLuminance.begin(), kLuminance.end(), 0);
    // Encoders scale the standard table by s per cent: s = 5000 / q below 50, 200 - 2q above.
    const double scale = 100.0 * sum / reference;
    const double quality = scale <= 100 ? (200 - scale) / 2 : 5000 / scale;
    return std::clamp(int(std::lround(quality)), 1, 100);
}

} // namespace ie::io
