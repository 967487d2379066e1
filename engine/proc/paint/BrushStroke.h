// One stroke of a brush, an eraser or the clone tool: dabs spaced along the pointer's path.
#pragma once

#include "proc/paint/BrushTip.h"

#include <functional>
#include <random>
#include <unordered_map>

namespace ie::proc {

/// Paints dabs of one brush onto a bitmap along a path. Each pixel takes the strongest coverage
/// any dab of the stroke gave it and is composited over the pixel as it was before the stroke, so
/// overlapping dabs never build up past the brush's opacity. A dab's cost follows its own area,
/// not the bitmap's.
class BrushStroke {
public:
    /// Called with the rectangle (bitmap pixels) a dab is about to change, before it does.
    using BeforeWrite = std::function<void(const Rect&)>;

    BrushStroke(Bitmap& image, const BrushSettings& brush, BeforeWrite beforeWrite = {});

    /// Clone: the paint under pixel p is `source`'s pixel p - (dx, dy) (the clone tool).
    void setCloneSource(Bitmap source, int dx, int dy);
    /// The first dab of the stroke, centred on (x, y) in bitmap pixels.
    void moveTo(double x, double y);
    /// Dabs every step along the segment from the last point to (x, y).
    void lineTo(double x, double y);

    /// Bounds of the pixels changed by the last moveTo or lineTo, and by the whole stroke.
    Rect lastChanged() const { return m_lastChanged; }
    Rect changed() const { return m_changed; }
    int dabCount() const { return m_dabs; }
    /// Pixels between dabs.
    double spacing() const { return m_spacing; }

private:
    static constexpr int kTile = 64;
    struct Tile {
        std::vector<std::uint8_t> before; // RGBA as the stroke found it
        std::vector<std::uint8_t> paint; // RGB of the paint
        std::vector<std::uint8_t> coverage; // strongest dab coverage so far
    };
    Tile& tileAt(int tx, int ty);
    void dab(double cx, double cy);
    void dabCoverage(Rect area, int x0, int y0, double cx, double cy);
    void paintRow(Rect area, int y, int x0, int y0, Rgba key);
    void composite(const Tile& t, std::size_t i, int n, std::uint8_t* out, int y);
    Rgba keyColorAt(double cx, double cy);

    Bitmap& m_image;
    BrushSettings m_brush;
    BrushTip m_tip;
    BeforeWrite m_beforeWrite;
    Bitmap m_source;
    int m_dx = 0, m_dy = 0;
    bool m_clone = false;
    std::unordered_map<std::int64_t, Tile> m_tiles;
    std::vector<std::uint8_t> m_dab; // coverage of the current dab over its area
    std::vector<std::uint8_t> m_row; // scratch RGBA
    std::vector<std::uint8_t> m_sourceRow;
    double m_spacing = 1;
    double m_lastX = 0, m_lastY = 0, m_carried = 0;
    bool m_started = false;
    int m_dabs = 0;
    Rect m_lastChanged, m_changed;
    std::mt19937 m_random { 12345 };
};

} // namespace ie::proc
