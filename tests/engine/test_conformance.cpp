// Conformance against an independent decoder: variants of every format the engine reads directly
// (depths, colour kinds, alpha kinds, compressions, orientations, profiles), written with
// ImageMagick and libtiff's tools from sources made here, decoded by the engine and by
// ImageMagick, and compared pixel by pixel. Where the two differ, the variant says who is right.
#include "imaging/Error.h"
#include "io/ImageIO.h"
#include "support/TestImages.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>

using namespace ie;
using namespace ie::io;

namespace {

struct Variant {
    const char* name; ///< file stem and test name
    const char* ext;
    /// Shell commands making {out} from the sources {src} (8-bit RGB), {src16} (16-bit RGB),
    /// {srca} (RGB with graded alpha) and {icc} (an sRGB profile).
    const char* make;
    int tolerance = 0; ///< largest channel difference allowed against ImageMagick's decoding
    bool deep = false; ///< the engine must keep more than 8 bits a sample
    const char* why = ""; ///< for a tolerance: which decoder is right and why
    int referenceFrame = 0; ///< the image of ImageMagick's decoding that is compared
};

// Sizes are odd so that padding, subsampling and tile edges are exercised.
constexpr int kWidth = 23, kHeight = 17;

const Variant kVariants[] = {
    // PNG: every colour type and depth, tRNS, interlacing, a profile.
    { "png_bilevel", ".png", "convert {src} -colorspace Gray -type Bilevel {out}" },
    { "png_grey2", ".png", "convert {src} -colorspace Gray -depth 2 {out}" },
    { "png_grey4", ".png", "convert {src} -colorspace Gray -depth 4 {out}" },
    { "png_grey8", ".png", "convert {src} -colorspace Gray -depth 8 {out}" },
    { "png_grey16", ".png", "convert {src16} -colorspace Gray -depth 16 {out}", 0, true },
    { "png_grey_alpha", ".png", "convert {srca} -colorspace Gray -type GrayscaleAlpha {out}" },
    { "png_palette", ".png", "convert {src} -colors 200 PNG8:{out}" },
    { "png_palette_trns", ".png", "convert {srca} PNG8:{out}" },
    { "png_rgb8", ".png", "convert {src} PNG24:{out}" },
    { "png_rgba8", ".png", "convert {srca} PNG32:{out}" },
    { "png_rgb16", ".png", "convert {src16} PNG48:{out}", 0, true },
    { "png_rgba16", ".png", "convert {srca} -depth 16 PNG64:{out}" },
    { "png_interlaced", ".png", "convert {srca} -interlace PNG PNG32:{out}" },
    { "png_icc", ".png", "convert {src} -profile {icc} PNG24:{out}" },
    // JPEG: both decoders use libjpeg's exact integer transform and the same upsampling.
    { "jpeg_grey", ".jpg", "convert {src} -colorspace Gray -quality 90 {out}" },
    { "jpeg_420", ".jpg", "convert {src} -sampling-factor 2x2 -quality 90 {out}" },
    { "jpeg_444", ".jpg", "convert {src} -sampling-factor 1x1 -quality 95 {out}" },
    { "jpeg_progressive", ".jpg", "convert {src} -interlace JPEG -quality 85 {out}" },
    { "jpeg_cmyk", ".jpg", "convert {src} -colorspace CMYK -quality 95 {out}", 1, false,
        "both turn ink into RGB without a profile; rounding differs by one" },
    { "jpeg_icc", ".jpg", "convert {src} -profile {icc} {out}" },
    { "jpeg_orient2", ".jpg", "convert {src} -orient TopRight {out}" },
    { "jpeg_orient3", ".jpg", "convert {src} -orient BottomRight {out}" },
    { "jpeg_orient4", ".jpg", "convert {src} -orient BottomLeft {out}" },
    { "jpeg_orient5", ".jpg", "convert {src} -orient LeftTop {out}" },
    { "jpeg_orient6", ".jpg", "convert {src} -orient RightTop {out}" },
    { "jpeg_orient7", ".jpg", "convert {src} -orient RightBottom {out}" },
    { "jpeg_orient8", ".jpg", "convert {src} -orient LeftBottom {out}" },
    // TIFF: depths, colour kinds, alpha kinds, compressions, layouts, orientations, profiles.
    { "tiff_bilevel_g4", ".tif",
        "convert {src} -colorspace Gray -type Bilevel -compress Group4 {out}" },
    { "tiff_grey2", ".tif", "convert {src} -colorspace Gray -depth 2 {out}" },
    { "tiff_grey4", ".tif", "convert {src} -colorspace Gray -depth 4 {out}" },
    { "tiff_grey8", ".tif", "convert {src} -colorspace Gray -depth 8 {out}" },
    { "tiff_grey12", ".tif", "convert {src16} -colorspace Gray -depth 12 {out}", 0, true },
    { "tiff_rgb12", ".tif", "convert {src16} -depth 12 {out}", 0, true },
    { "tiff_grey16", ".tif", "convert {src16} -colorspace Gray -depth 16 {out}", 0, true },
    { "tiff_palette", ".tif", "convert {src} -colors 60 -type Palette {out}" },
    { "tiff_palette4", ".tif", "convert {src} -colors 16 -type Palette -depth 4 {out}" },
    { "tiff_rgb8", ".tif", "convert {src} {out}" },
    { "tiff_rgb16", ".tif", "convert {src16} -depth 16 {out}", 0, true },
    { "tiff_float", ".tif", "convert {src16} -define quantum:format=floating-point -depth 32 {out}",
        0, true },
    { "tiff_double_grey", ".tif",
        "convert {src16} -colorspace Gray -define quantum:format=floating-point -depth 64 {out}", 0,
        true },
    { "tiff_rgba", ".tif", "convert {srca} {out}" },
    { "tiff_rgba_associated", ".tif", "convert {srca} -define tiff:alpha=associated {out}", 2,
        false,
        "premultiplied samples lose precision where alpha is small; both undo it with "
        "different rounding, and neither is more right" },
    { "tiff_grey_alpha", ".tif", "convert {srca} -colorspace Gray {out}" },
    { "tiff_cmyk", ".tif", "convert {src} -colorspace CMYK {out}", 1, false,
        "both turn ink into RGB without a profile; rounding differs by one" },
    // ImageMagick reads a negative 8-bit a* or b* one unit too high (byte - 255, where the
    // two's complement is byte - 256); the engine reads them as TIFF defines them. Muted
    // colours keep that unit from moving a channel by more than a few levels.
    { "tiff_lab", ".tif", "convert {src} -modulate 100,40 -colorspace Lab {out}", 6, false,
        "ImageMagick misreads negative a* and b* by one unit" },
    { "tiff_lab16", ".tif", "convert {src16} -colorspace Lab -depth 16 {out}", 2, true,
        "ImageMagick's Lab arithmetic rounds its intermediate steps to 16 bits" },
    { "tiff_lzw", ".tif", "convert {src} {out}.raw.tif && tiffcp -c lzw {out}.raw.tif {out}" },
    { "tiff_lzw_predictor", ".tif",
        "convert {src16} -depth 16 {out}.raw.tif && "
        "tiffcp -c lzw:2 {out}.raw.tif {out}",
        0, true },
    { "tiff_zip", ".tif", "convert {srca} {out}.raw.tif && tiffcp -c zip {out}.raw.tif {out}" },
    { "tiff_packbits", ".tif",
        "convert {src} {out}.raw.tif && tiffcp -c packbits "
        "{out}.raw.tif {out}" },
    { "tiff_jpeg", ".tif", "convert {src} -compress JPEG -quality 95 {out}" },
    { "tiff_tiled", ".tif",
        "convert {src} {out}.raw.tif && tiffcp -t -w 16 -l 16 "
        "{out}.raw.tif {out}" },
    { "tiff_planar", ".tif",
        "convert {srca} {out}.raw.tif && tiffcp -p separate "
        "{out}.raw.tif {out}" },
    { "tiff_strips", ".tif", "convert {src} {out}.raw.tif && tiffcp -r 3 {out}.raw.tif {out}" },
    { "tiff_big_endian", ".tif", "convert {src16} -depth 16 -endian MSB {out}", 0, true },
    { "tiff_miniswhite", ".tif",
        "convert {src} -colorspace Gray -depth 8 -negate {out}.neg.tif "
        "&& tiffcp -c none {out}.neg.tif {out} && tiffset -s 262 0 {out}" },
    { "tiff_orient3", ".tif", "convert {src} -orient BottomRight {out}" },
    { "tiff_orient6", ".tif", "convert {src} -orient RightTop {out}" },
    { "tiff_orient8", ".tif", "convert {src} -orient LeftBottom {out}" },
    { "tiff_icc", ".tif", "convert {src} -profile {icc} {out}" },
    // GIF, BMP, TGA, PCX, PNM, ICO, PSD.
    { "gif", ".gif", "convert {src} {out}" },
    { "gif_transparent", ".gif", "convert {srca} {out}" },
    { "gif_interlaced", ".gif", "convert {src} -interlace GIF {out}" },
    { "bmp_bilevel", ".bmp", "convert {src} -colorspace Gray -type Bilevel BMP3:{out}" },
    { "bmp_palette", ".bmp", "convert {src} -colors 100 -type Palette BMP3:{out}" },
    { "bmp_rle8", ".bmp", "convert {src} -colors 100 -type Palette -compress RLE BMP3:{out}" },
    { "bmp_rgb24", ".bmp", "convert {src} BMP3:{out}" },
    { "bmp_rgba", ".bmp", "convert {srca} BMP:{out}" },
    { "bmp_rgb565", ".bmp", "convert {src} -define bmp:subtype=RGB565 BMP:{out}", 1, false,
        "the engine scales 5- and 6-bit fields as v * 255 / max rounded, ImageMagick repeats "
        "their high bits; both are within half a step" },
    { "bmp_os2", ".bmp", "convert {src} BMP2:{out}" },
    { "tga_rgb", ".tga", "convert {src} -compress None {out}" },
    { "tga_rgba_rle", ".tga", "convert {srca} -compress RLE {out}" },
    { "tga_grey", ".tga", "convert {src} -colorspace Gray -compress None {out}" },
    { "tga_palette", ".tga", "convert {src} -colors 50 -type Palette {out}" },
    { "pcx_rgb", ".pcx", "convert {src} {out}" },
    { "pcx_palette", ".pcx", "convert {src} -colors 40 -type Palette {out}" },
    { "pcx_bilevel", ".pcx", "convert {src} -colorspace Gray -type Bilevel {out}" },
    { "pbm", ".pbm", "convert {src} -colorspace Gray -type Bilevel {out}" },
    { "pgm16", ".pgm", "convert {src16} -colorspace Gray -depth 16 {out}", 0, true },
    { "ppm_plain", ".ppm", "convert {src} -compress None {out}" },
    { "pam_alpha", ".pam", "convert {srca} {out}" },
    { "ico", ".ico", "convert {srca} {out}" },
    { "psd_rgb", ".psd", "convert {src} {out}" },
    // ImageMagick misreads the merged image of its own PSD with alpha (the colours come out
    // wrong where its layer, holding the same picture, is right); the layer is the reference.
    { "psd_rgba", ".psd", "convert {srca} {out}", 0, false, "", 1 },
    { "psd_grey16", ".psd", "convert {src16} -colorspace Gray -depth 16 {out}", 0, true },
    { "psd_cmyk", ".psd", "convert {src} -colorspace CMYK {out}", 1, false,
        "both turn ink into RGB without a profile; rounding differs by one" },
    // WebP and JPEG 2000: both decoders use the same libraries.
    { "webp_lossless", ".webp", "convert {srca} -define webp:lossless=true {out}" },
    { "webp_lossy", ".webp", "convert {src} -quality 80 {out}", 2, false,
        "ImageMagick asks libwebp for RGBA and the engine for RGB; the chroma upsampler "
        "rounds them a little differently" },
    { "jp2_rgb", ".jp2", "convert {src} -quality 100 {out}" },
    { "jp2_grey9", ".jp2", "convert {src16} -colorspace Gray -depth 9 {out}", 1, true,
        "9-bit samples scaled to 16 bits by the engine, to 8 by ImageMagick" },
    { "jp2_rgb12", ".jp2", "convert {src16} -depth 12 {out}", 1, true,
        "12-bit samples scaled to 16 bits by the engine, to 8 by ImageMagick" },
    { "jp2_rgba", ".jp2", "convert {srca} -quality 100 {out}" },
    { "j2k_grey", ".j2k", "convert {src} -colorspace Gray -quality 100 {out}" },
};

std::string expand(std::string cmd, const std::map<std::string, std::string>& values) {
    for (const auto& [key, value] : values)
        for (std::size_t at; (at = cmd.find(key)) != std::string::npos;)
            cmd.replace(at, key.size(), value);
    return cmd;
}

bool run(const std::string& cmd) {
    return std::system((cmd + " >/dev/null 2>&1").c_str()) == 0;
}

/// ImageMagick's decoding, upright, as 8-bit RGBA.
struct Reference {
    int width = 0, height = 0;
    std::vector<Rgba> pixels;
};

Reference decodeWithImageMagick(const std::string& path, int frame) {
    const std::string pam = path + ".ref.pam";
    if (!run("convert '" + path + "[" + std::to_string(frame)
            + "]' -auto-orient -colorspace sRGB -depth 16 pam:" + pam))
        throw Error("ImageMagick can't decode " + path);
    std::istringstream in(vst::test::readFile(pam));
    Reference ref;
    int depth = 0, maxval = 0;
    for (std::string key; in >> key && key != "ENDHDR";) {
        if (key == "WIDTH") in >> ref.width;
        if (key == "HEIGHT") in >> ref.height;
        if (key == "DEPTH") in >> depth;
        if (key == "MAXVAL") in >> maxval;
        if (key == "TUPLTYPE") in >> key;
    }
    in.get();
    const int bytes = maxval > 255 ? 2 : 1;
    auto sample = [&]() {
        int v = in.get();
        if (bytes == 2) v = v << 8 | in.get();
        return std::uint8_t(bytes == 2 ? (v * 255 + 32767) / 65535 : v);
    };
    for (int i = 0; i < ref.width * ref.height; ++i) {
        std::uint8_t s[4] = { 0, 0, 0, 255 };
        for (int c = 0; c < depth; ++c)
            s[c] = sample();
        if (depth <= 2) { // grey, grey with alpha
            s[3] = depth == 2 ? s[1] : 255;
            s[1] = s[2] = s[0];
        }
        ref.pixels.push_back({ s[0], s[1], s[2], s[3] });
    }
    if (!in) throw Error("ImageMagick's decoding of " + path + " is short");
    return ref;
}

std::vector<std::uint8_t> srgbProfile() {
    cmsHPROFILE p = cmsCreate_sRGBProfile();
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(p, nullptr, &size);
    std::vector<std::uint8_t> bytes(size);
    cmsSaveProfileToMem(p, bytes.data(), &size);
    cmsCloseProfile(p);
    return bytes;
}

/// The sources, written once per run.
const std::map<std::string, std::string>& sources() {
    static const std::map<std::string, std::string> paths = [] {
        const std::string dir = vst::test::scratchDir("conformance-sources");
        std::map<std::string, std::string> p {
            { "{src}", dir + "/src.png" },
            { "{src16}", dir + "/src16.png" },
            { "{srca}", dir + "/srca.png" },
            { "{icc}", dir + "/srgb.icc" },
        };
        saveImage(p["{src}"], vst::test::photoLike(kWidth, kHeight));
        saveImage(p["{src16}"], vst::test::photoLike(kWidth, kHeight, PixelFormat::Rgb48));
        saveImage(p["{srca}"], vst::test::withAlpha(vst::test::photoLike(kWidth, kHeight)));
        const auto icc = srgbProfile();
        vst::test::writeFile(p["{icc}"], std::string(icc.begin(), icc.end()));
        return p;
    }();
    return paths;
}

bool isDeep(PixelFormat f) {
    return f == PixelFormat::Gray16 || f == PixelFormat::Rgb48;
}

} // namespace

class Conformance : public ::testing::TestWithParam<Variant> { };

TEST_P(Conformance, DecodesAsImageMagickDoes) {
    const Variant& v = GetParam();
    const std::string dir = vst::test::scratchDir(std::string("conformance-") + v.name);
    auto values = sources();
    const std::string out = dir + "/" + v.name + v.ext;
    values["{out}"] = out;
    if (!run(expand(v.make, values)) || !std::filesystem::exists(out))
        GTEST_SKIP() << "this ImageMagick or libtiff can't write " << v.name;
    const Reference ref = decodeWithImageMagick(out, v.referenceFrame);

    const LoadedImage ours = loadImage(out);
    ASSERT_EQ(ours.bitmap.width(), ref.width);
    ASSERT_EQ(ours.bitmap.height(), ref.height);
    if (v.deep) {
        EXPECT_TRUE(isDeep(ours.bitmap.pixelFormat())) << "the engine dropped bits";
    }
    int worst = 0, wx = 0, wy = 0;
    for (int y = 0; y < ref.height; ++y)
        for (int x = 0; x < ref.width; ++x) {
            const Rgba a = ours.bitmap.pixel(x, y), b = ref.pixels[std::size_t(y) * ref.width + x];
            // Colours are compared as they are seen, weighted by their alpha: under an alpha
            // of 1/255 no decoder keeps the colour of premultiplied samples.
            auto seen = [&](int ca, int cb) { return std::abs(ca * a.a - cb * b.a) / 255; };
            const int d
                = std::max({ std::abs(a.a - b.a), seen(a.r, b.r), seen(a.g, b.g), seen(a.b, b.b) });
            if (d > worst) {
                worst = d;
                wx = x;
                wy = y;
            }
        }
    EXPECT_LE(worst, v.tolerance) << v.name << ": largest difference at " << wx << "," << wy
                                  << (v.why[0] ? std::string(" (") + v.why + ")" : "");
}

INSTANTIATE_TEST_SUITE_P(Variants, Conformance, ::testing::ValuesIn(kVariants),
    [](const ::testing::TestParamInfo<Variant>& info) { return std::string(info.param.name); });
