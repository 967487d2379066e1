// JPEG and PNG codecs: quality and options of JPEG, lossless PNG round trips of every pixel
// format, the PNG sample layouts the writer never produces, the engine's own decoding of PNG
// pixel data against libpng's, metadata blocks and damaged files.
#include "imaging/Error.h"
#include "imaging/Resample.h"
#include "io/CodecRegistry.h"
#include "io/ImageIO.h"
#include "io/codecs/PngRead.h"
#include "support/TestImages.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>
// jpeglib.h needs FILE and size_t declared first.
#include <cstdio>
#include <jpeglib.h>

#include <cstring>

using namespace ie;
using namespace ie::io;
using vst::test::readFile;
using vst::test::scratchDir;
using vst::test::writeFile;

namespace {

std::shared_ptr<const Codec> codecFor(const std::string& ext) {
    auto c = CodecRegistry::instance().forExtension(ext);
    if (!c) throw Error("no codec for " + ext);
    return c;
}

// Writes `bmp` and reads it straight back with the same codec, which is picked from the path's
// extension, so the path must end in an extension the registry knows. The read uses default load
// options, so any scaling or other option comes only from what the file itself holds.
DecodedImage roundTrip(const std::string& path, const Bitmap& bmp, const FormatParams& params = {},
    const Metadata& meta = {}) {
    auto codec = codecFor(extensionOf(path));
    codec->writeFile(path, bmp, params, meta);
    return codec->readFile(path, {});
}

/// Offset of the first JPEG marker `code` (FF code) in a file, or npos.
std::size_t findMarker(const std::string& bytes, unsigned char code) {
    // Searches the raw bytes for the first FF-code pair, so a match inside a segment's payload
    // would be found as readily as a real marker.
    return bytes.find(std::string { char(0xFF), char(code) });
}

/// A minimal well-formed ICC profile header without tags (libpng checks what it embeds).
std::vector<std::uint8_t> minimalIccProfile(const char* colorSpace) {
    // 132 bytes are the 128-byte ICC header plus a four-byte tag count left at zero. Byte 3 is the
    // low byte of the big-endian profile size, the four-character fields are written by `put`, and
    // the twelve bytes at offset 68 are copied as given.
    std::vector<std::uint8_t> p(132, 0);
    auto put = [&](std::size_t at, const char* s) { std::memcpy(&p[at], s, 4); };
    p[3] = 132;
    p[8] = 2; // version 2.1
    p[9] = 0x10;
    put(12, "mntr");
    put(16, colorSpace);
    put(20, "XYZ ");
    put(36, "acsp");
    const std::uint8_t d50[12] = { 0, 0, 0xF6, 0xD6, 0, 1, 0, 0, 0, 0, 0xD3, 0x2D };
    std::memcpy(&p[68], d50, 12);
    return p;
}

// Callers must ask for at least 132 bytes. The profile is padded with pseudo-random bytes to
// `iccBytes`, then its size field is rewritten to match the real length. For 400 that field
// becomes 0, 0, 1, 144.
Metadata sampleMetadata(std::size_t iccBytes) {
    Metadata m;
    m.exif = { 'I', 'I', 42, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0 };
    m.xmp = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF/></x:xmpmeta>";
    m.iptc = { 0x1C, 0x02, 0x78, 0x00, 0x05, 'h', 'e', 'l', 'l', 'o' }; // odd: padded in 8BIM
    m.iccProfile = minimalIccProfile("RGB ");
    std::uint32_t seed = 5; // incompressible: libpng drops profiles that deflate very small
    while (m.iccProfile.size() < iccBytes)
        m.iccProfile.push_back(std::uint8_t((seed = seed * 1664525u + 1013904223u) >> 24));
    m.iccProfile[0] = std::uint8_t(iccBytes >> 24);
    m.iccProfile[1] = std::uint8_t(iccBytes >> 16);
    m.iccProfile[2] = std::uint8_t(iccBytes >> 8);
    m.iccProfile[3] = std::uint8_t(iccBytes);
    return m;
}

// Compares the four blocks one by one, so a failure names the block that differs instead of the
// whole struct.
void expectSameMetadata(const Metadata& a, const Metadata& b) {
    EXPECT_EQ(a.exif, b.exif);
    EXPECT_EQ(a.xmp, b.xmp);
    EXPECT_EQ(a.iptc, b.iptc);
    EXPECT_EQ(a.iccProfile, b.iccProfile);
}

/// Every prefix length in `cuts` (fractions of the file) must fail with ie::Error.
void expectTruncationsFail(const std::string& path, const std::string& ext) {
    // For a 20000-byte file the 0.001 fraction keeps 20 bytes. The floor of 9 makes even the 0.0
    // cut keep a whole 8-byte PNG signature plus one byte, so the reader gets past its first check
    // before running out.
    const std::string bytes = readFile(path);
    auto codec = codecFor(ext);
    // The damaged copy keeps the codec's extension, and every cut overwrites the same file.
    const std::string cut = path + ".cut" + ext;
    for (double f : { 0.0, 0.001, 0.01, 0.1, 0.5, 0.9, 0.999 }) {
        const auto n = std::max<std::size_t>(9, std::size_t(bytes.size() * f));
        writeFile(cut, bytes.substr(0, n));
        EXPECT_THROW(codec->readFile(cut, {}), Error) << "cut at " << n << " of " << bytes.size();
    }
    // Dropping just the final byte removes part of the closing marker or chunk, a shortfall none
    // of the fractional cuts produce.
    writeFile(cut, bytes.substr(0, bytes.size() - 1));
    EXPECT_THROW(codec->readFile(cut, {}), Error) << "last byte cut";
}

// ---- JPEG ---------------------------------------------------------------------------------

struct JpegOptionCase {
    ChromaSubsampling subsampling;
    bool progressive;
    bool optimize;
    unsigned char sof; ///< SOF0 baseline or SOF2 progressive
    // For example, 4:2:0 gives h = 2 and v = 2, so 0x22; 4:2:2 gives 0x21; 4:4:4 gives 0x11.
    std::uint8_t lumaSampling; ///< sampling factors of the first component (h << 4 | v)
};

// Runs once for each JpegOptionCase in the instantiation below.
class JpegOptions : public ::testing::TestWithParam<JpegOptionCase> { };

TEST_P(JpegOptions, WriteValidFilesThatDecodeCloseToTheSource) {
    const auto c = GetParam();
    // 301 x 203 is a multiple of neither 8 nor 16, so the right and bottom blocks are partial for
    // every subsampling.
    const Bitmap src = vst::test::photoLike(301, 203);
    FormatParams p;
    p.jpegQuality = 90;
    p.jpegSubsampling = c.subsampling;
    p.jpegProgressive = c.progressive;
    p.jpegOptimizeCoding = c.optimize;
    const std::string path = scratchDir("jpegopt") + "/a.jpg";
    const DecodedImage d = roundTrip(path, src, p);
    ASSERT_EQ(d.bitmap.pixelFormat(), PixelFormat::Rgb24);
    ASSERT_EQ(d.bitmap.width(), 301);
    ASSERT_EQ(d.bitmap.height(), 203);
    EXPECT_GT(vst::test::psnr(src, d.bitmap), 38.0);

    const std::string bytes = readFile(path);
    // The marker for the requested mode must be present, and the one for the other mode must be
    // absent.
    const std::size_t sof = findMarker(bytes, c.sof);
    ASSERT_NE(sof, std::string::npos);
    EXPECT_EQ(findMarker(bytes, c.sof == 0xC0 ? 0xC2 : 0xC0), std::string::npos);
    // SOF: marker, length(2), precision, height(2), width(2), components, then id, sampling.
    EXPECT_EQ(std::uint8_t(bytes[sof + 9]), 3);
    EXPECT_EQ(std::uint8_t(bytes[sof + 11]), c.lumaSampling);
}

// Covers each subsampling at least once, each of the two SOF kinds twice, and each optimize
// setting with both baseline and progressive.
INSTANTIATE_TEST_SUITE_P(Jpeg, JpegOptions,
    ::testing::Values(JpegOptionCase { ChromaSubsampling::S420, false, false, 0xC0, 0x22 },
        JpegOptionCase { ChromaSubsampling::S444, false, true, 0xC0, 0x11 },
        JpegOptionCase { ChromaSubsampling::S422, true, false, 0xC2, 0x21 },
        JpegOptionCase { ChromaSubsampling::S444, true, true, 0xC2, 0x11 }));

TEST(JpegCodec, GreyStaysGreyAndQualityOrdersFileSizes) {
    const Bitmap grey = vst::test::photoLike(160, 120, PixelFormat::Gray8);
    const std::string dir = scratchDir("jpeggrey");
    FormatParams low, high;
    low.jpegQuality = 30;
    high.jpegQuality = 95;
    const DecodedImage d = roundTrip(dir + "/hi.jpg", grey, high);
    EXPECT_EQ(d.bitmap.pixelFormat(), PixelFormat::Gray8);
    EXPECT_GT(vst::test::psnr(grey, d.bitmap), 38.0);
    // Only written, never read back. The test needs just its size, which must come out below the
    // quality 95 file.
    codecFor(".jpg")->writeFile(dir + "/lo.jpg", grey, low, {});
    EXPECT_LT(readFile(dir + "/lo.jpg").size(), readFile(dir + "/hi.jpg").size());
}

// Each case is traced through libjpeg's power-of-two DCT scaling of 803 x 600, with sizes rounded
// up. One eighth gives 101 x 75, a quarter 201 x 150, a half 402 x 300. So a request of 101 takes
// 1/8, 102 needs 1/4, 402 still fits 1/2, and 403 falls back to a full read. The value 0 and
// values above the long side read at full size.
TEST(JpegCodec, ScaledReadTakesTheSmallestScaleThatReachesTheSide) {
    const std::string path = scratchDir("jpegscaled") + "/a.jpg";
    const Bitmap photo = vst::test::photoLike(803, 600);
    saveImage(path, photo);
    const struct {
        int minLongSide, width, height;
    } cases[] = {
        { 0, 803, 600 }, // a full read
        { 100, 101, 75 }, // 1/8, sizes rounded up
        { 101, 101, 75 },
        { 102, 201, 150 }, // 1/4
        { 402, 402, 300 }, // 1/2
        { 403, 803, 600 }, // 1/2 falls short
        { 5000, 803, 600 },
    };
    for (const auto& c : cases) {
        LoadOptions options;
        options.minLongSide = c.minLongSide;
        const Bitmap bmp = loadImage(path, options).bitmap;
        EXPECT_EQ(bmp.width(), c.width) << c.minLongSide;
        EXPECT_EQ(bmp.height(), c.height) << c.minLongSide;
        // The reference is the source shrunk with a triangle filter, and the bound is looser than
        // for a full read because scaling and compression errors add up.
        const Bitmap reduced = resample(photo, bmp.width(), bmp.height(), ResampleFilter::Triangle);
        EXPECT_GT(vst::test::psnr(reduced, bmp), 28.0) << c.minLongSide;
    }
}

TEST(JpegCodec, RgbaInputDropsAlpha) {
    Bitmap rgba(40, 30, PixelFormat::Rgba32);
    // Alpha 0 everywhere. The decoded colour must still match, so the writer drops alpha without
    // blending the colour toward any background.
    rgba.fill({ 200, 100, 50, 0 });
    const DecodedImage d = roundTrip(scratchDir("jpegrgba") + "/a.jpg", rgba);
    EXPECT_EQ(d.bitmap.pixelFormat(), PixelFormat::Rgb24);
    EXPECT_FALSE(d.bitmap.hasAlpha());
    const Rgba c = d.bitmap.pixel(20, 15);
    EXPECT_NEAR(c.r, 200, 3);
    EXPECT_NEAR(c.g, 100, 3);
    EXPECT_NEAR(c.b, 50, 3);
}

// With default params the bitmap's own 300 x 150 is written; dpi set in params overrides it.
TEST(JpegCodec, ResolutionFromBitmapOrParams) {
    Bitmap b = vst::test::photoLike(32, 32);
    b.setDpi(300, 150);
    const std::string dir = scratchDir("jpegdpi");
    DecodedImage d = roundTrip(dir + "/a.jpg", b);
    EXPECT_EQ(d.bitmap.dpiX(), 300);
    EXPECT_EQ(d.bitmap.dpiY(), 150);
    FormatParams p;
    p.dpiX = p.dpiY = 96;
    d = roundTrip(dir + "/b.jpg", b, p);
    EXPECT_EQ(d.bitmap.dpiX(), 96);
    EXPECT_EQ(d.bitmap.dpiY(), 96);
}

TEST(JpegCodec, MetadataBlocksSurviveIncludingMultiSegmentIcc) {
    // Each APP2 segment holds under 64 KiB of profile data, so 150000 bytes must be split and
    // joined again on reading.
    const Metadata meta = sampleMetadata(150'000); // ICC over three APP2 segments
    const DecodedImage d = roundTrip(
        scratchDir("jpegmeta") + "/a.jpg", vst::test::photoLike(16, 16), FormatParams {}, meta);
    expectSameMetadata(d.metadata, meta);
}

/// Writes an Adobe-style CMYK JPEG (inverted samples) of one ink colour with libjpeg itself.
void writeAdobeCmykJpeg(const std::string& path, const std::uint8_t ink[4]) {
    // libjpeg is used directly so the file has the inverted samples that Adobe CMYK files carry.
    // in_color_space must be set before jpeg_set_defaults, because the defaults, including the
    // JPEG colour space and Adobe marker, are chosen from it.
    jpeg_compress_struct ci {};
    jpeg_error_mgr err {};
    ci.err = jpeg_std_error(&err);
    jpeg_create_compress(&ci);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    jpeg_stdio_dest(&ci, f);
    ci.image_width = 16;
    ci.image_height = 8;
    ci.input_components = 4;
    ci.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&ci);
    jpeg_set_quality(&ci, 95, TRUE);
    jpeg_start_compress(&ci, TRUE);
    // One row of 16 pixels of four bytes each, every pixel the same inverted ink, reused for all 8
    // scanlines.
    std::uint8_t row[16 * 4];
    for (int x = 0; x < 16; ++x)
        for (int i = 0; i < 4; ++i)
            row[x * 4 + i] = std::uint8_t(255 - ink[i]);
    JSAMPROW rows[1] = { row };
    // jpeg_write_scanlines advances next_scanline, so the loop ends after image_height rows.
    while (ci.next_scanline < ci.image_height)
        jpeg_write_scanlines(&ci, rows, 1);
    jpeg_finish_compress(&ci);
    jpeg_destroy_compress(&ci);
    std::fclose(f);
}

TEST(JpegCodec, AdobeCmykReadsAsInkValues) {
    const std::string path = scratchDir("jpegcmyk") + "/c.jpg";
    const std::uint8_t ink[4] = { 200, 40, 0, 90 };
    writeAdobeCmykJpeg(path, ink);
    const DecodedImage d = codecFor(".jpg")->readFile(path, {});
    ASSERT_EQ(d.bitmap.pixelFormat(), PixelFormat::Cmyk32);
    // Row 4 and pixel 5, an interior pixel, at four bytes per pixel. The reader must undo the
    // inversion, so the bytes are compared with the ink values, not with 255 minus them.
    const std::uint8_t* p = d.bitmap.scanline(4) + 5 * 4;
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(p[i], ink[i], 2) << "channel " << i;
}

TEST(JpegCodec, DamagedFilesGiveErrors) {
    const std::string dir = scratchDir("jpegbad");
    codecFor(".jpg")->writeFile(dir + "/ok.jpg", vst::test::photoLike(200, 150), {}, {});
    expectTruncationsFail(dir + "/ok.jpg", ".jpg");

    // A valid start marker and APP0 marker followed by 4000 bytes of a fixed pattern below 251, so
    // the segment lengths and contents are nonsense.
    std::string garbage = "\xFF\xD8\xFF\xE0";
    for (int i = 0; i < 4000; ++i)
        garbage += char(i * 131 % 251);
    writeFile(dir + "/garbage.jpg", garbage);
    EXPECT_THROW(codecFor(".jpg")->readFile(dir + "/garbage.jpg", {}), Error);

    // A frame header claiming 65000 x 65000 is refused before any pixel memory is taken.
    std::string huge = readFile(dir + "/ok.jpg");
    const std::size_t sof = findMarker(huge, 0xC0);
    ASSERT_NE(sof, std::string::npos);
    // Offsets 5 to 6 hold the frame height and 7 to 8 the width, both big-endian, and both get the
    // same two bytes.
    huge[sof + 5] = huge[sof + 7] = char(0xFD);
    huge[sof + 6] = huge[sof + 8] = char(0xE8);
    writeFile(dir + "/huge.jpg", huge);
    try {
        codecFor(".jpg")->readFile(dir + "/huge.jpg", {});
        ADD_FAILURE() << "huge frame accepted";
    } catch (const Error& e) {
        // Only the "too large" wording is checked, which ties the refusal to the size limit rather
        // than to some later decode failure.
        EXPECT_NE(std::string(e.what()).find("too large"), std::string::npos) << e.what();
    }
}

TEST(JpegCodec, EndlessProgressiveScansAreRefused) {
    // The last scan of a progressive file repeated: each costs a full pass over the image.
    const std::string dir = scratchDir("jpegscans");
    FormatParams p;
    p.jpegProgressive = true;
    codecFor(".jpg")->writeFile(
        dir + "/p.jpg", vst::test::photoLike(16, 16, PixelFormat::Gray8), p, {});
    const std::string bytes = readFile(dir + "/p.jpg");
    // rfind finds the start-of-scan marker of the last scan.
    const std::size_t lastScan = bytes.rfind(std::string { char(0xFF), char(0xDA) });
    ASSERT_NE(lastScan, std::string::npos);
    // Assumes the file ends in the two-byte end-of-image marker; the copied scan stops just before
    // it.
    const std::string scan = bytes.substr(lastScan, bytes.size() - 2 - lastScan);
    // The file without its end marker, then 600 copies of the last scan, then the end marker
    // again. The image is only 16 x 16 grey, so the refusal must come from the number of scans,
    // not from the file's size.
    std::string many = bytes.substr(0, bytes.size() - 2);
    for (int i = 0; i < 600; ++i)
        many += scan;
    writeFile(dir + "/many.jpg", many + "\xFF\xD9");
    try {
        codecFor(".jpg")->readFile(dir + "/many.jpg", {});
        ADD_FAILURE() << "accepted";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("scans"), std::string::npos) << e.what();
    }
}

// Either an ie::Error or a readable 64-wide image passes. Any other exception, or a crash, fails
// the test.
TEST(JpegCodec, ScrambledScanDataNeverCrashes) {
    const std::string dir = scratchDir("jpegscramble");
    codecFor(".jpg")->writeFile(dir + "/ok.jpg", vst::test::photoLike(64, 64), {}, {});
    const std::string bytes = readFile(dir + "/ok.jpg");
    for (int seed = 1; seed <= 20; ++seed) {
        std::string bad = bytes;
        // Starts a third of the way in plus the seed and steps 37 + seed bytes, stopping before
        // the final two bytes. For seed 1 every 38th byte is XORed with 29. No seed from 1 to 20
        // gives a multiple of 256, so every byte visited changes.
        for (std::size_t i = bad.size() / 3 + seed; i < bad.size() - 2; i += 37 + seed)
            bad[i] = char(bad[i] ^ (seed * 29));
        writeFile(dir + "/bad.jpg", bad);
        try {
            const auto d = codecFor(".jpg")->readFile(dir + "/bad.jpg", {});
            EXPECT_EQ(d.bitmap.width(), 64); // libjpeg may recover a damaged scan
        } catch (const Error&) { }
    }
}

// ---- PNG: lossless round trips ------------------------------------------------------------

enum class AlphaKind { None, Plane, PlanePerIndex };

struct PngCase {
    PixelFormat format;
    AlphaKind alpha;
    PixelFormat readsAs; ///< what the file becomes (formats PNG has no direct form of change)
};

// The bool is the interlace flag, so every PngCase runs both plain and Adam7.
class PngLossless : public ::testing::TestWithParam<std::tuple<PngCase, bool>> { };

// The Plane alpha varies with x and y, truncated to a byte. The PlanePerIndex alpha is the palette
// index times 7, so one alpha per index, which a palette tRNS can hold. That is why the table
// expects Palette8 back for that case and Rgb24 for Palette8 with Plane. It reads one byte per
// pixel, and only the Palette8 case uses it.
Bitmap withAlpha(Bitmap b, AlphaKind kind) {
    if (kind == AlphaKind::None) return b;
    b.addAlphaPlane();
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            b.mutableAlphaLine(y)[x] = kind == AlphaKind::PlanePerIndex
                ? std::uint8_t(b.scanline(y)[x] * 7) // the same for every pixel of an index
                : std::uint8_t(x * 31 + y * 17);
    return b;
}

TEST_P(PngLossless, RoundTripIsExact) {
    const auto [c, interlace] = GetParam();
    // 37 x 23 means Bw1 rows end mid-byte and the interlace passes get uneven counts.
    const Bitmap src = withAlpha(vst::test::noise(37, 23, c.format, 7), c.alpha);
    FormatParams p;
    p.pngInterlace = interlace;
    const DecodedImage d = roundTrip(scratchDir("pngloss") + "/a.png", src, p);
    const Bitmap& got = d.bitmap;
    ASSERT_EQ(got.pixelFormat(), c.readsAs);
    ASSERT_EQ(got.hasAlpha(), src.hasAlpha());
    // When the format is kept the bytes must match exactly; otherwise every pixel is compared
    // through pixel(), which reports each format in the same Rgba form.
    if (c.readsAs == c.format) {
        EXPECT_TRUE(got.samePixels(src));
        return;
    }
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x)
            ASSERT_EQ(got.pixel(x, y), src.pixel(x, y)) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Png, PngLossless,
    ::testing::Combine(
        ::testing::Values(PngCase { PixelFormat::Bw1, AlphaKind::None, PixelFormat::Bw1 },
            PngCase { PixelFormat::Bw1, AlphaKind::Plane, PixelFormat::Gray8 },
            PngCase { PixelFormat::Palette8, AlphaKind::None, PixelFormat::Palette8 },
            PngCase { PixelFormat::Palette8, AlphaKind::PlanePerIndex, PixelFormat::Palette8 },
            PngCase { PixelFormat::Palette8, AlphaKind::Plane, PixelFormat::Rgb24 },
            PngCase { PixelFormat::Gray8, AlphaKind::None, PixelFormat::Gray8 },
            PngCase { PixelFormat::Gray8, AlphaKind::Plane, PixelFormat::Gray8 },
            PngCase { PixelFormat::Gray16, AlphaKind::None, PixelFormat::Gray16 },
            PngCase { PixelFormat::Gray16, AlphaKind::Plane, PixelFormat::Gray16 },
            PngCase { PixelFormat::Rgb24, AlphaKind::None, PixelFormat::Rgb24 },
            PngCase { PixelFormat::Rgb24, AlphaKind::Plane, PixelFormat::Rgb24 },
            PngCase { PixelFormat::Rgba32, AlphaKind::None, PixelFormat::Rgb24 },
            PngCase { PixelFormat::Rgb48, AlphaKind::None, PixelFormat::Rgb48 },
            PngCase { PixelFormat::Rgb48, AlphaKind::Plane, PixelFormat::Rgb48 }),
        ::testing::Bool()));

TEST(PngCodec, OpaqueAlphaPlaneOfPaletteImageComesBack) {
    Bitmap src = vst::test::noise(20, 10, PixelFormat::Palette8);
    // Every alpha value is 255, yet the plane is expected to come back as it was, not be dropped
    // for being opaque.
    src.addAlphaPlane(255);
    const DecodedImage d = roundTrip(scratchDir("pngopaque") + "/a.png", src);
    EXPECT_TRUE(d.bitmap.samePixels(src));
}

TEST(PngCodec, LargeImageRoundTripIsExact) {
    // Several strips and compression bands (rows filtered across band edges), smooth content
    // so that every predictor gets chosen.
    const Bitmap src = vst::test::photoLike(1500, 1100);
    // Level 0 stores the data and 9 compresses hardest, so several zlib settings are each checked
    // for exactness.
    for (int level : { 0, 1, 6, 9 }) {
        FormatParams p;
        p.pngCompression = level;
        const DecodedImage d = roundTrip(scratchDir("pngbig") + "/a.png", src, p);
        EXPECT_TRUE(d.bitmap.samePixels(src)) << "level " << level;
    }
}

TEST(PngCodec, CmykIsWrittenAsRgb) {
    Bitmap cmyk(8, 8, PixelFormat::Cmyk32);
    cmyk.fill({ 255, 0, 0, 255 });
    const DecodedImage d = roundTrip(scratchDir("pngcmyk") + "/a.png", cmyk);
    EXPECT_EQ(d.bitmap.pixelFormat(), PixelFormat::Rgb24);
    // Compares through pixel(), so whatever RGB the CMYK bitmap reports is what the PNG must
    // store.
    EXPECT_EQ(d.bitmap.pixel(3, 3), cmyk.pixel(3, 3));
}

TEST(PngCodec, ResolutionAndMetadataSurvive) {
    Bitmap b = vst::test::photoLike(16, 16);
    b.setDpi(300, 72);
    // A small 400-byte profile, with unequal horizontal and vertical resolution to catch swapped
    // axes.
    const Metadata meta = sampleMetadata(400);
    const DecodedImage d = roundTrip(scratchDir("pngmeta") + "/a.png", b, FormatParams {}, meta);
    EXPECT_EQ(d.bitmap.dpiX(), 300);
    EXPECT_EQ(d.bitmap.dpiY(), 72);
    expectSameMetadata(d.metadata, meta);
}

// ---- PNG: layouts only other writers produce ----------------------------------------------

struct RawPng {
    int colorType, bitDepth;
    bool interlace = false;
    std::vector<std::uint8_t> plte {}; ///< RGB triples
    std::vector<std::uint8_t> trnsAlpha {}; ///< palette tRNS
    // Points at one of the static key constants below; null means no colour key.
    const png_color_16* trnsKey = nullptr; ///< grey or RGB colour key
};

/// Writes rows given as PNG samples with libpng directly.
void writeRawPng(const std::string& path, int w, int h, const RawPng& rawPng,
    const std::vector<std::vector<std::uint8_t>>& rows) {
    // Each row must hold exactly the packed bytes that the bit depth, colour type and width need.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    png_init_io(png, f);
    png_set_IHDR(png, info, w, h, rawPng.bitDepth, rawPng.colorType,
        rawPng.interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
        PNG_FILTER_TYPE_BASE);
    if (!rawPng.plte.empty())
        png_set_PLTE(png, info,
            reinterpret_cast<png_colorp>(const_cast<std::uint8_t*>(rawPng.plte.data())),
            int(rawPng.plte.size() / 3));
    // One tRNS call covers both kinds. With a colour key the alpha vector is empty and its count
    // is zero.
    if (!rawPng.trnsAlpha.empty() || rawPng.trnsKey)
        png_set_tRNS(png, info, const_cast<std::uint8_t*>(rawPng.trnsAlpha.data()),
            int(rawPng.trnsAlpha.size()), rawPng.trnsKey);
    png_write_info(png, info);
    std::vector<png_bytep> ptrs;
    for (auto& r : rows)
        ptrs.push_back(const_cast<png_bytep>(r.data()));
    // png_write_image turns on interlace handling itself, so the same full rows serve Adam7 files.
    png_write_image(png, ptrs.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
}

struct ReadCase {
    const char* name;
    RawPng rawPng;
    std::vector<std::uint8_t> row; ///< the same samples on every row
    PixelFormat format;
    std::vector<Rgba> pixels; ///< expected first pixels (alpha 255 when the bitmap has none)
    bool alpha;
};

// png_color_16 holds index, red, green, blue and gray in that order. Grey keys use the last field,
// and RGB keys the middle three.
const png_color_16 kGreyKey { 0, 0, 0, 0, 85 };
const png_color_16 kGrey1Key { 0, 0, 0, 0, 1 };
const png_color_16 kRgbKey { 0, 10, 20, 30, 0 };
const png_color_16 kRgb16Key { 0, 0x0102, 0x0304, 0x0506, 0 };

class PngReadLayouts : public ::testing::TestWithParam<ReadCase> { };

TEST_P(PngReadLayouts, BecomeTheRightBitmap) {
    const ReadCase& c = GetParam();
    const std::string path = scratchDir("pngread") + "/a.png";
    // The width is the number of expected pixels. All rows are identical, so rows 0, 4 and 8 are
    // checked against the same list.
    const int w = int(c.pixels.size()), h = 9; // 9 rows: every Adam7 pass has some
    writeRawPng(path, w, h, c.rawPng, std::vector<std::vector<std::uint8_t>>(h, c.row));
    const DecodedImage d = codecFor(".png")->readFile(path, {});
    ASSERT_EQ(d.bitmap.pixelFormat(), c.format);
    ASSERT_EQ(d.bitmap.hasAlpha(), c.alpha);
    for (int y : { 0, 4, 8 })
        for (int x = 0; x < w; ++x)
            EXPECT_EQ(d.bitmap.pixel(x, y), c.pixels[x]) << "pixel " << x << "," << y;
}

// grey2 unpacks 0b00011011 into samples 0 to 3 and scales by 85. grey4interlaced gives samples 0,
// 15, 8 and 0, times 17, so 0, 255, 136, 0. With kGrey1Key the sample 1 pixel turns transparent.
// palette4trns gives indices 0, 1, 2 and 0. Index 2 lies past the two tRNS entries, so it stays
// opaque. rgb16key matches its key on the first pixel, and the 16-bit samples are shown by their
// high bytes.
INSTANTIATE_TEST_SUITE_P(Png, PngReadLayouts,
    ::testing::Values(
        ReadCase { "grey2", { PNG_COLOR_TYPE_GRAY, 2 }, { 0b00011011 }, PixelFormat::Gray8,
            { { 0, 0, 0 }, { 85, 85, 85 }, { 170, 170, 170 }, { 255, 255, 255 } }, false },
        ReadCase { "grey4interlaced", { PNG_COLOR_TYPE_GRAY, 4, true }, { 0x0F, 0x80 },
            PixelFormat::Gray8, { { 0, 0, 0 }, { 255, 255, 255 }, { 136, 136, 136 }, { 0, 0, 0 } },
            false },
        ReadCase { "grey2key", { PNG_COLOR_TYPE_GRAY, 2, false, {}, {}, &kGrey1Key },
            { 0b00011011 }, PixelFormat::Gray8,
            { { 0, 0, 0 }, { 85, 85, 85, 0 }, { 170, 170, 170 }, { 255, 255, 255 } }, true },
        ReadCase { "grey8key", { PNG_COLOR_TYPE_GRAY, 8, true, {}, {}, &kGreyKey }, { 85, 86 },
            PixelFormat::Gray8, { { 85, 85, 85, 0 }, { 86, 86, 86 } }, true },
        ReadCase { "palette4trns",
            { PNG_COLOR_TYPE_PALETTE, 4, true, { 255, 0, 0, 0, 255, 0, 0, 0, 255 }, { 0, 128 } },
            { 0x01, 0x20 }, PixelFormat::Palette8,
            { { 255, 0, 0, 0 }, { 0, 255, 0, 128 }, { 0, 0, 255 }, { 255, 0, 0, 0 } }, true },
        ReadCase { "rgb8key", { PNG_COLOR_TYPE_RGB, 8, false, {}, {}, &kRgbKey },
            { 10, 20, 30, 10, 20, 31 }, PixelFormat::Rgb24, { { 10, 20, 30, 0 }, { 10, 20, 31 } },
            true },
        ReadCase { "rgb16keyInterlaced", { PNG_COLOR_TYPE_RGB, 16, true, {}, {}, &kRgb16Key },
            { 1, 2, 3, 4, 5, 6, 0xFF, 0xFF, 0, 0, 0x80, 0 }, PixelFormat::Rgb48,
            { { 1, 3, 5, 0 }, { 255, 0, 128 } }, true },
        ReadCase { "greyAlpha16", { PNG_COLOR_TYPE_GRAY_ALPHA, 16 }, { 0x80, 0, 0x80, 0 },
            PixelFormat::Gray16, { { 128, 128, 128, 128 } }, true }),
    [](const auto& info) { return std::string(info.param.name); });

// ---- PNG: damaged files -------------------------------------------------------------------

void appendChunk(std::string& out, const char* type, const std::string& data) {
    // Length big-endian, then the type and data, then the CRC over type and data, as PNG requires,
    // so these chunks pass the chunk-level checks.
    const auto n = std::uint32_t(data.size());
    for (int i = 3; i >= 0; --i)
        out += char(n >> (8 * i));
    const std::string body = std::string(type, 4) + data;
    out += body;
    const auto crc
        = std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size())));
    for (int i = 3; i >= 0; --i)
        out += char(crc >> (8 * i));
}

// Truncations, random bytes after a valid signature, and a file whose chunks are all valid but
// whose pixel data is not.
TEST(PngCodec, DamagedFilesGiveErrors) {
    const std::string dir = scratchDir("pngbad");
    codecFor(".png")->writeFile(dir + "/ok.png", vst::test::photoLike(200, 150), {}, {});
    expectTruncationsFail(dir + "/ok.png", ".png");

    std::string garbage = "\x89PNG\r\n\x1a\n";
    for (int i = 0; i < 3000; ++i)
        garbage += char(i * 77 % 253);
    writeFile(dir + "/garbage.png", garbage);
    EXPECT_THROW(codecFor(".png")->readFile(dir + "/garbage.png", {}), Error);

    // Valid chunks, but the pixel data inflates to garbage.
    std::string badData = "\x89PNG\r\n\x1a\n";
    appendChunk(badData, "IHDR", std::string("\0\0\0\x10\0\0\0\x10\x08\x02\0\0\0", 13));
    // A zlib header followed by bytes that do not inflate into 16 rows of RGB.
    appendChunk(badData, "IDAT", std::string("\x78\x9c\x01\x02\x03\x04\x05\x06", 8));
    appendChunk(badData, "IEND", "");
    writeFile(dir + "/baddata.png", badData);
    EXPECT_THROW(codecFor(".png")->readFile(dir + "/baddata.png", {}), Error);
}

// ---- PNG: the engine's own pixel decoding against libpng's ---------------------------------

struct OwnPixelsCase {
    const char* name;
    int colorType, bitDepth;
};

// The io pointer is the std::string given to png_set_write_fn, so the whole file gathers in
// memory.
void appendToString(png_structp png, png_bytep data, png_size_t n) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), n);
}

/// A file libpng writes with every row under `filter` (PNG_FILTER_* or PNG_ALL_FILTERS), the
/// pixel data cut into IDAT chunks of at most `chunkBytes`.
std::string writeFiltered(
    const OwnPixelsCase& c, int w, int h, int filter, std::size_t chunkBytes) {
    // The PLTE, the tRNS and every row's noise all come from one seeded sequence, so each call
    // with the same arguments gives the same file.
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, appendToString, nullptr);
    png_set_IHDR(png, info, w, h, c.bitDepth, c.colorType, PNG_INTERLACE_NONE,
        PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    // The palette has 200 entries but tRNS only 90, so indices 90 to 199 are opaque and both cases
    // get decoded.
    std::vector<png_color> palette(200);
    std::vector<std::uint8_t> trns(90);
    std::uint32_t seed = 11;
    const auto next = [&] { return (seed = seed * 1664525u + 1013904223u) >> 24; };
    for (png_color& e : palette)
        e = { png_byte(next()), png_byte(next()), png_byte(next()) };
    for (std::uint8_t& a : trns)
        a = std::uint8_t(next());
    if (c.colorType == PNG_COLOR_TYPE_PALETTE) {
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
        png_set_tRNS(png, info, trns.data(), int(trns.size()), nullptr);
    }
    png_set_filter(png, PNG_FILTER_TYPE_BASE, filter);
    // libpng flushes an IDAT each time this buffer fills, which sets the chunk size. It is set
    // before any row is written.
    png_set_compression_buffer_size(png, chunkBytes);
    png_write_info(png, info);
    // Counted in bytes, not samples, so 1-bit rows pack eight pixels per byte and 16-bit rows take
    // two bytes per sample.
    const std::size_t rowBytes = png_get_rowbytes(png, info);
    std::vector<std::uint8_t> row(rowBytes);
    for (int y = 0; y < h; ++y) {
        // Smooth with noise, so that every predictor has something to predict.
        for (std::size_t i = 0; i < rowBytes; ++i)
            row[i] = std::uint8_t(i * 3 + std::size_t(y) * 5 + next() % 24);
        // Keeps every byte a valid index below 200, so no pixel points past the palette.
        if (c.colorType == PNG_COLOR_TYPE_PALETTE)
            for (std::uint8_t& v : row)
                v = std::uint8_t(v % palette.size());
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

class PngOwnPixels : public ::testing::TestWithParam<OwnPixelsCase> { };

TEST_P(PngOwnPixels, DecodeAsLibpngDoes) {
    const OwnPixelsCase& c = GetParam();
    // A small image in one band and many tiny chunks; a wide one over several bands of rows.
    const std::pair<int, int> sizes[] = { { 61, 19 }, { 2001, 70 } };
    for (const auto& [w, h] : sizes)
        for (int filter : { PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_AVG,
                 PNG_FILTER_PAETH, PNG_ALL_FILTERS }) {
            // The 97-byte buffer cuts the small image into many IDAT chunks, so the own decoder
            // must follow the data across chunk edges.
            const std::string file = writeFiltered(c, w, h, filter, w < 100 ? 97 : 1 << 16);
            const MemorySource source(
                { reinterpret_cast<const std::uint8_t*>(file.data()), file.size() }, "a.png");
            // Both calls read the same bytes. nullopt means that path declined the layout, which
            // the own path must not do for these ten cases.
            const std::optional<DecodedImage> own = readPng(source, PngPixels::Own);
            const std::optional<DecodedImage> libpng = readPng(source, PngPixels::Libpng);
            ASSERT_TRUE(own.has_value()) << "own decoding refused " << c.name;
            ASSERT_TRUE(libpng.has_value());
            EXPECT_TRUE(own->bitmap.samePixels(libpng->bitmap))
                << c.name << " " << w << "x" << h << " filter " << filter;
        }
}

INSTANTIATE_TEST_SUITE_P(Png, PngOwnPixels,
    ::testing::Values(OwnPixelsCase { "grey1", PNG_COLOR_TYPE_GRAY, 1 },
        OwnPixelsCase { "grey8", PNG_COLOR_TYPE_GRAY, 8 },
        OwnPixelsCase { "grey16", PNG_COLOR_TYPE_GRAY, 16 },
        OwnPixelsCase { "greyAlpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8 },
        OwnPixelsCase { "greyAlpha16", PNG_COLOR_TYPE_GRAY_ALPHA, 16 },
        OwnPixelsCase { "palette8trns", PNG_COLOR_TYPE_PALETTE, 8 },
        OwnPixelsCase { "rgb8", PNG_COLOR_TYPE_RGB, 8 },
        OwnPixelsCase { "rgb16", PNG_COLOR_TYPE_RGB, 16 },
        OwnPixelsCase { "rgba8", PNG_COLOR_TYPE_RGB_ALPHA, 8 },
        OwnPixelsCase { "rgba16", PNG_COLOR_TYPE_RGB_ALPHA, 16 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PngCodec, LayoutsNeedingLibpngTransformsAreLeftToIt) {
    // Samples libpng must widen (as interlaced files and colour keys in PngReadLayouts): the own
    // decoding declines, libpng reads them.
    const OwnPixelsCase grey4 { "grey4", PNG_COLOR_TYPE_GRAY, 4 };
    const std::string file = writeFiltered(grey4, 30, 10, PNG_ALL_FILTERS, 1 << 16);
    const MemorySource source(
        { reinterpret_cast<const std::uint8_t*>(file.data()), file.size() }, "a.png");
    // The own path declines with nullopt instead of throwing, and the codec's read still gives
    // Gray8, so the file goes to libpng instead.
    EXPECT_FALSE(readPng(source, PngPixels::Own).has_value());
    EXPECT_EQ(codecFor(".png")->read(source, {}).bitmap.pixelFormat(), PixelFormat::Gray8);
}

std::string zlibStream(const std::string& raw, int level = Z_BEST_SPEED) {
    // compressBound is the worst case for this input, so the buffer cannot overflow, and it is
    // shrunk to the size actually written.
    uLongf n = compressBound(uLong(raw.size()));
    std::string out(n, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(raw.data()),
        uLong(raw.size()), level);
    out.resize(n);
    return out;
}

struct DamagedDataCase {
    const char* name;
    std::string stream; ///< the zlib stream of the image, damaged
    const char* message; ///< what the error says
    std::string between = {}; ///< a chunk between the stream's two halves
};

/// Rows of a w x h RGB image, each after its filter type byte (None and Sub alternating).
std::string rawRgbRows(int w, int h) {
    std::string raw;
    for (int y = 0; y < h; ++y) {
        raw += char(y % 2);
        for (int i = 0; i < 3 * w; ++i)
            raw += char(y * 16 + i);
    }
    return raw;
}

/// An RGB PNG of `stream` cut into two IDAT chunks with `between` between them.
std::string rgbPng(int w, int h, const std::string& stream, const std::string& between = {}) {
    // Width and height go in big-endian. Bytes 10 to 12 stay zero: default compression, default
    // filter, no interlace.
    std::string ihdr(13, '\0');
    for (int i = 0; i < 4; ++i) {
        ihdr[std::size_t(i)] = char(w >> (24 - 8 * i));
        ihdr[std::size_t(4 + i)] = char(h >> (24 - 8 * i));
    }
    ihdr[8] = 8; // bits a sample
    ihdr[9] = 2; // RGB
    std::string png = "\x89PNG\r\n\x1a\n";
    appendChunk(png, "IHDR", ihdr);
    // The stream is always split into two IDATs, so even a valid read must join chunks; `between`
    // lands exactly at the split.
    const std::size_t half = stream.size() / 2;
    appendChunk(png, "IDAT", stream.substr(0, half));
    png += between;
    appendChunk(png, "IDAT", stream.substr(half));
    appendChunk(png, "IEND", "");
    return png;
}

MemorySource sourceOf(const std::string& bytes) {
    return MemorySource(
        { reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size() }, "a.png");
}

TEST(PngCodec, DamagedPixelDataIsRefusedWithItsReason) {
    // A small image, and a large one whose rows are inflated and unfiltered on two threads.
    for (const auto& [w, h] : { std::pair { 16, 16 }, std::pair { 1500, 1000 } }) {
        const std::string raw = rawRgbRows(w, h);
        const std::string good = zlibStream(raw);
        std::string badFilter = raw;
        // The filter byte of row h - 3, set to 9, which is outside the five PNG filter types.
        badFilter[std::size_t(h - 3) * std::size_t(3 * w + 1)] = 9;
        // Stored blocks keep raw bytes in place, so byte 100 lies within the pixel data after the
        // zlib and block headers, and only the Adler-32 trailer can show the change.
        std::string flipped = zlibStream(raw, Z_NO_COMPRESSION);
        flipped[100] = char(flipped[100] ^ 0x10); // a pixel byte: only the checksum tells
        std::string textChunk;
        appendChunk(textChunk, "tEXt", std::string("Comment\0hi", 10));
        // "cut short" loses trailer and data, "no checksum" only the four-byte Adler-32, and "half
        // the rows" is a complete stream of too few rows. "far too much" adds 1 MiB of zeros, and
        // "split" puts a tEXt chunk between the IDATs.
        const DamagedDataCase cases[] = {
            { "cut short", good.substr(0, good.size() - 12), "the image data ends early" },
            { "no checksum", good.substr(0, good.size() - 4), "the image data ends early" },
            { "half the rows", zlibStream(raw.substr(0, raw.size() / 2)),
                "the image data ends early" },
            { "wrong checksum", flipped, "the image data's checksum is wrong" },
            { "unknown filter", zlibStream(badFilter), "a row has an unknown filter" },
            { "not deflate", "\x78\x9c" + std::string(8192, '\xff'), "corrupt" },
            { "far too much", zlibStream(raw + std::string(1 << 20, '\0')), "far more image data" },
            { "split", good, "the image data is split by other chunks", textChunk },
        };
        for (const DamagedDataCase& c : cases) {
            const std::string png = rgbPng(w, h, c.stream, c.between);
            try {
                codecFor(".png")->read(sourceOf(png), {});
                ADD_FAILURE() << c.name << ": accepted";
            } catch (const Error& e) {
                const std::string what = e.what();
                // Every error must carry the generic prefix and the case's own reason.
                EXPECT_NE(what.find("Corrupt or truncated PNG file"), std::string::npos) << what;
                EXPECT_NE(what.find(c.message), std::string::npos) << c.name << ": " << what;
            }
        }
        // Undamaged, the same file reads through the own decoding.
        const std::string png = rgbPng(w, h, good);
        const std::optional<DecodedImage> d = readPng(sourceOf(png), PngPixels::Own);
        ASSERT_TRUE(d.has_value());
        EXPECT_EQ(d->bitmap.pixel(3, 0), (Rgba { 9, 10, 11, 255 }));
        // Row 1 is Sub, so pixel 3 adds up its raw bytes and those to its left: red is 16 + 19 +
        // 22 + 25 = 82, green 86, blue 90. Row 0 is None, so its pixel 3 is raw bytes 9, 10, 11.
        EXPECT_EQ(d->bitmap.pixel(3, 1), (Rgba { 82, 86, 90, 255 })); // Sub: each adds the left one
        // The own and libpng paths must agree on the whole image, not only on these two pixels.
        EXPECT_TRUE(d->bitmap.samePixels(readPng(sourceOf(png), PngPixels::Libpng)->bitmap));
    }
}

TEST(PngCodec, HugeHeaderIsRefusedBeforeAllocating) {
    // 100000 x 100000 RGBA would be 40 GB; a handful of bytes claim it.
    std::string png = "\x89PNG\r\n\x1a\n";
    appendChunk(png, "IHDR", std::string("\0\x01\x86\xa0\0\x01\x86\xa0\x08\x06\0\0\0", 13));
    // A tiny IDAT, so the refusal must come from the header's dimensions before any row is
    // inflated.
    appendChunk(png, "IDAT", std::string("\x78\x9c\x03\x00\x00\x00\x00\x01", 8));
    appendChunk(png, "IEND", "");
    const std::string path = scratchDir("pngbomb") + "/bomb.png";
    writeFile(path, png);
    try {
        codecFor(".png")->readFile(path, {});
        ADD_FAILURE() << "accepted";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("too large"), std::string::npos) << e.what();
    }
}

} // namespace
