/*
 * Tests exporting project variants to image files, and the command-line tool built on the same
 * code. exportTarget names each variant's file from the folder, base name and, for all but index
 * 0, a cleaned variant name. exportProject writes one file per chosen variant and returns the
 * paths written, and exportImage gives the merged, optionally resized bitmap. The helpers build a
 * two-variant project, options with the base name "trip", and a photo with a red square and a path
 * layer; runCli runs the built tool and fails the test on a nonzero exit.
 */
#include "ProjectTestSupport.h"
#include "support/RunCommand.h"

#include "imaging/Error.h"
#include "io/ImageIO.h"
#include "layers/Compositor.h"
#include "layers/LayeredPsd.h"
#include "project/ProjectExport.h"
#include "project/ProjectFile.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>

using namespace vst::project;
namespace fs = std::filesystem;

namespace {

// Two equal-sized variants: the first is the main one, written as "trip", and the second is
// written as "trip_Sky".
std::vector<Variant> originalAndSky() {
    std::vector<Variant> v;
    v.push_back(pt::photoVariant("Original", 64, 48, 1));
    v.push_back(pt::photoVariant("Sky", 64, 48, 2));
    return v;
}

// Only folder, base name and extension are set. Tests that need a subset of variants, an overwrite
// rule or resizing set those fields themselves.
ExportOptions options(const std::string& dir, const char* ext) {
    ExportOptions o;
    o.folder = dir;
    o.baseName = "trip";
    o.extension = ext;
    return o;
}

// The exit code is checked here, with the arguments and output shown on failure, and the output is
// returned for content checks.
std::string runCli(const std::string& args) {
    const auto r = vst::test::runCommand(std::string(VST_CLI_PATH) + " " + args);
    EXPECT_EQ(r.code, 0) << args << "\n" << r.output;
    return r.output;
}

// A 40 x 30 photo with a red 10 x 10 square "Red" at (20, 10) and a path layer on top.
std::vector<Variant> photoSquareAndPath() {
    std::vector<Variant> v(1);
    v[0] = pt::photoVariant("Original", 40, 30);
    ie::Bitmap red(10, 10, ie::PixelFormat::Rgb24);
    red.fill({ 255, 0, 0, 255 });
    auto top = std::make_unique<ie::ImageLayer>(red);
    top->x = 20;
    top->y = 10;
    top->name = "Red";
    v[0].layers().add(std::move(top));
    // The path layer spans the whole 40 x 30 canvas with a border of 8, so drawing it would change
    // the merged pixels; the exports below show it is left out.
    auto path = std::make_unique<ie::PolylineLayer>();
    path->points = { { 0, 0 }, { 1, 1 } };
    path->isPath = true;
    path->borderWidth = 8;
    path->width = 40;
    path->height = 30;
    v[0].layers().add(std::move(path));
    return v;
}

} // namespace

TEST(ProjectExport, NamesStayInsideTheFolder) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        { "Sky", "Sky" },
        { "a/b\\c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j" },
        { "tab\there", "tab_here" },
        { ".", "_" },
        { "..", "__" },
        { "...", "..." },
        { "Grüße", "Grüße" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(safeFileNamePart(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
    // Index 0 gets the base name alone, whatever its variant name. Other indexes add "_" and the
    // cleaned name, so "../up" becomes "trip_.._up.jpg" inside /out.
    ExportOptions o = options("/out", ".jpg");
    EXPECT_EQ(exportTarget(o, 0, "Original"), "/out/trip.jpg");
    EXPECT_EQ(exportTarget(o, 1, "../up"), "/out/trip_.._up.jpg");
}

TEST(ProjectExport, OriginalAndSkyAsJpeg) {
    const std::string dir = vst::test::scratchDir("export-jpeg");
    const auto variants = originalAndSky();
    const auto written = exportProject(variants, options(dir, ".jpg"));
    EXPECT_EQ(written, (std::vector<std::string> { dir + "/trip.jpg", dir + "/trip_Sky.jpg" }));
    // JPEG loses detail, so the Sky file is compared by PSNR above 35 dB instead of exact pixels.
    EXPECT_GT(vst::test::psnr(ie::io::loadImage(dir + "/trip_Sky.jpg").bitmap,
                  static_cast<const ie::ImageLayer&>(variants[1].layers().layer(0)).bitmap),
        35);

    // With defaultVariant off only Sky is written. The later call finds trip_Sky.jpg already
    // there, and a callback answering false skips it.
    const std::string only = vst::test::scratchDir("export-other");
    ExportOptions o = options(only, ".jpg");
    o.defaultVariant = false;
    EXPECT_EQ(exportProject(variants, o), (std::vector<std::string> { only + "/trip_Sky.jpg" }));
    // Declining to overwrite skips the variant.
    o.overwrite = [](const std::string&) { return false; };
    EXPECT_TRUE(exportProject(variants, o).empty());
}

TEST(ProjectExport, LongNamesAreCutToFitAndStayApart) {
    const std::string dir = vst::test::scratchDir("export-long");
    std::vector<Variant> v = originalAndSky();
    v.push_back(pt::photoVariant("Sea", 64, 48, 3));
    // Two names that differ only past where a file name must end; "ü" takes two bytes.
    v[1].VersionName = QString(300, u'ü') + "a";
    v[2].VersionName = QString(300, u'ü') + "b";
    // Each long name is cut to fit in bytes without splitting a letter, and "~" plus the variant
    // index is appended, so two names that match up to the cut still differ.
    const auto written = exportProject(v, options(dir, ".png"));
    ASSERT_EQ(written.size(), 3u);
    EXPECT_EQ(written[0], dir + "/trip.png");
    for (std::size_t i = 1; i < written.size(); ++i) {
        const std::string name = fs::path(written[i]).filename().string();
        EXPECT_LE(name.size(), 255u);
        // The last six bytes must be "~1.png" or "~2.png"; this check holds for one-digit indexes.
        EXPECT_EQ(name.substr(name.size() - 6), "~" + std::to_string(i) + ".png");
        EXPECT_FALSE(QString::fromStdString(name).contains(QChar::ReplacementCharacter));
    }
    EXPECT_NE(written[1], written[2]);
}

// A directory named trip.png makes the main write fail. The error names that target, not a
// temporary file, and Sky's file is still written.
TEST(ProjectExport, OneTargetThatFailsIsReportedAndTheOthersAreWritten) {
    const std::string dir = vst::test::scratchDir("export-fail");
    // A folder stands where the main variant's file would go.
    fs::create_directories(dir + "/trip.png/inside");
    try {
        exportProject(originalAndSky(), options(dir, ".png"));
        ADD_FAILURE() << "the failure was not reported";
    } catch (const ie::Error& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find(dir + "/trip.png"), std::string::npos) << what;
        EXPECT_EQ(what.find(".tmp"), std::string::npos) << "names a temporary file: " << what;
    }
    EXPECT_TRUE(fs::is_regular_file(dir + "/trip_Sky.png"));
}

// PNG gets the merged layers, never the paths; a mask on layer 1 leaves the background
// transparent where it hides it.
TEST(ProjectExport, PngMergesWithoutPathsAndKeepsMaskTransparency) {
    // The expected image is the stack merged without the path layer (index 2), with alpha removed.
    // Pixel (25, 15) lies inside the red square that covers (20, 10) to (30, 20).
    const std::string dir = vst::test::scratchDir("export-png");
    const std::vector<Variant> v = photoSquareAndPath();
    exportProject(v, options(dir, ".png"));
    const auto png = ie::io::loadImage(dir + "/trip.png").bitmap;
    ie::LayerStack withoutPath = v[0].layers();
    withoutPath.remove(2);
    ie::Bitmap expected = ie::compositeAll(withoutPath);
    expected.removeAlphaPlane();
    EXPECT_TRUE(png.samePixels(expected));
    EXPECT_EQ(png.pixel(25, 15), (ie::Rgba { 255, 0, 0, 255 }));

    // The mask's black left half hides the background there, so the PNG keeps alpha: 0 at x = 5
    // and 255 at x = 30.
    std::vector<Variant> masked(1);
    masked[0] = pt::photoVariant("Original", 40, 30);
    ie::Bitmap hide(40, 30, ie::PixelFormat::Gray8);
    hide.fill({ 255, 255, 255, 255 });
    hide.fillRect({ 0, 0, 20, 30 }, { 0, 0, 0, 255 });
    auto mask = std::make_unique<ie::ImageLayer>(hide);
    mask->isMask = true;
    masked[0].layers().add(std::move(mask));
    const std::string mdir = vst::test::scratchDir("export-mask");
    exportProject(masked, options(mdir, ".png"));
    const auto mpng = ie::io::loadImage(mdir + "/trip.png").bitmap;
    EXPECT_EQ(mpng.pixel(5, 5).a, 0);
    EXPECT_EQ(mpng.pixel(30, 5).a, 255);
}

// PSD keeps all three layers with their names and positions; the path layer is kept but hidden.
TEST(ProjectExport, PsdKeepsTheLayersAtTheRequestedSize) {
    const std::string dir = vst::test::scratchDir("export-psd");
    const std::vector<Variant> v = photoSquareAndPath();
    ExportOptions o = options(dir, ".psd");
    exportProject(v, o);
    const ie::LayerStack back = ie::loadLayeredPsd(dir + "/trip.psd");
    ASSERT_EQ(back.count(), 3);
    EXPECT_EQ(back.layer(1).name, "Red");
    EXPECT_EQ(back.layer(1).x, 20);
    EXPECT_FALSE(back.layer(2).visible); // paths never show

    // With keepSize off and sizeType 1, width and height are percentages. At 50% the 40-pixel
    // canvas becomes 20, the square's x of 20 becomes 10, and its width of 10 becomes 5.
    o.keepSize = false;
    o.sizeType = 1;
    o.width = o.height = 50;
    exportProject(v, o);
    const ie::LayerStack half = ie::loadLayeredPsd(dir + "/trip.psd");
    EXPECT_EQ(half.canvasWidth(), 20);
    EXPECT_EQ(half.layer(1).x, 10);
    EXPECT_EQ(static_cast<const ie::ImageLayer&>(half.layer(1)).bitmap.width(), 5);
}

// 50% of 1001 is 500.5, which comes out as 501, and 600 gives 300. With sizeType 0 the values are
// pixels, and asking for the photo's own size returns its pixels unchanged.
TEST(ProjectExport, ResizesOnlyWhenAsked) {
    std::vector<Variant> v(1);
    v[0] = pt::photoVariant("Original", 1001, 600);
    ExportOptions o = options("", ".png");
    o.keepSize = false;
    o.sizeType = 1;
    o.width = o.height = 50;
    const ie::Bitmap half = exportImage(v[0], o);
    EXPECT_EQ(half.width(), 501);
    EXPECT_EQ(half.height(), 300);
    o.sizeType = 0;
    o.width = 1001;
    o.height = 600;
    EXPECT_TRUE(exportImage(v[0], o).samePixels(
        static_cast<const ie::ImageLayer&>(v[0].layers().layer(0)).bitmap));
}

// The tool builds a project from images: the first file becomes the main variant "Original" and
// each later file a variant named after it. The test then checks info, renders one variant, and
// exports all variants at 50%. With --layers the files become layers of one variant, and a layered
// PSD brought back in keeps both layers.
TEST(ProjectCli, FromImagesInfoRenderAndExport) {
    const std::string dir = vst::test::scratchDir("project-cli");
    ie::io::saveImage(dir + "/main.png", vst::test::photoLike(48, 32));
    ie::io::saveImage(dir + "/Sky.png", vst::test::noise(48, 32, ie::PixelFormat::Rgb24, 3));
    runCli("project from-images " + dir + "/trip.vstl " + dir + "/main.png " + dir + "/Sky.png");
    const std::string info = runCli("project info " + dir + "/trip.vstl");
    EXPECT_NE(info.find("variant 1: Original (main)"), std::string::npos) << info;
    EXPECT_NE(info.find("variant 2: Sky"), std::string::npos) << info;
    EXPECT_NE(info.find("layer 0: image \"Sky\" 48 x 32 at 0,0"), std::string::npos) << info;

    runCli("render " + dir + "/trip.vstl " + dir + "/sky-render.png --variant Sky");
    EXPECT_TRUE(ie::io::loadImage(dir + "/sky-render.png")
                    .bitmap.samePixels(ie::io::loadImage(dir + "/Sky.png").bitmap));

    fs::create_directory(dir + "/out");
    const std::string out = runCli("export " + dir + "/trip.vstl --format jpg --out " + dir
        + "/out --name trip --variants all --scale 50%");
    EXPECT_TRUE(fs::exists(dir + "/out/trip.jpg")) << out;
    // 48 pixels at 50% gives 24.
    EXPECT_EQ(ie::io::loadImage(dir + "/out/trip_Sky.jpg").bitmap.width(), 24);

    runCli("project from-images " + dir + "/layers.vstl --layers " + dir + "/main.png " + dir
        + "/Sky.png");
    const auto layered = loadProject(dir + "/layers.vstl");
    ASSERT_EQ(layered.size(), 1u);
    EXPECT_EQ(layered[0].layers().count(), 2);

    // A layered PSD comes back into a project with its layers.
    runCli("export " + dir + "/layers.vstl --format psd --out " + dir + "/out --name layers");
    runCli("project from-images " + dir + "/again.vstl " + dir + "/out/layers.psd");
    EXPECT_EQ(loadProject(dir + "/again.vstl")[0].layers().count(), 2);
}
