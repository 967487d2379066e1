/*
 * Holds a selection as an optional 8-bit coverage mask the size of the canvas, plus the bounds of
 * its nonzero pixels. The rectangle, ellipse, polygon, magic-wand and mask tools build a Gray8
 * shape and pass it to combine. combine applies the mode and then rescans the bounds. An empty
 * selection holds no mask: clear() drops it, and updateBounds calls clear() when no pixel is set.
 * invert, feather and border rewrite the mask in place and then rescan too.
 */
#include "document/Selection.h"

#include "imaging/Error.h"
#include "imaging/Parallel.h"
#include "imaging/SpanFill.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>

namespace ie {

namespace {

// A Gray8 bitmap of one coverage value: 255 for a solid rectangle, or 0 as the blank canvas of a
// magic-wand shape.
Bitmap filledShape(int w, int h, std::uint8_t value) {
    Bitmap b(w, h, PixelFormat::Gray8);
    b.fill({ value, value, value, 255 });
    return b;
}

// Renders an antialiased path into a Gray8 coverage bitmap of `area`'s size.
Bitmap rasterize(const QPainterPath& path, const Rect& area) {
    // The path is painted white on transparent, so the alpha channel holds the antialiased
    // coverage, and only alpha is copied out. The painter is scoped so it finishes before the
    // image is read.
    QImage img(area.w, area.h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        // Translating by minus the area's origin puts the area's top-left at the image origin, so
        // the path's canvas coordinates land in place.
        p.translate(-area.x, -area.y);
        p.fillPath(path, Qt::white);
    }
    Bitmap out(area.w, area.h, PixelFormat::Gray8);
    for (int y = 0; y < area.h; ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        std::uint8_t* dst = out.mutableScanline(y);
        for (int x = 0; x < area.w; ++x)
            dst[x] = std::uint8_t(qAlpha(src[x]));
    }
    return out;
}

Rect boundsOf(const QRectF& r) {
    const int x0 = int(std::floor(r.left())), y0 = int(std::floor(r.top()));
    const int x1 = int(std::ceil(r.right())), y1 = int(std::ceil(r.bottom()));
    return { x0, y0, x1 - x0, y1 - y0 };
}

// Running maximum (or minimum) over a window of 2 * radius + 1 samples, O(n).
void runningExtreme(
    const std::uint8_t* in, std::uint8_t* out, int n, int stride, int radius, bool wantMax) {
    // A monotonic deque of indices: an entry is dropped once a newer, at least as good value
    // arrives, so the front holds the extreme of the window clipped to the line. Each index enters
    // and leaves once. Example, radius 1, max: inputs 3, 1, 4 give 3, 4, 4.
    std::deque<int> q;
    auto better = [&](int a, int b) {
        return wantMax ? in[a * stride] >= in[b * stride] : in[a * stride] <= in[b * stride];
    };
    int next = 0;
    for (int i = 0; i < n; ++i) {
        const int hi = std::min(n - 1, i + radius);
        for (; next <= hi; ++next) {
            while (!q.empty() && better(next, q.back()))
                q.pop_back();
            q.push_back(next);
        }
        while (q.front() < i - radius)
            q.pop_front();
        out[i * stride] = in[q.front() * stride];
    }
}

// Square structuring element: separable running extreme over rows then columns. Pixels
// outside the canvas count as unselected.
Bitmap morph(const Bitmap& mask, int radius, bool dilate) {
    const int w = mask.width(), h = mask.height();
    std::vector<std::uint8_t> tmp(std::size_t(w) * h), res(std::size_t(w) * h);
    // The two passes read from one buffer and write the other, so no pass reads its own output;
    // the result ends in tmp.
    for (int y = 0; y < h; ++y)
        std::memcpy(tmp.data() + std::size_t(y) * w, mask.scanline(y), w);
    parallelFor(0, h, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y)
            runningExtreme(tmp.data() + std::size_t(y) * w, res.data() + std::size_t(y) * w, w, 1,
                radius, dilate);
    });
    // The column pass uses stride w to walk down a column of the row-major buffer.
    parallelFor(0, w, [&](int x0, int x1) {
        for (int x = x0; x < x1; ++x)
            runningExtreme(res.data() + x, tmp.data() + x, h, w, radius, dilate);
    });
    Bitmap out(w, h, PixelFormat::Gray8);
    for (int y = 0; y < h; ++y)
        std::memcpy(out.mutableScanline(y), tmp.data() + std::size_t(y) * w, w);
    // The clipped windows ignore outside pixels, which would let erosion keep pixels at the edge,
    // so a band `radius` wide is cleared.
    if (!dilate) { // erosion: the canvas edge is unselected
        for (int y = 0; y < h; ++y) {
            std::uint8_t* row = out.mutableScanline(y);
            for (int x = 0; x < w; ++x)
                if (x < radius || y < radius || x >= w - radius || y >= h - radius) row[x] = 0;
        }
    }
    return out;
}

// One box-blur pass of radius r along rows (stride 1) or columns.
void boxPass(std::vector<float>& data, int w, int h, int r, bool horizontal) {
    const int lines = horizontal ? h : w, n = horizontal ? w : h;
    const std::size_t step = horizontal ? 1 : std::size_t(w);
    parallelFor(0, lines, [&](int l0, int l1) {
        std::vector<float> line(n), prefix(n + 1);
        for (int l = l0; l < l1; ++l) {
            // The line is copied out first because results are written back into the same storage
            // while later windows still need the original values.
            float* base = data.data() + (horizontal ? std::size_t(l) * w : std::size_t(l));
            for (int i = 0; i < n; ++i)
                line[i] = base[i * step];
            prefix[0] = 0;
            for (int i = 0; i < n; ++i)
                prefix[i + 1] = prefix[i] + line[i];
            for (int i = 0; i < n; ++i) {
                const int a = std::max(0, i - r), b = std::min(n - 1, i + r);
                base[i * step] = (prefix[b + 1] - prefix[a]) / float(2 * r + 1);
            }
        }
    });
}

} // namespace

Selection::Selection(int width, int height) {
    resize(width, height);
}

// Any call drops the mask and bounds, which clears the selection even when the size is unchanged.
void Selection::resize(int width, int height) {
    m_width = width;
    m_height = height;
    m_mask = Bitmap();
    m_bounds = {};
}

// Outside the canvas, or with nothing selected, the value reads as 0, so callers need not clip.
std::uint8_t Selection::at(int x, int y) const {
    if (isEmpty() || x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
    return m_mask.scanline(y)[x];
}

void Selection::ensureMask() {
    if (m_mask.isNull()) {
        m_mask = Bitmap(m_width, m_height, PixelFormat::Gray8);
        m_mask.fill({ 0, 0, 0, 255 });
    }
}

// Throws without a canvas size. New clears first and then acts like Add on nothing. Subtracting
// from an empty selection returns before any mask is allocated.
void Selection::combine(const Bitmap& shape, const Rect& shapeRect, SelectionMode mode) {
    if (m_width <= 0 || m_height <= 0) throw Error("The selection has no canvas");
    if (mode == SelectionMode::New) clear();
    if (mode == SelectionMode::Subtract && isEmpty()) return;
    const Rect canvas { 0, 0, m_width, m_height };
    if (mode == SelectionMode::New && shapeRect == canvas && shape.width() == m_width
        && shape.height() == m_height && shape.pixelFormat() == PixelFormat::Gray8) {
        // A new canvas-sized shape is the mask itself: shared, not copied into a fresh one.
        m_mask = shape;
        updateBounds();
        return;
    }
    ensureMask();
    const Rect r = shapeRect.intersected(canvas);
    // Intersect has to visit the whole canvas, since everything outside the shape becomes
    // unselected; the other modes touch only the shape's clipped rectangle.
    if (mode == SelectionMode::Intersect) {
        for (int y = 0; y < m_height; ++y) {
            std::uint8_t* row = m_mask.mutableScanline(y);
            const bool inside = y >= r.y && y < r.bottom();
            for (int x = 0; x < m_width; ++x) {
                if (!inside || x < r.x || x >= r.right()) {
                    row[x] = 0;
                    continue;
                }
                const int s = shape.scanline(y - shapeRect.y)[x - shapeRect.x];
                // Coverages are multiplied as fractions of 255, with rounding: 128 intersected
                // with 128 gives (16384 + 127) / 255 = 64.
                row[x] = std::uint8_t((row[x] * s + 127) / 255);
            }
        }
    } else {
        for (int y = r.y; y < r.bottom(); ++y) {
            std::uint8_t* row = m_mask.mutableScanline(y);
            const std::uint8_t* s = shape.scanline(y - shapeRect.y) + (r.x - shapeRect.x);
            for (int x = 0; x < r.w; ++x) {
                std::uint8_t& d = row[r.x + x];
                // Subtract scales the mask by the shape's complement, so 200 minus full coverage
                // gives 0 and 200 minus none stays 200. Add keeps the larger coverage.
                d = mode == SelectionMode::Subtract ? std::uint8_t((d * (255 - s[x]) + 127) / 255)
                                                    : std::max(d, s[x]);
            }
        }
    }
    updateBounds();
}

// A full scan for the first and last nonzero column of each row; an all-zero result leaves no mask
// behind.
void Selection::updateBounds() {
    int x0 = m_width, y0 = m_height, x1 = -1, y1 = -1;
    for (int y = 0; y < m_height; ++y) {
        const std::uint8_t* row = m_mask.scanline(y);
        int first = -1, last = -1;
        for (int x = 0; x < m_width; ++x)
            if (row[x]) {
                if (first < 0) first = x;
                last = x;
            }
        if (first < 0) continue;
        x0 = std::min(x0, first);
        x1 = std::max(x1, last);
        y0 = std::min(y0, y);
        y1 = y;
    }
    if (x1 < 0) {
        clear();
        return;
    }
    m_bounds = { x0, y0, x1 - x0 + 1, y1 - y0 + 1 };
}

// An empty rectangle, or one wholly off the canvas, selects nothing: New and Intersect then clear,
// while Add and Subtract leave the selection as it is.
void Selection::selectRect(const Rect& r, SelectionMode mode) {
    if (r.isEmpty()) {
        if (mode == SelectionMode::New || mode == SelectionMode::Intersect) clear();
        return;
    }
    const Rect c = r.intersected({ 0, 0, m_width, m_height });
    if (c.isEmpty()) {
        if (mode == SelectionMode::New || mode == SelectionMode::Intersect) clear();
        return;
    }
    combine(filledShape(c.w, c.h, 255), c, mode);
}

void Selection::selectEllipse(const Rect& r, SelectionMode mode) {
    QPainterPath path;
    path.addEllipse(QRectF(r.x, r.y, r.w, r.h));
    // Only the ellipse's clipped bounding box is rasterized. An ellipse wholly off the canvas
    // takes the empty-rectangle path, with its per-mode effect.
    const Rect area = boundsOf(path.boundingRect()).intersected({ 0, 0, m_width, m_height });
    if (area.isEmpty()) {
        selectRect({}, mode);
        return;
    }
    combine(rasterize(path, area), area, mode);
}

void Selection::selectPolygon(const std::vector<QPointF>& points, SelectionMode mode) {
    // Fewer than three points enclose no area, so they are treated as an empty rectangle.
    if (points.size() < 3) {
        selectRect({}, mode);
        return;
    }
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points.begin(), points.end())));
    path.closeSubpath();
    const Rect area = boundsOf(path.boundingRect()).intersected({ 0, 0, m_width, m_height });
    if (area.isEmpty()) {
        selectRect({}, mode);
        return;
    }
    combine(rasterize(path, area), area, mode);
}

void Selection::selectMagicWand(
    const Bitmap& image, int sx, int sy, int tolerance, SelectionMode mode, bool contiguous) {
    // Works on the overlap of image and canvas, and a seed outside it does nothing in any mode.
    // Tolerance is a percentage mapped to 0..255 per channel, so 50 gives 127.
    const int w = std::min(image.width(), m_width), h = std::min(image.height(), m_height);
    if (sx < 0 || sy < 0 || sx >= w || sy >= h) return;
    const int tol = std::clamp(tolerance, 0, 100) * 255 / 100;
    const Rgba seed = image.pixel(sx, sy);
    // 8-bit RGB and RGBA rows are read in place; other formats go through the pixel accessor.
    const PixelFormat format = image.pixelFormat();
    // bpp 0 sends other formats through pixel(); `rows` is filled only when bpp is nonzero.
    const int bpp = format == PixelFormat::Rgb24 ? 3 : format == PixelFormat::Rgba32 ? 4 : 0;
    std::vector<const std::uint8_t*> rows(bpp ? std::size_t(h) : 0);
    for (int y = 0; y < int(rows.size()); ++y)
        rows[std::size_t(y)] = image.scanline(y);
    std::uint8_t seedBytes[4] = { 0, 0, 0, 255 };
    if (bpp) std::memcpy(seedBytes, rows[std::size_t(sy)] + sx * bpp, std::size_t(bpp));
    const bool alphaPlane = image.hasAlphaPlane();
    auto similar = [&](int x, int y) {
        if (bpp) {
            const std::uint8_t* p = rows[std::size_t(y)] + x * bpp;
            for (int c = 0; c < bpp; ++c)
                if (std::abs(p[c] - seedBytes[c]) > tol) return false;
            return !alphaPlane || std::abs(image.alphaLine(y)[x] - seed.a) <= tol;
        }
        const Rgba c = image.pixel(x, y);
        return std::abs(c.r - seed.r) <= tol && std::abs(c.g - seed.g) <= tol
            && std::abs(c.b - seed.b) <= tol && std::abs(c.a - seed.a) <= tol;
    };
    // Non-contiguous mode tests each pixel on its own, so rows can be filled in parallel.
    Bitmap shape = filledShape(w, h, 0);
    if (!contiguous) {
        parallelFor(0, h, [&](int y0, int y1) {
            for (int y = y0; y < y1; ++y) {
                std::uint8_t* row = shape.mutableScanline(y);
                for (int x = 0; x < w; ++x)
                    row[x] = similar(x, y) ? 255 : 0;
            }
        });
        combine(shape, { 0, 0, w, h }, mode);
        return;
    }
    std::vector<std::uint8_t*> maskRows(static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y)
        maskRows[std::size_t(y)] = shape.mutableScanline(y);
    // spanFill gets the mask rows, the value 255 and rowTest, which turns a row index into a
    // per-column test. The bounds in its result are used below.
    const auto fill = [&](const auto& rowTest) {
        return spanFill(
            w, h, sx, sy, Connectivity::Four, maskRows.data(), 255, rowTest, [](int, int, int) {});
    };
    SpanFillResult reached;
    if (bpp == 3 && !alphaPlane) {
        // The common photo: three bytes compared in place, no per-pixel branching on format.
        const int s0 = seedBytes[0], s1 = seedBytes[1], s2 = seedBytes[2];
        // Adding tol shifts the allowed range -tol..tol to 0..2*tol, and anything below it wraps
        // to a large unsigned value. Example: tol 10, seed 100, value 85 gives -5, which fails.
        reached = fill([&](int y) {
            // |v - s| <= tol as one unsigned comparison.
            return [p = rows[std::size_t(y)], s0, s1, s2, span = unsigned(2 * tol), tol](int x) {
                const std::uint8_t* q = p + x * 3;
                return unsigned(q[0] - s0 + tol) <= span && unsigned(q[1] - s1 + tol) <= span
                    && unsigned(q[2] - s2 + tol) <= span;
            };
        });
    } else {
        reached = fill([&](int y) { return [&similar, y](int x) { return similar(x, y); }; });
    }
    // Taken only for New with an image of the canvas size; otherwise combine has to merge or place
    // the shape.
    if (mode == SelectionMode::New && w == m_width && h == m_height) {
        // The fill knows its bounds: the mask is taken as it is, without a scan for them.
        m_mask = shape;
        m_bounds = reached.bounds;
        return;
    }
    combine(shape, { 0, 0, w, h }, mode);
}

// Only Gray8 is accepted because combine reads one byte a pixel. The mask is placed at the origin
// and clipped to the canvas.
void Selection::selectMask(const Bitmap& mask, SelectionMode mode) {
    if (mask.pixelFormat() != PixelFormat::Gray8)
        throw Error("A selection mask must be 8-bit grey");
    combine(mask, { 0, 0, mask.width(), mask.height() }, mode);
}

void Selection::selectAll() {
    selectRect({ 0, 0, m_width, m_height });
}

void Selection::clear() {
    m_mask = Bitmap();
    m_bounds = {};
}

// ensureMask runs first, so inverting an empty selection selects everything.
void Selection::invert() {
    ensureMask();
    for (int y = 0; y < m_height; ++y) {
        std::uint8_t* row = m_mask.mutableScanline(y);
        for (int x = 0; x < m_width; ++x)
            row[x] = std::uint8_t(255 - row[x]);
    }
    updateBounds();
}

void Selection::feather(double radius) {
    if (isEmpty() || radius <= 0) return;
    // Three box passes approximate a Gaussian of sigma ~ radius / 2.
    const int r = std::max(1, int(std::lround(radius / 2)));
    const int w = m_width, h = m_height;
    std::vector<float> data(std::size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row = m_mask.scanline(y);
        for (int x = 0; x < w; ++x)
            data[std::size_t(y) * w + x] = row[x];
    }
    // Each of the three passes blurs rows, then columns.
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(data, w, h, r, true);
        boxPass(data, w, h, r, false);
    }
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = m_mask.mutableScanline(y);
        for (int x = 0; x < w; ++x)
            row[x] = std::uint8_t(std::clamp(std::lround(data[std::size_t(y) * w + x]), 0L, 255L));
    }
    // The bounds are rescanned because blurring spreads coverage outward.
    updateBounds();
}

// The width is split between growing outward and shrinking inward: width 5 gives outer 2 and inner
// 3. The band is grown minus shrunk, floored at 0, so it straddles the old edge.
void Selection::border(int width) {
    if (isEmpty() || width <= 0) return;
    const int outer = width / 2, inner = width - outer;
    const Bitmap grown = morph(m_mask, std::max(outer, 0), true);
    const Bitmap shrunk = morph(m_mask, inner, false);
    for (int y = 0; y < m_height; ++y) {
        std::uint8_t* row = m_mask.mutableScanline(y);
        const std::uint8_t *g = grown.scanline(y), *s = shrunk.scanline(y);
        for (int x = 0; x < m_width; ++x)
            row[x] = std::uint8_t(std::max(0, g[x] - s[x]));
    }
    updateBounds();
}

// Size and bounds are compared first, then pixels; two empty selections of one size are equal
// without reading masks.
bool operator==(const Selection& a, const Selection& b) {
    if (a.m_width != b.m_width || a.m_height != b.m_height || a.m_bounds != b.m_bounds)
        return false;
    return a.isEmpty() || a.m_mask.samePixels(b.m_mask);
}

} // namespace ie
