// Writes the seed corpus of the fuzz targets: small files of every format in several pixel
// layouts, and a project stream with a layer of each kind, into <folder>/<format>/.
#include "imaging/Bitmap.h"
#include "imaging/Convert.h"
#include "io/CodecRegistry.h"
#include "io/ImageIO.h"
#include "layers/ImageLayer.h"
#include "layers/ShapeLayer.h"
#include "layers/TextLayer.h"
#include "stream/CodecPixels.h"
#include "stream/LayerStream.h"

#include <QGuiApplication>

#include <cstdio>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using namespace ie;

// A small picture with gradients and edges, so every coder has something to code.
Bitmap picture(int w, int h) {
    // Red rises with x and green with y, while blue switches between 220 and 30 on 8-pixel squares
    // taken from bit 3 of x ^ y.
    Bitmap bmp(w, h, PixelFormat::Rgb24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            bmp.setPixel(x, y,
                { std::uint8_t(x * 255 / w), std::uint8_t(y * 255 / h),
                    std::uint8_t((x ^ y) & 8 ? 220 : 30), 255 });
    return bmp;
}

// Gives seven seeds per format: the RGB picture, the same with an alpha plane rising by 13 per
// column, gray, one-bit, a 16-colour palette, 48-bit RGB and 16-bit gray.
std::vector<Bitmap> layouts() {
    const Bitmap rgb = picture(19, 13);
    Bitmap alpha = rgb;
    alpha.addAlphaPlane();
    for (int y = 0; y < alpha.height(); ++y)
        for (int x = 0; x < alpha.width(); ++x)
            alpha.mutableAlphaLine(y)[x] = std::uint8_t(x * 13);
    ConvertOptions sixteen;
    sixteen.paletteColors = 16;
    return { rgb, alpha, convertTo(rgb, PixelFormat::Gray8), convertTo(rgb, PixelFormat::Bw1),
        convertTo(rgb, PixelFormat::Palette8, sixteen), convertTo(rgb, PixelFormat::Rgb48),
        convertTo(rgb, PixelFormat::Gray16) };
}

void imageSeeds(const fs::path& root) {
    const std::vector<Bitmap> bitmaps = layouts();
    for (const char* ext : { ".jpg", ".png", ".tif", ".gif", ".webp", ".bmp", ".tga", ".pcx",
             ".ppm", ".ico", ".psd", ".jp2", ".j2k" }) {
        // ext + 1 skips the dot, so the .jpg seeds go to the folder jpg.
        const fs::path dir = root / (ext + 1);
        fs::create_directories(dir);
        int n = 0;
        for (const Bitmap& bmp : bitmaps) {
            const std::string path = (dir / ("seed" + std::to_string(n++) + ext)).string();
            try {
                io::saveImage(path, bmp);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "fuzz_seeds: %s: %s\n", path.c_str(), e.what());
            }
        }
    }
}

void projectSeed(const fs::path& root) {
    const fs::path dir = root / "project";
    fs::create_directories(dir);
    LayerStack stack;
    // Holds one layer of each kind, plus a second image layer whose pixels use PNG compression.
    stack.add(std::make_unique<ImageLayer>(picture(24, 16)));
    auto png = std::make_unique<ImageLayer>(picture(8, 6));
    png->pixelCompression = kFormatPng;
    stack.add(std::move(png));
    stack.add(std::make_unique<ShapeLayer>());
    auto text = std::make_unique<TextLayer>();
    text->text = "seed";
    stack.add(std::move(text));
    LayerStreamOptions options;
    options.description = "VersionName=Seed;";
    const std::string path = (dir / "seed.vstl").string();
    // A second stream is written at the offset the first returned, this time without a thumbnail,
    // so the file holds two streams one after the other.
    const std::int64_t next = writeLayerStreamFile(path, 0, stack, options);
    options.thumbnail = false;
    writeLayerStreamFile(path, next, stack, options);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds <corpus folder>\n");
        return 2;
    }
    // Set before the application is made, so the seeds can be written without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    imageSeeds(argv[1]);
    projectSeed(argv[1]);
    return 0;
}
