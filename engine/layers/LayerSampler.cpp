/*
 * Maps one layer's pixels onto the output pixels of a composite. The constructor fetches the
 * pixels (the image bitmap, or a vector rendering at output scale within a size cap), turns output
 * coordinates into source pixel coordinates with one affine map, and picks a reading method from
 * the whole box: a direct 1:1 copy, one resample of the needed region for axis-aligned scaling, or
 * per-pixel bilinear sampling when rotated. prepare must run for a region before run or alphaInto
 * is used on it; the region constructor does this itself.
 */
#include "layers/LayerSampler.h"

#include "imaging/BitmapOps.h"
#include "imaging/Convert.h"
#include "layers/ImageLayer.h"
#include "layers/VectorLayer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace ie {

PixelBox PixelBox::intersected(const PixelBox& o) const {
    PixelBox r { std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1) };
    // An empty overlap comes back as the default box, not as crossed edges.
    if (r.isEmpty()) return {};
    return r;
}

namespace {

// The first pixel whose centre i + 0.5 is at or after v: 2.5 gives 2, 2.6 gives 3. Used on both
// edges, a box covers the pixels whose centres lie in [start, end).
int centreFloor(double v) {
    return static_cast<int>(std::ceil(v - 0.5));
}

// The largest vector rendering made for one composite; beyond it the image is scaled up.
constexpr double kMaxVectorPixels = 64e6;
// Caps on a vector rendering: 64 million pixels in all and 16384 on a side.
constexpr int kMaxVectorSide = 16384;

// A vector layer's QImage (premultiplied) as an Rgba32 bitmap.
Bitmap fromPremultiplied(const QImage& img) {
    // Converting to the non-premultiplied RGBA8888 format divides the alpha out; rows are copied
    // one by one because the two strides can differ.
    const QImage rgba = img.convertToFormat(QImage::Format_RGBA8888);
    Bitmap bmp(rgba.width(), rgba.height(), PixelFormat::Rgba32);
    for (int y = 0; y < rgba.height(); ++y)
        std::memcpy(bmp.mutableScanline(y), rgba.constScanLine(y), std::size_t(rgba.width()) * 4);
    return bmp;
}

// Image bitmaps come back as stored when already Rgb24 or Rgba32, any other format as Rgb24;
// vector layers are rendered at the box size times the output scale.
Bitmap pixelsOf(const Layer& layer, double scaleX, double scaleY) {
    if (layer.kind() == LayerKind::Image) {
        const Bitmap& b = static_cast<const ImageLayer&>(layer).bitmap;
        if (b.isNull()) return {};
        if (b.pixelFormat() == PixelFormat::Rgb24 || b.pixelFormat() == PixelFormat::Rgba32)
            return b;
        return convertTo(b, PixelFormat::Rgb24);
    }
    double w = std::max(1.0, std::round(layer.width * scaleX));
    double h = std::max(1.0, std::round(layer.height * scaleY));
    // Example: a 10000 x 10000 rendering gives min(1, 0.8, 1.64, 1.64) = 0.8, so 8000 x 8000 is
    // rendered and the sampler scales it up.
    const double shrink = std::min(
        { 1.0, std::sqrt(kMaxVectorPixels / (w * h)), kMaxVectorSide / w, kMaxVectorSide / h });
    w = std::max(1.0, std::floor(w * shrink));
    h = std::max(1.0, std::floor(h * shrink));
    return fromPremultiplied(static_cast<const VectorLayer&>(layer).rendered(int(w), int(h)));
}

} // namespace

// The output pixels whose centres fall inside the canvas rectangle (x, y, w, h).
PixelBox OutputMapping::pixelsOf(double x, double y, double w, double h) const {
    return { centreFloor((x - originX) / stepX), centreFloor((y - originY) / stepY),
        centreFloor((x + w - originX) / stepX), centreFloor((y + h - originY) / stepY) };
}

namespace {

// The layer box's rotation centre and the cosine and sine of its rotation.
struct BoxFrame {
    double cx, cy, cs, sn;
};

// The rotation centre in canvas coordinates, with x and y as the box's top-left corner.
BoxFrame frameOf(const Layer& layer, double x, double y) {
    const double rad = layer.rotation * std::numbers::pi / 180;
    return { x + layer.rotationCenterX * layer.width, y + layer.rotationCenterY * layer.height,
        std::cos(rad), std::sin(rad) };
}

} // namespace

// A box with zero, negative or NaN size spans nothing. The output span is the bounding box of the
// four rotated corners, without shadows or glows.
PixelBox LayerSampler::boxSpan(const Layer& layer, double x, double y, const OutputMapping& m) {
    if (!(layer.width > 0 && layer.height > 0)) return {};
    const double w = layer.width, h = layer.height;
    const BoxFrame f = frameOf(layer, x, y);
    // The box's corners on the output give the span.
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    for (const auto& [bx, by] : { std::pair { 0.0, 0.0 }, { w, 0.0 }, { 0.0, h }, { w, h } }) {
        const double rx = bx - layer.rotationCenterX * w, ry = by - layer.rotationCenterY * h;
        const double px = f.cx + f.cs * rx + f.sn * ry, py = f.cy - f.sn * rx + f.cs * ry;
        const double ox = (px - m.originX) / m.stepX, oy = (py - m.originY) / m.stepY;
        minX = std::min(minX, ox), maxX = std::max(maxX, ox);
        minY = std::min(minY, oy), maxY = std::max(maxY, oy);
    }
    return { centreFloor(minX), centreFloor(minY), centreFloor(maxX), centreFloor(maxY) };
}

LayerSampler::LayerSampler(
    const Layer& layer, const OutputMapping& m, const PixelBox& region, ResampleFilter filter)
    : LayerSampler(layer, layer.x, layer.y, m, filter) {
    // Reads the layer at its own position, then prepares the region.
    prepare(region);
}

LayerSampler::LayerSampler(
    const Layer& layer, double x, double y, const OutputMapping& m, ResampleFilter filter)
    : m_filter(filter) {
    // On these early returns m_pixels stays null and prepare does nothing.
    if (!(layer.width > 0 && layer.height > 0)) return;
    m_pixels = pixelsOf(layer, 1 / m.stepX, 1 / m.stepY);
    if (m_pixels.isNull()) return;
    // False only when the pixels still share storage with the image layer's bitmap, as
    // sharesStripWith reports; vector renderings and converted copies belong to the sampler.
    m_ownPixels = layer.kind() != LayerKind::Image
        || !m_pixels.colorPlane().sharesStripWith(
            static_cast<const ImageLayer&>(layer).bitmap.colorPlane(), 0);
    const double w = layer.width, h = layer.height;
    const double sw = m_pixels.width(), sh = m_pixels.height();
    const BoxFrame f = frameOf(layer, x, y);
    const bool flipH = layer.flip & kFlipHorizontal, flipV = layer.flip & kFlipVertical;

    // Output (X, Y) -> canvas -> box (rotation undone about the centre, flips) -> pixels.
    auto toPixel = [&](double X, double Y) {
        // Output coordinate to canvas, then rotation undone with the transpose of the rotation
        // used in boxSpan, then back to box coordinates from the rotation centre.
        const double dx = m.originX + X * m.stepX - f.cx, dy = m.originY + Y * m.stepY - f.cy;
        double lu = f.cs * dx - f.sn * dy + layer.rotationCenterX * w;
        double lv = f.sn * dx + f.cs * dy + layer.rotationCenterY * h;
        if (flipH) lu = w - lu;
        if (flipV) lv = h - lv;
        // Box units to source pixels, for bitmaps whose size differs from the box.
        return std::pair { lu * sw / w, lv * sh / h };
    };
    // The map is affine, so three points fix it: u = m_a X + m_b Y + m_c and v = m_d X + m_e Y +
    // m_f, with X, Y in output pixel units counted from the output's corner.
    const auto [u0, v0] = toPixel(0, 0);
    const auto [u1, v1] = toPixel(1, 0);
    const auto [u2, v2] = toPixel(0, 1);
    m_a = u1 - u0, m_b = u2 - u0, m_c = u0;
    m_d = v1 - v0, m_e = v2 - v0, m_f = v0;

    // How the layer is read is decided on its whole box, so that every region reads a pixel
    // the same way.
    m_full = boxSpan(layer, x, y, m);
    const double eps = 1e-9;
    const bool axisAligned = std::abs(m_b) < eps && std::abs(m_d) < eps;
    // The scale error times the span must stay under half a pixel: a 1000-pixel span with m_a
    // 1.0004 drifts 0.4 and is still read directly.
    const bool unit = axisAligned && std::abs(m_a - 1) * m_full.width() < 0.5
        && std::abs(m_e - 1) * m_full.height() < 0.5;
    m_how = unit ? How::Direct : axisAligned ? How::Scaled : How::Rotated;
}

void LayerSampler::prepare(const PixelBox& region) {
    // Only the part of the region the box covers is prepared; nothing is set up when it is empty
    // or there are no pixels.
    const PixelBox span = m_full.intersected(region);
    if (m_pixels.isNull() || span.isEmpty()) return;
    switch (m_how) {
    case How::Direct:
        prepareDirect(span, m_full);
        break;
    case How::Scaled:
        prepareScaled(span);
        break;
    case How::Rotated:
        prepareRotated(span);
        break;
    case How::Nothing:
        break;
    }
}

void LayerSampler::prepareRotated(const PixelBox& span) {
    // Reduce strongly shrunk pixels first so bilinear reading does not alias.
    const double step = std::max(std::hypot(m_a, m_d), std::hypot(m_b, m_e));
    if (step > 2) {
        const double sw = m_pixels.width(), sh = m_pixels.height();
        const int rw = std::max(1, int(std::lround(sw / step)));
        const int rh = std::max(1, int(std::lround(sh / step)));
        const double kx = rw / sw, ky = rh / sh;
        m_pixels = resample(m_pixels, rw, rh, m_filter);
        m_ownPixels = true;
        // u is rescaled by kx and v by ky, the actual per-axis reductions after rounding, so the
        // map addresses the smaller bitmap.
        m_a *= kx, m_b *= kx, m_c *= kx;
        m_d *= ky, m_e *= ky, m_f *= ky;
    }
    m_span = span;
}

void LayerSampler::prepareDirect(const PixelBox& span, const PixelBox& full) {
    m_direct = true;
    // The offset is taken once from the first pixel centre of the whole box, so every region gets
    // the same integer shift; 1e-7 keeps a value a hair below an integer from flooring down.
    // Example: full.x0 10, m_a 1, m_c -10 gives floor(0.5) = 0 and m_offX -10.
    m_offX = static_cast<int>(std::floor(m_a * (full.x0 + 0.5) + m_c + 1e-7)) - full.x0;
    m_offY = static_cast<int>(std::floor(m_e * (full.y0 + 0.5) + m_f + 1e-7)) - full.y0;
    // The span is clipped to the output pixels that have source pixels behind them.
    m_span = span.intersected(
        { -m_offX, -m_offY, m_pixels.width() - m_offX, m_pixels.height() - m_offY });
}

void LayerSampler::prepareScaled(const PixelBox& span) {
    // Resample exactly the covered output pixels, then read them directly.
    const double uA = m_a * span.x0 + m_c, uB = m_a * span.x1 + m_c;
    const double vA = m_e * span.y0 + m_f, vB = m_e * span.y1 + m_f;
    Bitmap scaled(span.width(), span.height(), m_pixels.pixelFormat());
    if (m_pixels.hasAlphaPlane()) scaled.addAlphaPlane();
    // resampleInto gets the range with its edges in order and a positive size; the mirror is then
    // restored by flipping the result.
    resampleInto(m_pixels, std::min(uA, uB), std::min(vA, vB), std::abs(uB - uA), std::abs(vB - vA),
        scaled, m_filter);
    if (m_a < 0) flipHorizontal(scaled);
    if (m_e < 0) flipVertical(scaled);
    m_pixels = std::move(scaled);
    m_ownPixels = true;
    m_direct = true;
    // The resampled bitmap holds exactly the span, so reading is direct with the span's corner as
    // origin.
    m_offX = -span.x0;
    m_offY = -span.y0;
    m_span = span;
}

LayerSampler::Run LayerSampler::run(
    int y, int x0, int x1, std::vector<std::uint8_t>& scratch) const {
    Run r;
    if (m_direct) {
        const bool rgba = m_pixels.pixelFormat() == PixelFormat::Rgba32;
        const int sx = x0 + m_offX, sy = y + m_offY;
        r.rgbStep = rgba ? 4 : 3;
        r.rgb = m_pixels.scanline(sy) + std::size_t(sx) * r.rgbStep;
        // Rgba32 carries alpha as the fourth byte of each pixel; Rgb24 uses the alpha plane if it
        // has one, and a null alpha means opaque.
        if (rgba) {
            r.alpha = r.rgb + 3;
            r.alphaStep = 4;
        } else if (m_pixels.hasAlphaPlane()) {
            r.alpha = m_pixels.alphaLine(sy) + sx;
        }
        return r;
    }
    // Rotated reads are bilinear samples written as four bytes per pixel, colour then alpha.
    scratch.resize(std::size_t(x1 - x0) * 4);
    sampleBilinear(y, x0, x1, scratch.data());
    r.rgb = scratch.data();
    r.rgbStep = 4;
    r.alpha = scratch.data() + 3;
    r.alphaStep = 4;
    return r;
}

void LayerSampler::alphaInto(
    int y, int x0, int x1, std::uint8_t* out, std::vector<std::uint8_t>& scratch) const {
    // Pixels outside the prepared span read as fully transparent.
    std::memset(out, 0, std::size_t(std::max(0, x1 - x0)));
    if (!m_span.containsRow(y)) return;
    const int a0 = std::max(x0, m_span.x0), a1 = std::min(x1, m_span.x1);
    if (a1 <= a0) return;
    const Run r = run(y, a0, a1, scratch);
    std::uint8_t* o = out + (a0 - x0);
    if (!r.alpha) {
        // No alpha at all means every covered pixel is opaque.
        std::memset(o, 255, std::size_t(a1 - a0));
        return;
    }
    for (int i = 0; i < a1 - a0; ++i)
        o[i] = r.alpha[i * r.alphaStep];
}

void LayerSampler::sampleBilinear(int y, int x0, int x1, std::uint8_t* out) const {
    const int pw = m_pixels.width(), ph = m_pixels.height();
    const bool rgba = m_pixels.pixelFormat() == PixelFormat::Rgba32;
    const int step = rgba ? 4 : 3;
    const bool plane = m_pixels.hasAlphaPlane();
    // Samples at output pixel centres; the -0.5 below moves to the source's pixel-centre grid.
    const double Y = y + 0.5;
    for (int i = x0; i < x1; ++i, out += 4) {
        const double X = i + 0.5;
        const double u = m_a * X + m_b * Y + m_c - 0.5, v = m_d * X + m_e * Y + m_f - 0.5;
        int iu = static_cast<int>(std::floor(u)), iv = static_cast<int>(std::floor(v));
        // Fractions in 1/256 steps, so the four weights add up to 65536; a fraction rounding to
        // 256 moves to the next pixel with fraction 0.
        int fu = static_cast<int>(std::lround((u - iu) * 256));
        int fv = static_cast<int>(std::lround((v - iv) * 256));
        if (fu == 256) ++iu, fu = 0;
        if (fv == 256) ++iv, fv = 0;
        std::uint64_t sum[3] = { 0, 0, 0 }, wsum = 0;
        for (int t = 0; t < 4; ++t) {
            const int px = iu + (t & 1), py = iv + (t >> 1);
            const int w = ((t & 1) ? fu : 256 - fu) * ((t >> 1) ? fv : 256 - fv);
            // Taps outside the source are skipped, acting as transparent, so the layer's edge
            // fades over one pixel instead of smearing.
            if (w == 0 || px < 0 || py < 0 || px >= pw || py >= ph) continue;
            const std::uint8_t* p = m_pixels.scanline(py) + std::size_t(px) * step;
            const int a = rgba ? p[3] : plane ? m_pixels.alphaLine(py)[px] : 255;
            // Colours are weighted by alpha so transparent pixels lend no colour. Example: fu 64,
            // fv 0, an opaque left and a transparent right pixel give the left colour with alpha
            // (49152 * 255 + 32768) >> 16 = 191.
            const std::uint64_t wa = std::uint64_t(w) * a;
            wsum += wa;
            sum[0] += wa * p[0], sum[1] += wa * p[1], sum[2] += wa * p[2];
        }
        if (wsum == 0) {
            out[0] = out[1] = out[2] = out[3] = 0;
            continue;
        }
        for (int c = 0; c < 3; ++c)
            out[c] = static_cast<std::uint8_t>((sum[c] + wsum / 2) / wsum);
        // wsum is at most 65536 * 255, so the rounded shift is at most 255.
        out[3] = static_cast<std::uint8_t>((wsum + 32768) >> 16);
    }
}

} // namespace ie
