/*
 * Applies a per-channel tone function through lookup tables. The function is sampled once for each
 * possible sample value of each channel, and every pixel is then read through these tables. RGB
 * formats map each channel through its own table, while grey formats use one table mixing the
 * three. Rows go through forRows in parallel, and EditTarget supplies the destination, which may
 * be a fresh bitmap swapped in by finish. applyToneMap checks the format and limits the edit to
 * the selection.
 */
#include "proc/adjust/ToneMap.h"

#include "proc/MaskBlend.h"
#include "proc/adjust/AdjustRows.h"

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace ie::proc {

namespace {

template <class T> using Tables = std::array<std::vector<T>, 3>;

template <class T> Tables<T> buildTables(const ToneFunction& map) {
    // One entry per possible sample value: 256 for 8-bit, 65536 for 16-bit.
    const int size = sizeof(T) == 1 ? 256 : 65536;
    const double max = size - 1;
    Tables<T> tables;
    for (int c = 0; c < 3; ++c) {
        tables[c].resize(size);
        for (int v = 0; v < size; ++v)
            tables[c][v] = T(std::lround(std::clamp(map(c, v / max), 0.0, 1.0) * max));
    }
    return tables;
}

template <class T> std::vector<T> grayTable(const Tables<T>& t) {
    std::vector<T> out(t[0].size());
    for (std::size_t v = 0; v < out.size(); ++v)
        out[v] = T(std::lround(0.299 * t[0][v] + 0.587 * t[1][v] + 0.114 * t[2][v]));
    return out;
}

// One table for every sample of an 8-bit row: eight samples read and written per step.
void mapSamples(const std::uint8_t* in, std::uint8_t* out, std::size_t n, const std::uint8_t* lut) {
    std::size_t k = 0;
    // Eight bytes are loaded into one word, and each byte is looked up and put back at the same
    // shift, so the result does not depend on byte order; memcpy avoids unaligned loads.
    for (; k + 8 <= n; k += 8) {
        std::uint64_t v;
        std::memcpy(&v, in + k, 8);
        std::uint64_t r = 0;
        for (int j = 0; j < 8; ++j)
            r |= std::uint64_t(lut[(v >> (8 * j)) & 0xff]) << (8 * j);
        std::memcpy(out + k, &r, 8);
    }
    // Maps the last n mod 8 samples one by one.
    for (; k < n; ++k)
        out[k] = lut[in[k]];
}

template <class T, int Stride> void mapRgbRows(Bitmap& image, Rect rect, const Tables<T>& t) {
    const T *lr = t[0].data(), *lg = t[1].data(), *lb = t[2].data();
    // The same table on every channel (levels or curves on the master channel only).
    const bool oneTable = sizeof(T) == 1 && Stride == 3 && t[0] == t[1] && t[1] == t[2];
    detail::EditTarget target(image, rect);
    Bitmap& dst = target.dst();
    detail::forRows(dst, rect, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            std::uint8_t* row = dst.mutableScanline(y);
            T* o = reinterpret_cast<T*>(row) + std::size_t(rect.x) * Stride;
            const T* i
                = reinterpret_cast<const T*>(target.srcRow(y, row)) + std::size_t(rect.x) * Stride;
            if constexpr (sizeof(T) == 1)
                if (oneTable) {
                    mapSamples(i, o, std::size_t(rect.w) * Stride, lr);
                    continue;
                }
            for (int x = 0; x < rect.w; ++x, o += Stride, i += Stride) {
                o[0] = lr[i[0]];
                o[1] = lg[i[1]];
                o[2] = lb[i[2]];
                // Alpha passes through unchanged.
                if constexpr (Stride == 4) o[3] = i[3];
            }
        }
    });
    // Swaps in the separate bitmap when one was written.
    target.finish();
}

template <class T> void mapGrayRows(Bitmap& image, Rect rect, const std::vector<T>& table) {
    detail::EditTarget target(image, rect);
    Bitmap& dst = target.dst();
    detail::forRows(dst, rect, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            std::uint8_t* row = dst.mutableScanline(y);
            T* o = reinterpret_cast<T*>(row) + rect.x;
            const T* i = reinterpret_cast<const T*>(target.srcRow(y, row)) + rect.x;
            for (int x = 0; x < rect.w; ++x)
                o[x] = table[i[x]];
        }
    });
    target.finish();
}

} // namespace

void applyToneMapIn(Bitmap& image, Rect rect, const ToneFunction& map) {
    switch (image.pixelFormat()) {
    case PixelFormat::Rgb24:
        return mapRgbRows<std::uint8_t, 3>(image, rect, buildTables<std::uint8_t>(map));
    case PixelFormat::Rgba32:
        return mapRgbRows<std::uint8_t, 4>(image, rect, buildTables<std::uint8_t>(map));
    case PixelFormat::Rgb48:
        return mapRgbRows<std::uint16_t, 3>(image, rect, buildTables<std::uint16_t>(map));
    case PixelFormat::Gray8:
        return mapGrayRows(image, rect, grayTable(buildTables<std::uint8_t>(map)));
    case PixelFormat::Gray16:
        return mapGrayRows(image, rect, grayTable(buildTables<std::uint16_t>(map)));
    default:
        // Other formats reach requireAdjustable, which throws with the format's name.
        detail::requireAdjustable(image, "This adjustment");
    }
}

void applyToneMap(
    Bitmap& image, const Selection* selection, const ToneFunction& map, const char* operation) {
    // Checking before editSelected makes the error name the operation and means no copy is made
    // for an image that cannot be adjusted.
    detail::requireAdjustable(image, operation);
    editSelected(image, selection, [&](Bitmap& b, Rect r) { applyToneMapIn(b, r, map); });
}

} // namespace ie::proc
