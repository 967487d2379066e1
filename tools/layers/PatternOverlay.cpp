/*
 * Lists the .jpg pattern files of a folder, scales a chosen pattern into an opaque RGB tile, and
 * paints that tile repeatedly over a document's selected layers. fillWithPattern first rasterizes
 * each selected layer. tileInto then rewrites that layer's colour bytes in place, turning one-bit
 * and paletted bitmaps into Rgb24 so that a tile colour can be stored.
 */
#include "PatternOverlay.h"

#include "document/Document.h"
#include "imaging/BitmapOps.h"
#include "imaging/Convert.h"
#include "imaging/Parallel.h"
#include "imaging/PixelFormat.h"
#include "imaging/Resample.h"
#include "layers/ImageLayer.h"
#include "layers/LayerMerge.h"

#include <QDir>
#include <QFileInfo>
#include <cstring>

namespace vst::tools {

namespace {

// Formats whose pixels are whole bytes and can take a colour of the pattern as it is.
bool byteFormat(ie::PixelFormat f) {
    return f != ie::PixelFormat::Bw1 && f != ie::PixelFormat::Palette8;
}

void tileInto(ie::Bitmap& dst, const ie::Bitmap& tile) {
    if (!byteFormat(dst.pixelFormat())) {
        // A new plane filled with 255 is added when the source had a separate alpha plane and the
        // conversion did not keep one.
        ie::Bitmap rgb = ie::convertTo(dst, ie::PixelFormat::Rgb24);
        if (dst.hasAlphaPlane() && !rgb.hasAlphaPlane()) rgb.addAlphaPlane(255);
        dst = std::move(rgb);
    }
    // Copying the tile into a bitmap of the destination's format lets its rows be copied byte for
    // byte below.
    ie::Bitmap t(tile.width(), tile.height(), dst.pixelFormat());
    ie::copyRect(tile, tile.rect(), t, 0, 0);
    const std::size_t bpp = std::size_t(ie::bitsPerPixel(dst.pixelFormat()) / 8);
    const int w = dst.width(), tw = t.width();
    // The tile bytes already carry Rgba32's alpha: keep the layer's own by copying colour only.
    const bool interleavedAlpha = dst.pixelFormat() == ie::PixelFormat::Rgba32;
    dst.detach(); // rows are written from several threads
    ie::parallelFor(0, dst.height(), [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            // Rows wrap by the tile height and columns by the tile width, so the pattern starts at
            // the bitmap's top-left corner.
            const std::uint8_t* src = t.scanline(y % t.height());
            std::uint8_t* row = dst.mutableScanline(y);
            if (interleavedAlpha) {
                for (int x = 0; x < w; ++x)
                    std::memcpy(row + 4 * x, src + 4 * (x % tw), 3);
                continue;
            }
            // Whole tile rows are copied and the last piece is clipped: with w = 250 and tw = 100
            // the pieces are 100, 100 and 50 pixels.
            for (int x = 0; x < w; x += tw)
                std::memcpy(row + x * bpp, src, std::size_t(std::min(tw, w - x)) * bpp);
        }
    });
}

} // namespace

QStringList patternNames(const QString& folder) {
    QStringList out;
    for (const QFileInfo& f :
        QDir(folder).entryInfoList({ QStringLiteral("*.jpg") }, QDir::Files, QDir::NoSort))
        out << f.completeBaseName();
    return out;
}

QString patternFile(const QString& folder, const QString& name) {
    return QDir(folder).filePath(name + QStringLiteral(".jpg"));
}

std::optional<ie::Bitmap> patternTile(const ie::Bitmap& pattern, int scalePercent) {
    if (pattern.isNull() || scalePercent <= 0) return std::nullopt;
    const double s = scalePercent / 100.0;
    // Sides are truncated: 50 % of a 201 x 150 pattern gives 100 x 75, and 1 % of a 50-pixel side
    // gives 0, which returns nothing.
    const int w = int(pattern.width() * s), h = int(pattern.height() * s);
    if (w < 1 || h < 1) return std::nullopt;
    ie::Bitmap colour = ie::convertTo(pattern, ie::PixelFormat::Rgb24);
    if (colour.hasAlphaPlane()) {
        // Transparent parts of the pattern show the tile's white.
        ie::Bitmap white(colour.width(), colour.height(), ie::PixelFormat::Rgb24);
        white.fill({ 255, 255, 255, 255 });
        ie::drawOnto(white, colour, 0, 0);
        colour = std::move(white);
    }
    return ie::resample(colour, w, h, ie::ResampleFilter::FastLinear);
}

int fillWithPattern(ie::Document& doc, const ie::Bitmap& tile) {
    if (tile.isNull()) return 0;
    int filled = 0;
    for (int i : doc.selectedLayers()) {
        ie::convertToImageLayer(doc.layers(), i);
        auto& layer = dynamic_cast<ie::ImageLayer&>(doc.layers().layer(i));
        // Layers whose bitmap is null after rasterizing are not counted.
        if (layer.bitmap.isNull()) continue;
        tileInto(layer.bitmap, tile);
        ++filled;
    }
    return filled;
}

} // namespace vst::tools
