/*
 * Runs the vistrelune-cli binary at VST_CLI_PATH as a separate process and checks its exit codes,
 * its printed text and the images it writes, which are read back with the library's own loader.
 * Each test makes its inputs in a scratch folder with io::saveImage or writeTiffPages, runs one or
 * more commands through runCli, and compares the results with psnr, samePixels or fixed sizes and
 * pixels. kFormats drives the format round trip: each extension carries the outcome expected of a
 * convert to it and back to PNG.
 */
#include "imaging/Convert.h"
#include "io/ImageIO.h"
#include "io/codecs/TiffPages.h"
#include "support/RunCommand.h"
#include "support/TestImages.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <vector>

using namespace ie;

namespace {

// The arguments are appended after one space and the whole string goes to runCommand, so any path
// that may hold spaces must already be quoted by the caller, as q does.
vst::test::CommandResult runCli(const std::string& args) {
    return vst::test::runCommand(std::string(VST_CLI_PATH) + " " + args);
}

// What a round trip through one format must give: exact pixels, a close match, the grey or
// black-and-white version of the source, just a readable image, or a refused write.
enum class Expect { Identical, Lossy, Grey, Bw, Loads, WriteFails };

struct FormatCase {
    const char* ext;
    Expect expect;
};

// Every format the export dialog offers.
const FormatCase kFormats[] = {
    { ".jpg", Expect::Lossy },
    { ".png", Expect::Identical },
    { ".bmp", Expect::Identical },
    { ".tif", Expect::Identical },
    { ".gif", Expect::Identical }, // the source has few colours
    { ".tga", Expect::Identical },
    { ".psd", Expect::Identical },
    { ".ico", Expect::Identical },
    { ".pdf", Expect::Loads },
    { ".jp2", Expect::Identical },
    { ".j2k", Expect::Identical },
    { ".hdp", Expect::WriteFails },
    { ".webp", Expect::Lossy },
    { ".pcx", Expect::Identical },
    { ".ppm", Expect::Identical },
    { ".pgm", Expect::Grey },
    { ".pbm", Expect::Bw },
    { ".dpx", Expect::Identical },
    { ".dcx", Expect::Identical },
    { ".dicom", Expect::WriteFails },
    { ".jng", Expect::Lossy },
    { ".cin", Expect::Loads },
    { ".pict", Expect::Identical },
};

// A photo-like image reduced to a few dozen colours: every format can hold it exactly.
Bitmap fewColours() {
    Bitmap b = vst::test::photoLike(40, 30);
    for (int y = 0; y < b.height(); ++y) {
        std::uint8_t* row = b.mutableScanline(y);
        // Masking each byte with 0xC0 keeps its two top bits, so every channel takes only 0, 64,
        // 128 or 192 and the image has at most 64 colours; a byte of 0x9F, for example, becomes
        // 0x80.
        for (std::size_t i = 0; i < b.rowBytes(); ++i)
            row[i] = std::uint8_t(row[i] & 0xC0);
    }
    return b;
}

// Single quotes keep a path as one argument on the command line even when it holds spaces.
std::string q(const std::string& s) {
    return "'" + s + "'";
}

} // namespace

TEST(Cli, FailuresAreOneLineWithNonZeroExit) {
    const std::string dir = vst::test::scratchDir("cli-fail");
    // Four failures: a missing input, a convert with one argument, an unknown command and a
    // quality of 0.
    for (const std::string& args :
        std::vector<std::string> { "info " + dir + "/missing.png", "convert a", "bogus",
            "convert " + dir + "/missing.png " + dir + "/o.png --quality 0" }) {
        const auto r = runCli(args);
        EXPECT_NE(r.code, 0) << args;
        // The first line says what went wrong; only a usage text may follow it.
        const std::string first = r.output.substr(0, r.output.find('\n'));
        // With no newline, find gives npos and substr keeps the whole output; rfind from position
        // 0 only tests for a prefix.
        EXPECT_TRUE(first.rfind("error: ", 0) == 0 || first.rfind("usage: ", 0) == 0)
            << args << ": " << r.output;
    }
}

TEST(Cli, EveryExportFormatRoundTrips) {
    const std::string dir = vst::test::scratchDir("cli-formats");
    const Bitmap src = fewColours();
    io::saveImage(dir + "/src.png", src);
    // Every case converts the same src.png, and each readable one comes back into the same
    // back.png, overwritten each time.
    for (const auto& fc : kFormats) {
        SCOPED_TRACE(fc.ext);
        const std::string out = dir + "/out" + fc.ext;
        const auto w = runCli("convert " + q(dir + "/src.png") + " " + q(out));
        // A refused format must fail and say "not supported"; nothing is read back for it.
        if (fc.expect == Expect::WriteFails) {
            EXPECT_NE(w.code, 0);
            EXPECT_NE(w.output.find("not supported"), std::string::npos) << w.output;
            continue;
        }
        ASSERT_EQ(w.code, 0) << w.output;
        const auto back = runCli("convert " + q(out) + " " + q(dir + "/back.png"));
        ASSERT_EQ(back.code, 0) << back.output;
        const Bitmap got = io::loadImage(dir + "/back.png").bitmap;
        // Only a picture of some width is required here; size and pixels are not compared.
        if (fc.expect == Expect::Loads) {
            EXPECT_GT(got.width(), 0);
            continue;
        }
        ASSERT_EQ(got.width(), src.width());
        ASSERT_EQ(got.height(), src.height());
        switch (fc.expect) {
        case Expect::Identical:
            // An infinite PSNR means no pixel differs; got is first turned to Rgb24 so it is
            // compared in the source's layout.
            EXPECT_TRUE(std::isinf(vst::test::psnr(convertTo(got, PixelFormat::Rgb24), src)));
            break;
        case Expect::Lossy:
            // Hard posterised edges: the same picture; fine detail is measured on a photo below.
            EXPECT_GT(vst::test::psnr(got, src), 25.0);
            break;
        // PGM may load back as one grey channel or as that grey spread over RGB; either one
        // passes.
        case Expect::Grey:
            EXPECT_TRUE(got.samePixels(convertTo(src, PixelFormat::Gray8))
                || got.samePixels(
                    convertTo(convertTo(src, PixelFormat::Gray8), PixelFormat::Rgb24)));
            break;
        case Expect::Bw:
            // Above 100 dB the result matches the source after its own Bw1 conversion.
            EXPECT_GT(vst::test::psnr(got, convertTo(src, PixelFormat::Bw1)), 100.0);
            break;
        default:
            break;
        }
    }
}

TEST(Cli, JpegQuality90OfAPhotoKeepsDetail) {
    const std::string dir = vst::test::scratchDir("cli-jpeg");
    const Bitmap src = vst::test::photoLike(300, 200);
    io::saveImage(dir + "/src.png", src);
    ASSERT_EQ(
        runCli("convert " + q(dir + "/src.png") + " " + q(dir + "/o.jpg") + " --quality 90").code,
        0);
    // At quality 90 a 300x200 photo-like image must stay above 38 dB, far stricter than the 25
    // asked of the posterised round trip.
    EXPECT_GT(vst::test::psnr(io::loadImage(dir + "/o.jpg").bitmap, src), 38.0);
}

TEST(Cli, PagesAreReachableByIndex) {
    const std::string dir = vst::test::scratchDir("cli-pages");
    std::vector<Bitmap> pages;
    for (int i = 0; i < 3; ++i) {
        // Widths 20, 21, 22 and reds 0, 80, 160 let a picked page show which index it was.
        Bitmap b(20 + i, 10, PixelFormat::Rgb24);
        b.fill({ std::uint8_t(80 * i), 10, 200, 255 });
        pages.push_back(b);
    }
    io::writeTiffPages(dir + "/multi.tif", pages, {});
    const auto info = runCli("info " + q(dir + "/multi.tif"));
    // The info text lines its values up in a column, so the spaces are part of the match.
    EXPECT_NE(info.output.find("pages:         3"), std::string::npos) << info.output;
    ASSERT_EQ(
        runCli("convert " + q(dir + "/multi.tif") + " " + q(dir + "/p2.png") + " --page 2").code,
        0);
    const Bitmap p2 = io::loadImage(dir + "/p2.png").bitmap;
    EXPECT_EQ(p2.width(), 22);
    // Page 2 is the third page: width 22 and red 80 * 2 = 160.
    EXPECT_EQ(p2.pixel(3, 3), (Rgba { 160, 10, 200, 255 }));
    // Pages count from 0, in the usage and in the message about a page past the last.
    for (const char* command : { "convert", "info" }) {
        // convert needs an output path and info takes none, so out is empty for info.
        const std::string out = std::string(command) == "convert" ? " " + q(dir + "/p.png") : "";
        const auto beyond
            = runCli(std::string(command) + " " + q(dir + "/multi.tif") + out + " --page 3");
        // Page 3 of three pages is past the end; both commands must fail and name the valid range
        // counted from 0.
        EXPECT_NE(beyond.code, 0);
        EXPECT_NE(beyond.output.find("--page 3 does not exist"), std::string::npos)
            << beyond.output;
        EXPECT_NE(beyond.output.find("counted from 0 (0 to 2)"), std::string::npos)
            << beyond.output;
    }
    EXPECT_NE(runCli("--help").output.find("Pages (--page) count from 0."), std::string::npos);
}

TEST(Cli, HelpPrintsTheUsageAndSucceeds) {
    for (const char* ask : { "--help", "-h", "help" }) {
        const auto r = runCli(ask);
        EXPECT_EQ(r.code, 0) << ask;
        // rfind at position 0 returning 0 means the output starts with the usage line; all three
        // spellings print it and succeed.
        EXPECT_EQ(r.output.rfind("usage: vistrelune-cli COMMAND", 0), 0u) << ask << r.output;
    }
    // A command's own usage keeps its lines: one operation a line.
    const auto proc = runCli("proc");
    // proc with no operation fails and prints its usage, each operation on its own indented line
    // after "operations:".
    EXPECT_NE(proc.code, 0);
    EXPECT_NE(proc.output.find("operations:\n  "), std::string::npos) << proc.output;
}

TEST(Cli, InfoOnAFolderSaysItIsAFolder) {
    const std::string dir = vst::test::scratchDir("cli-folder");
    const auto r = runCli("info " + q(dir));
    // A directory given as the input must fail with a message that calls it a folder.
    EXPECT_NE(r.code, 0);
    EXPECT_NE(r.output.find("it is a folder, not a file"), std::string::npos) << r.output;
}

TEST(Cli, ResizeAndScale) {
    const std::string dir = vst::test::scratchDir("cli-resize");
    io::saveImage(dir + "/src.png", vst::test::photoLike(101, 60));
    ASSERT_EQ(
        runCli("convert " + q(dir + "/src.png") + " " + q(dir + "/a.png") + " --scale 50%").code,
        0);
    EXPECT_EQ(io::loadImage(dir + "/a.png").bitmap.width(), 50); // 50.5 rounds half to even
    ASSERT_EQ(runCli("convert " + q(dir + "/src.png") + " " + q(dir + "/b.png")
                  + " --resize 30x20 --filter bicubic")
                  .code,
        0);
    // --resize sets the exact size, so the height is 20 whatever the source's aspect.
    EXPECT_EQ(io::loadImage(dir + "/b.png").bitmap.height(), 20);
    // A size without the x between its numbers is rejected.
    EXPECT_NE(
        runCli("convert " + q(dir + "/src.png") + " " + q(dir + "/c.png") + " --resize 3y4").code,
        0);
    // The unknown filter name together with --scale 5 must be refused.
    EXPECT_NE(runCli("convert " + q(dir + "/src.png") + " " + q(dir + "/c.png")
                  + " --filter blurry --scale 5")
                  .code,
        0);
}

TEST(Cli, ExifSurvivesJpegToJpeg) {
    // A hand-made EXIF block: one IFD with the camera make.
    const std::string make = "TestCam";
    // Strings built with explicit lengths keep the zero bytes that a plain literal would cut off.
    std::string exif
        = std::string("II*\0", 4) + std::string("\x08\0\0\0", 4) + std::string("\x01\0", 2);
    // The count byte is the make's length plus its terminating zero: 8 for "TestCam".
    exif += std::string("\x0F\x01\x02\0", 4) + std::string(1, char(make.size() + 1))
        + std::string(3, '\0');
    exif += std::string("\x1A\0\0\0", 4) + std::string(4, '\0') + make + '\0';
    io::Metadata meta;
    meta.exif.assign(exif.begin(), exif.end());
    const std::string dir = vst::test::scratchDir("cli-exif");
    io::saveImage(dir + "/src.jpg", vst::test::photoLike(64, 48), {}, meta);
    ASSERT_EQ(runCli("convert " + q(dir + "/src.jpg") + " " + q(dir + "/out.jpg")).code, 0);
    const auto info = runCli("info " + q(dir + "/out.jpg"));
    // The make written into the source JPEG must still show in info after a JPEG-to-JPEG convert.
    EXPECT_NE(info.output.find("TestCam"), std::string::npos) << info.output;
}
