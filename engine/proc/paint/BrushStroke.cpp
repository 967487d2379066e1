/*
 * Lays a stroke as dabs. moveTo and lineTo place dab centres a spacing apart, carrying leftover
 * distance from one segment to the next. Each dab raises per-pixel coverage in 64-pixel tiles,
 * which hold the pixels as the stroke first found them, and then recomposites those pixels from
 * that saved state. A tile is read on first touch, before any write reaches it, so overlapping
 * dabs keep only the strongest coverage.
 */
#include "proc/paint/BrushStroke.h"

#include "imaging/RectUnion.h"
#include "layers/Blend.h"
#include "proc/paint/RgbaRows.h"

#include <algorithm>
#include <cmath>

namespace ie::proc {

namespace {

bool isEraser(BrushFill f) {
    return f == BrushFill::Eraser || f == BrushFill::SmartEraser;
}

} // namespace

BrushStroke::BrushStroke(Bitmap& image, const BrushSettings& brush, BeforeWrite beforeWrite)
    : m_image(image)
    , m_brush(brush)
    , m_tip(makeBrushTip(brush))
    , m_beforeWrite(std::move(beforeWrite)) {
    const int side = std::min(m_brush.tipWidth(), m_brush.tipHeight());
    // Default spacing is a quarter of the shorter tip side, never below one pixel: a 20 x 12 tip
    // gives 3.
    m_spacing = m_brush.step > 0 ? m_brush.step : std::max(1.0, side / 4.0);
}

void BrushStroke::setCloneSource(Bitmap source, int dx, int dy) {
    m_source = std::move(source);
    m_dx = dx;
    m_dy = dy;
    m_clone = !m_source.isNull();
}

void BrushStroke::moveTo(double x, double y) {
    m_lastChanged = {};
    m_started = true;
    m_lastX = x;
    m_lastY = y;
    // Resetting the carried distance makes the first lineTo dab land a full spacing from this
    // point.
    m_carried = 0;
    dab(x, y);
}

void BrushStroke::lineTo(double x, double y) {
    if (!m_started) return moveTo(x, y);
    m_lastChanged = {};
    const double dx = x - m_lastX, dy = y - m_lastY;
    const double length = std::hypot(dx, dy);
    double at = m_spacing - m_carried; // distance along the segment of the next dab
    for (; at <= length; at += m_spacing)
        dab(m_lastX + dx * at / length, m_lastY + dy * at / length);
    // m_carried is the distance walked since the last dab. With spacing 5 and nothing carried, a
    // segment of length 12 dabs at 5 and 10 and carries 2; a following segment of length 4 then
    // dabs at 3 and carries 1.
    m_carried = length - (at - m_spacing);
    m_lastX = x;
    m_lastY = y;
}

BrushStroke::Tile& BrushStroke::tileAt(int tx, int ty) {
    // ty fills the high 32 bits and tx, as unsigned, the low ones, so each tile pair gets its own
    // key.
    const std::int64_t key = (std::int64_t(ty) << 32) | std::uint32_t(tx);
    auto [it, fresh] = m_tiles.try_emplace(key);
    Tile& t = it->second;
    if (!fresh) return t;
    // An edge tile is clipped to the image, and its bytes beyond the image stay zero in `before`.
    const Rect r = Rect { tx * kTile, ty * kTile, kTile, kTile }.intersected(m_image.rect());
    const std::size_t n = std::size_t(kTile) * kTile;
    t.before.assign(n * 4, 0);
    t.paint.assign(n * 3, 0);
    t.coverage.assign(n, 0);
    for (int y = r.y; y < r.bottom(); ++y)
        readRgba(m_image, r.x, y, r.w,
            t.before.data() + (std::size_t(y - ty * kTile) * kTile + (r.x - tx * kTile)) * 4);
    return t;
}

Rgba BrushStroke::keyColorAt(double cx, double cy) {
    const int x = std::clamp(int(std::floor(cx)), 0, m_image.width() - 1);
    const int y = std::clamp(int(std::floor(cy)), 0, m_image.height() - 1);
    // The key comes from `before`, so the smart eraser compares against colours as the stroke
    // found them, not ones it has already painted.
    const Tile& t = tileAt(x / kTile, y / kTile);
    const std::uint8_t* p = t.before.data() + (std::size_t(y % kTile) * kTile + x % kTile) * 4;
    return { p[0], p[1], p[2], p[3] };
}

void BrushStroke::dabCoverage(Rect area, int x0, int y0, double cx, double cy) {
    m_dab.assign(std::size_t(area.w) * area.h, 0);
    if (m_brush.fill != BrushFill::Spray) {
        for (int y = area.y; y < area.bottom(); ++y)
            std::copy_n(&m_tip.coverage[std::size_t(y - y0) * m_tip.width + (area.x - x0)], area.w,
                &m_dab[std::size_t(y - area.y) * area.w]);
        return;
    }
    // Dots fall evenly over the tip's circle; density 1 puts one dot on every 20 pixels of it.
    const double rx = m_tip.width / 2.0, ry = m_tip.height / 2.0;
    // Example: density 0.25 on a 20 x 20 tip gives round(0.25 * 10 * 10 * pi / 20) = 4 dots.
    const int dots = int(std::lround(m_brush.sprayDensity * rx * ry * 3.14159265 / 20));
    std::uniform_real_distribution<double> unit(0, 1);
    for (int k = 0; k < dots; ++k) {
        // The square root of a uniform radius spreads dots evenly over the area instead of
        // bunching them at the centre. The fixed seed makes each new stroke produce the same
        // sequence of dots.
        const double r = std::sqrt(unit(m_random)), a = unit(m_random) * 6.283185307;
        const int x = int(std::floor(cx + r * rx * std::cos(a)));
        const int y = int(std::floor(cy + r * ry * std::sin(a)));
        if (x >= area.x && x < area.right() && y >= area.y && y < area.bottom())
            m_dab[std::size_t(y - area.y) * area.w + (x - area.x)] = 255;
    }
}

void BrushStroke::dab(double cx, double cy) {
    // Example: width 20 and cx 10.7 give x0 = 10 - 10 = 0.
    const int x0 = int(std::floor(cx)) - m_tip.width / 2;
    const int y0 = int(std::floor(cy)) - m_tip.height / 2;
    const Rect area = Rect { x0, y0, m_tip.width, m_tip.height }.intersected(m_image.rect());
    // Dabs that land wholly outside the image are counted too.
    ++m_dabs;
    if (area.isEmpty()) return;
    const Rgba key = m_brush.fill == BrushFill::SmartEraser ? keyColorAt(cx, cy) : Rgba {};
    dabCoverage(area, x0, y0, cx, cy);
    if (m_beforeWrite) m_beforeWrite(area);
    m_image.detachRows(area.y, area.bottom());
    for (int y = area.y; y < area.bottom(); ++y)
        paintRow(area, y, x0, y0, key);
    m_lastChanged = united(m_lastChanged, area);
    m_changed = united(m_changed, area);
}

void BrushStroke::paintRow(Rect area, int y, int x0, int y0, Rgba key) {
    const std::uint8_t* dabRow = &m_dab[std::size_t(y - area.y) * area.w];
    const bool tipColors = !m_tip.colors.empty();
    const int tol = int(std::lround(std::clamp(m_brush.chromaTolerance, 0.0, 1.0) * 255));
    if (m_clone) {
        m_sourceRow.assign(std::size_t(area.w) * 4, 0);
        // The source row is offset by (dx, dy) and clipped to the source; pixels outside it stay
        // zero, alpha included.
        const Rect src = Rect { area.x - m_dx, y - m_dy, area.w, 1 }.intersected(m_source.rect());
        if (!src.isEmpty())
            readRgba(m_source, src.x, src.y, src.w,
                m_sourceRow.data() + std::size_t(src.x - (area.x - m_dx)) * 4);
    }
    for (int x = area.x; x < area.right();) {
        const int tx = x / kTile, ty = y / kTile;
        // Spans end at tile borders because each tile has its own buffers: an area from x = 60, 10
        // wide, runs as 60 to 63 and then 64 to 69.
        const int end = std::min(area.right(), (tx + 1) * kTile);
        Tile& t = tileAt(tx, ty);
        const std::size_t first = std::size_t(y - ty * kTile) * kTile + (x - tx * kTile);
        for (int px = x; px < end; ++px) {
            const std::size_t i = first + (px - x);
            int cov = dabRow[px - area.x];
            if (m_clone) {
                const std::uint8_t* s = &m_sourceRow[std::size_t(px - area.x) * 4];
                cov = s[3] ? cov : 0; // nothing to copy from outside the source
            }
            if (m_brush.fill == BrushFill::SmartEraser) {
                const std::uint8_t* b = &t.before[i * 4];
                // The largest single-channel difference from the key; a pixel further away than
                // the tolerance gets no coverage from this dab.
                const int d = std::max(
                    { std::abs(b[0] - key.r), std::abs(b[1] - key.g), std::abs(b[2] - key.b) });
                if (d > tol) cov = 0;
            }
            // Coverage only rises within a stroke, and the paint colour changes only when it does,
            // so each pixel keeps the colour of the dab that covered it most.
            if (cov <= t.coverage[i]) continue;
            t.coverage[i] = std::uint8_t(cov);
            std::uint8_t* paint = &t.paint[i * 3];
            Rgba c = m_brush.color;
            if (m_clone) {
                const std::uint8_t* s = &m_sourceRow[std::size_t(px - area.x) * 4];
                c = { s[0], s[1], s[2], 255 };
            } else if (tipColors) {
                c = m_tip.colors[std::size_t(y - y0) * m_tip.width + (px - x0)];
            }
            paint[0] = c.r, paint[1] = c.g, paint[2] = c.b;
        }
        // Every pixel of the span is recomposited from `before`, whether or not its coverage
        // changed.
        m_row.resize(std::size_t(end - x) * 4);
        composite(t, first, end - x, m_row.data(), y);
        writeRgba(m_image, x, y, end - x, m_row.data());
        x = end;
    }
}

void BrushStroke::composite(const Tile& t, std::size_t i, int n, std::uint8_t* out, int y) {
    // Starting from `before` each time is what stops overlapping dabs from building up.
    std::copy_n(&t.before[i * 4], std::size_t(n) * 4, out);
    if (isEraser(m_brush.fill)) {
        const int strength = int(std::lround(std::clamp(m_brush.eraserOpacity, 0.0, 1.0) * 255));
        if (m_image.hasAlpha()) {
            for (int k = 0; k < n; ++k) {
                // e is coverage scaled by strength, and alpha is then scaled by 255 - e. Full
                // coverage at full strength leaves alpha 0; about half of each leaves roughly
                // three quarters.
                const int e = div255(t.coverage[i + k] * strength);
                out[4 * k + 3] = std::uint8_t(div255(out[4 * k + 3] * (255 - e)));
            }
            return;
        }
        // Without alpha the eraser paints its colour.
        std::uint8_t cov[kTile], paint[kTile * 3];
        // Buffers of kTile entries hold any span, because paintRow's spans never cross a tile.
        for (int k = 0; k < n; ++k) {
            cov[k] = std::uint8_t(div255(t.coverage[i + k] * strength));
            paint[3 * k] = m_brush.eraserColor.r, paint[3 * k + 1] = m_brush.eraserColor.g,
                      paint[3 * k + 2] = m_brush.eraserColor.b;
        }
        blendSpan(BlendOperation::Normal, out, paint, 3, cov, n, y);
        return;
    }
    std::uint8_t cov[kTile];
    const int opacity = std::clamp(m_brush.transparency, 0, 255);
    // Opacity scales coverage the same way: coverage 255 at transparency 128 gives 128.
    for (int k = 0; k < n; ++k)
        cov[k] = std::uint8_t(div255(t.coverage[i + k] * opacity));
    blendSpan(m_brush.operation, out, &t.paint[i * 3], 3, cov, n, y);
}

} // namespace ie::proc
