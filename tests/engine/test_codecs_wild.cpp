// Files as they come from the wild: hostile sizes, profiles libpng dislikes, deep JPEG 2000,
// orientation outside EXIF, Lab TIFFs, slightly damaged GIF, cursor and BMP files, and the mode
// of written files. Every fixture is made here.
#include "imaging/Convert.h"
#include "imaging/Error.h"
#include "io/CodecRegistry.h"
#include "io/ImageIO.h"
#include "io/codecs/GifFrames.h"
#include "support/TestImages.h"

#include <gtest/gtest.h>
#include <lcms2.h>
#include <tiffio.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sys/stat.h>

using namespace ie;
using namespace ie::io;
using vst::test::maxRgbaDiff;
using vst::test::photoLike;
using vst::test::readFile;
using vst::test::scratchDir;
using vst::test::writeFile;

namespace {

std::string errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const Error& e) {
        return e.what();
    }
    return {};
}

/// Writes a TIFF with libtiff: `tags` sets the directory, `body` writes its data.
void writeTiff(const std::string& path, const std::function<void(TIFF*)>& tags,
    const std::function<void(TIFF*)>& body) {
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(tif, nullptr);
    tags(tif);
    body(tif);
    TIFFClose(tif);
}

void setBasicTags(TIFF* tif, std::uint32_t w, std::uint32_t h, int spp, int bps, int photometric,
    int compression = COMPRESSION_NONE) {
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, spp);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, bps);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, photometric);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
}

/// Writes `rows` of interleaved samples as one strip.
template <class T> void writeRows(TIFF* tif, const std::vector<T>& samples) {
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 1u << 30);
    TIFFWriteEncodedStrip(
        tif, 0, const_cast<T*>(samples.data()), tmsize_t(samples.size() * sizeof(T)));
}

} // namespace

// ---- sizes a header claims

TEST(WildFiles, HostileTiffSizesAreRefusedBeforeAllocating) {
    struct Case {
        const char* name;
        std::function<void(TIFF*)> tags;
    };
    const Case cases[] = {
        { "uncompressed claims", // 1e9 RGBA 16-bit pixels, one tiny strip
            [](TIFF* t) {
                setBasicTags(t, 100000, 10000, 4, 16, PHOTOMETRIC_RGB);
                const std::uint16_t extra = EXTRASAMPLE_UNASSALPHA;
                TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, &extra);
                TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 10000u);
            } },
        { "many samples", // 60 samples of 16 bits over 20000 x 20000 pixels
            [](TIFF* t) {
                setBasicTags(t, 20000, 20000, 60, 16, PHOTOMETRIC_MINISBLACK, COMPRESSION_LZW);
                TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 20000u);
            } },
        { "giant tiles", // a 16 x 16 image in 65536 x 65536 tiles
            [](TIFF* t) {
                setBasicTags(t, 16, 16, 3, 8, PHOTOMETRIC_RGB, COMPRESSION_ADOBE_DEFLATE);
                TIFFSetField(t, TIFFTAG_TILEWIDTH, 65536u);
                TIFFSetField(t, TIFFTAG_TILELENGTH, 65536u);
            } },
    };
    const std::string dir = scratchDir("wild-hostile-tiff");
    for (const Case& c : cases) {
        const std::string path = dir + "/" + std::string(c.name) + ".tif";
        writeTiff(path, c.tags, [](TIFF* t) {
            std::uint8_t junk[64] = {};
            if (TIFFIsTiled(t))
                TIFFWriteRawTile(t, 0, junk, sizeof junk);
            else
                TIFFWriteRawStrip(t, 0, junk, sizeof junk);
        });
        const std::string error = errorOf([&] { loadImage(path); });
        EXPECT_NE(error.find("more than"), std::string::npos) << c.name << ": " << error;
        EXPECT_NE(error.find(path), std::string::npos) << error;
    }
}

// ---- PNG export with any profile

namespace {

/// Little CMS's sRGB profile, with the fields `patch` spoils.
std::vector<std::uint8_t> iccProfile(
    const std::function<void(std::vector<std::uint8_t>&)>& patch = {}) {
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(srgb, nullptr, &size);
    std::vector<std::uint8_t> p(size);
    cmsSaveProfileToMem(srgb, p.data(), &size);
    cmsCloseProfile(srgb);
    if (patch) patch(p);
    return p;
}

} // namespace

TEST(WildFiles, PngExportSucceedsWithProfilesLibpngRefuses) {
    struct Case {
        const char* name;
        PixelFormat format;
        std::vector<std::uint8_t> icc;
        bool kept;
    };
    const Case cases[] = {
        { "good RGB profile", PixelFormat::Rgb24, iccProfile(), true },
        { "RGB profile on grey", PixelFormat::Gray8, iccProfile(), false },
        { "CMYK profile on RGB", PixelFormat::Rgb24,
            iccProfile([](auto& p) { std::memcpy(&p[16], "CMYK", 4); }), false },
        { "length that lies", PixelFormat::Rgb24, iccProfile([](auto& p) { p[2] ^= 0x10; }),
            false },
        { "bad rendering intent", PixelFormat::Rgb24, iccProfile([](auto& p) { p[67] = 9; }),
            false },
    };
    const std::string dir = scratchDir("wild-png-icc");
    for (const Case& c : cases) {
        const std::string path = dir + "/" + std::string(c.name) + ".png";
        Metadata meta;
        meta.iccProfile = c.icc;
        const Bitmap src = photoLike(24, 16, c.format);
        ASSERT_NO_THROW(saveImage(path, src, {}, meta)) << c.name;
        const LoadedImage back = loadImage(path);
        EXPECT_EQ(maxRgbaDiff(back.bitmap, src), 0) << c.name;
        // A refused profile is left out (or kept where libpng still takes it on reading).
        if (c.kept) {
            EXPECT_EQ(back.metadata.iccProfile, c.icc) << c.name;
        }
    }
}

// ---- JPEG 2000 deeper than 8 bits

TEST(WildFiles, NineBitGreyJpeg2000KeepsItsPicture) {
    // ImageMagick writes 9-bit samples when asked; the ramp must come out as a ramp.
    const std::string dir = scratchDir("wild-j2k-9bit");
    for (const char* ext : { ".jp2", ".j2k" }) {
        const std::string path = dir + "/ramp" + ext;
        const std::string cmd = "convert -size 64x8 gradient:black-white -rotate 90 "
                                "-colorspace gray -depth 9 "
            + path + " 2>/dev/null";
        if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "ImageMagick can't write " << ext;
        const Bitmap bmp = loadImage(path).bitmap;
        ASSERT_EQ(bmp.pixelFormat(), PixelFormat::Gray16) << ext;
        ASSERT_EQ(bmp.width(), 8);
        auto at = [&](int x, int y) {
            std::uint16_t v;
            std::memcpy(&v, bmp.scanline(y) + 2 * x, 2);
            return int(v);
        };
        // The rotated ramp runs from white at the left to black at the right.
        EXPECT_GT(at(0, 0), 65000) << ext;
        EXPECT_LT(at(7, 0), 600) << ext;
        EXPECT_GT(at(3, 5), at(4, 5)) << ext;
    }
}

// ---- orientation outside EXIF

namespace {

/// Where stored pixel (x, y) of a w x h image appears once turned upright by `orientation`.
std::pair<int, int> shown(int orientation, int x, int y, int w, int h) {
    switch (orientation) {
    case 2:
        return { w - 1 - x, y };
    case 3:
        return { w - 1 - x, h - 1 - y };
    case 4:
        return { x, h - 1 - y };
    case 5:
        return { y, x };
    case 6:
        return { h - 1 - y, x };
    case 7:
        return { h - 1 - y, w - 1 - x };
    case 8:
        return { y, w - 1 - x };
    default:
        return { x, y };
    }
}

void expectTurned(const Bitmap& stored, const Bitmap& loaded, int orientation) {
    const int w = stored.width(), h = stored.height();
    const bool swaps = orientation >= 5;
    ASSERT_EQ(loaded.width(), swaps ? h : w) << orientation;
    ASSERT_EQ(loaded.height(), swaps ? w : h) << orientation;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto [sx, sy] = shown(orientation, x, y, w, h);
            EXPECT_EQ(loaded.pixel(sx, sy), stored.pixel(x, y))
                << "orientation " << orientation << " at " << x << "," << y;
        }
}

} // namespace

TEST(WildFiles, TiffOrientationTagTurnsThePicture) {
    const Bitmap stored = vst::test::noise(5, 3, PixelFormat::Rgb24, 3);
    const std::string dir = scratchDir("wild-tiff-orientation");
    for (int orientation = 1; orientation <= 8; ++orientation) {
        const std::string path = dir + "/o" + std::to_string(orientation) + ".tif";
        std::vector<std::uint8_t> samples;
        for (int y = 0; y < stored.height(); ++y)
            samples.insert(samples.end(), stored.scanline(y), stored.scanline(y) + 15);
        writeTiff(
            path,
            [&](TIFF* t) {
                setBasicTags(t, 5, 3, 3, 8, PHOTOMETRIC_RGB);
                TIFFSetField(t, TIFFTAG_ORIENTATION, orientation);
            },
            [&](TIFF* t) { writeRows(t, samples); });
        expectTurned(stored, loadImage(path).bitmap, orientation);
        LoadOptions asStored;
        asStored.applyOrientation = false;
        EXPECT_EQ(maxRgbaDiff(loadImage(path, asStored).bitmap, stored), 0);
    }
}

TEST(WildFiles, PngXmpOrientationAppliesWhereExifHasNone) {
    const Bitmap stored = vst::test::noise(5, 3, PixelFormat::Rgb24, 4);
    const std::string dir = scratchDir("wild-png-xmp-orientation");
    Metadata meta;
    meta.xmp = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
               "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description "
               "rdf:about=\"\" xmlns:tiff=\"http://ns.adobe.com/tiff/1.0/\" "
               "tiff:Orientation=\"6\"/></rdf:RDF></x:xmpmeta>";
    const std::string path = dir + "/xmp6.png";
    saveImage(path, stored, {}, meta);
    const LoadedImage loaded = loadImage(path);
    expectTurned(stored, loaded.bitmap, 6);
    // Saved again, the picture must not be turned a second time.
    EXPECT_EQ(xmpOrientation(loaded.metadata), 1);
}

// ---- CIELab TIFF

TEST(WildFiles, LabTiffColoursAreSrgb) {
    struct Colour {
        double l, a, b;
        Rgb srgb;
    };
    // Reference sRGB values of L*a*b* (D65): white, black, grey, the primaries.
    const Colour colours[] = {
        { 100, 0, 0, { 255, 255, 255 } },
        { 0, 0, 0, { 0, 0, 0 } },
        { 53.585, 0, 0, { 128, 128, 128 } },
        { 53.24, 80.09, 67.20, { 255, 0, 0 } },
        { 87.73, -86.18, 83.18, { 0, 255, 0 } },
        { 32.30, 79.19, -107.86, { 0, 0, 255 } },
    };
    const int n = int(std::size(colours));
    const std::string dir = scratchDir("wild-lab-tiff");
    for (const int bps : { 8, 16 })
        for (const int photometric : { PHOTOMETRIC_CIELAB, PHOTOMETRIC_ICCLAB }) {
            const std::string path
                = dir + "/lab" + std::to_string(bps) + "-" + std::to_string(photometric) + ".tif";
            const bool offset = photometric == PHOTOMETRIC_ICCLAB;
            const double scale = bps == 8 ? 1 : 256, maxV = bps == 8 ? 255 : 65535;
            const long half = bps == 8 ? 128 : 32768, range = bps == 8 ? 256 : 65536;
            std::vector<std::uint16_t> s16;
            for (const Colour& c : colours) {
                s16.push_back(std::uint16_t(std::lround(c.l / 100 * maxV)));
                for (const double v : { c.a, c.b }) {
                    const long coded = std::lround(v * scale) + (offset ? half : 0);
                    s16.push_back(std::uint16_t((coded + range) % range));
                }
            }
            writeTiff(
                path, [&](TIFF* t) { setBasicTags(t, std::uint32_t(n), 1, 3, bps, photometric); },
                [&](TIFF* t) {
                    if (bps == 16)
                        writeRows(t, s16);
                    else
                        writeRows(t, std::vector<std::uint8_t>(s16.begin(), s16.end()));
                });
            const Bitmap rgb = convertTo(loadImage(path).bitmap, PixelFormat::Rgb24);
            // One 8-bit step of a and b moves a channel near zero of a saturated colour by up
            // to eight levels; 16-bit Lab is exact to rounding.
            const int tolerance = bps == 8 ? 8 : 1;
            for (int x = 0; x < n; ++x) {
                const Rgba got = rgb.pixel(x, 0);
                const Rgb want = colours[x].srgb;
                EXPECT_NEAR(got.r, want.r, tolerance) << path << " colour " << x;
                EXPECT_NEAR(got.g, want.g, tolerance) << path << " colour " << x;
                EXPECT_NEAR(got.b, want.b, tolerance) << path << " colour " << x;
            }
        }
}

// ---- slightly damaged files

TEST(WildFiles, GifCutShortOpensWithTheRowsItHolds) {
    const std::string dir = scratchDir("wild-gif-cut");
    const std::string path = dir + "/whole.gif";
    saveImage(path, photoLike(64, 48));
    const Bitmap whole = convertTo(loadImage(path).bitmap, PixelFormat::Rgb24);
    const std::string bytes = readFile(path);
    ASSERT_EQ(bytes.substr(bytes.size() - 2), std::string("\0;", 2));

    // Without the trailer, or without the data's closing block too, nothing is missing.
    for (const std::size_t cut : { std::size_t(1), std::size_t(2) }) {
        const std::string p = dir + "/short" + std::to_string(cut) + ".gif";
        writeFile(p, bytes.substr(0, bytes.size() - cut));
        const LoadedImage img = loadImage(p);
        EXPECT_EQ(maxRgbaDiff(img.bitmap, whole), 0) << cut;
        EXPECT_EQ(img.pageCount, 1);
        EXPECT_EQ(img.warnings.empty(), cut == 1) << cut;
    }

    // Cut inside the pixel data: the rows read are the picture's, the rest is transparent.
    const std::string p = dir + "/half.gif";
    writeFile(p, bytes.substr(0, bytes.size() * 7 / 10));
    const LoadedImage img = loadImage(p);
    ASSERT_EQ(img.warnings.size(), 1u);
    ASSERT_TRUE(img.bitmap.hasAlpha());
    int kept = 0, lost = 0;
    for (int y = 0; y < whole.height(); ++y) {
        const bool visible = img.bitmap.pixel(0, y).a == 255;
        if (visible) {
            EXPECT_EQ(lost, 0) << "row " << y << " shown below a missing one";
            ++kept;
            for (int x = 0; x < whole.width(); ++x)
                ASSERT_EQ(img.bitmap.pixel(x, y), whole.pixel(x, y)) << x << "," << y;
        } else {
            ++lost;
            for (int x = 0; x < whole.width(); ++x)
                ASSERT_EQ(img.bitmap.pixel(x, y).a, 0) << x << "," << y;
        }
    }
    EXPECT_GT(kept, 0);
    EXPECT_GT(lost, 0);
}

namespace {

struct Bytes {
    std::string s;
    void u8(unsigned v) { s.push_back(char(v)); }
    void u16(unsigned v) {
        u8(v & 255);
        u8(v >> 8 & 255);
    }
    void u32(std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
    void dibHeader(int w, int storedH, int bits, std::uint32_t coloursUsed) {
        u32(40);
        u32(std::uint32_t(w));
        u32(std::uint32_t(storedH));
        u16(1);
        u16(unsigned(bits));
        for (int i = 0; i < 4; ++i)
            u32(0);
        u32(coloursUsed);
        u32(0);
    }
};

} // namespace

TEST(WildFiles, CursorWithItsMaskCutShortOpens) {
    // An 8 x 4 monochrome cursor: colour rows, then the AND mask (1 = transparent), bottom-up.
    const int w = 8, h = 4;
    Bytes image;
    image.dibHeader(w, h * 2, 1, 2);
    image.u32(0x000000); // black
    image.u32(0xFFFFFF); // white
    const std::uint8_t colour[h] = { 0xF0, 0x0F, 0xAA, 0x55 }; // stored bottom row first
    const std::uint8_t mask[h] = { 0x00, 0x00, 0xFF, 0x81 };
    for (int r = 0; r < h; ++r) {
        image.u8(colour[r]);
        image.s.append(3, '\0');
    }
    for (int r = 0; r < h; ++r) {
        image.u8(mask[r]);
        image.s.append(3, '\0');
    }
    Bytes file;
    file.u16(0);
    file.u16(2); // cursor
    file.u16(1);
    file.u8(w);
    file.u8(h);
    file.u16(0);
    file.u16(3); // hot spot
    file.u16(2);
    file.u32(std::uint32_t(image.s.size()));
    file.u32(22);
    file.s += image.s;

    const std::string dir = scratchDir("wild-cursor");
    const std::string whole = dir + "/whole.cur", cut = dir + "/cut.cur";
    writeFile(whole, file.s);
    writeFile(cut, file.s.substr(0, file.s.size() - 6)); // the top mask row and a half gone
    const LoadedImage a = loadImage(whole), b = loadImage(cut);
    EXPECT_TRUE(a.warnings.empty());
    EXPECT_EQ(b.warnings.size(), 1u);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int r = h - 1 - y;
            const bool white = colour[r] & (0x80 >> x), clear = mask[r] & (0x80 >> x);
            const Rgba want = clear ? Rgba { 0, 0, 0, 0 }
                : white             ? Rgba { 255, 255, 255, 255 }
                                    : Rgba { 0, 0, 0, 255 };
            const Rgba got = a.bitmap.pixel(x, y);
            EXPECT_EQ(got.a, want.a) << x << "," << y;
            if (want.a) {
                EXPECT_EQ(got, want) << x << "," << y;
            }
            // The cut file lacks the mask's top two rows: they show opaque.
            const Rgba gotCut = b.bitmap.pixel(x, y);
            EXPECT_EQ(gotCut.a, r >= 2 ? 255 : want.a) << "cut " << x << "," << y;
        }
}

TEST(WildFiles, BmpClaimingMoreColoursThanItHoldsOpens) {
    // 8-bit, 4 x 2 pixels, a header that claims 256 colours where the pixels follow 4 entries.
    const std::uint32_t pixelOffset = 14 + 40 + 4 * 4;
    Bytes f;
    f.s = "BM";
    f.u32(pixelOffset + 8);
    f.u32(0);
    f.u32(pixelOffset);
    f.dibHeader(4, 2, 8, 256);
    const std::uint32_t palette[4] = { 0xFF0000, 0x00FF00, 0x0000FF, 0x808080 };
    for (const std::uint32_t c : palette)
        f.u32(c);
    for (const std::uint8_t i : { 0, 1, 2, 3, 3, 2, 1, 0 }) // bottom row first
        f.u8(i);
    const std::string path = scratchDir("wild-bmp") + "/palette.bmp";
    writeFile(path, f.s);
    const LoadedImage img = loadImage(path);
    EXPECT_EQ(img.warnings.size(), 1u);
    const Rgba red { 255, 0, 0, 255 }, grey { 128, 128, 128, 255 };
    EXPECT_EQ(img.bitmap.pixel(0, 1), red);
    EXPECT_EQ(img.bitmap.pixel(3, 1), grey);
    EXPECT_EQ(img.bitmap.pixel(0, 0), grey);
    EXPECT_EQ(img.bitmap.pixel(3, 0), red);
}

// ---- written files

TEST(WildFiles, WrittenFilesGetTheUsersDefaultMode) {
    const std::string dir = scratchDir("wild-mode");
    const mode_t old = ::umask(022);
    auto modeOf = [](const std::string& p) {
        struct stat st { };
        ::stat(p.c_str(), &st);
        return st.st_mode & 0777;
    };
    const Bitmap img = photoLike(8, 8);
    saveImage(dir + "/a.png", img);
    saveImage(dir + "/a.gif", img);
    writeGifFrames(dir + "/frames.gif", { img, img }, {});
    ::umask(old);
    EXPECT_EQ(modeOf(dir + "/a.png"), 0644u);
    EXPECT_EQ(modeOf(dir + "/a.gif"), 0644u);
    EXPECT_EQ(modeOf(dir + "/frames.gif"), 0644u);
}
