// vistrelune-cli presets: listing, applying by name or position, and variants written to a
// project, from preset files written the way the editor writes them.
#include "adjust/PresetFiles.h"
#include "effects/ImageEffect.h"
#include "io/ImageIO.h"
#include "project/ProjectFile.h"
#include "support/RunCommand.h"
#include "support/TestImages.h"

#include <gtest/gtest.h>

#include <QString>

namespace {

// Runs the CLI at VST_CLI_PATH with the given argument string; the caller reads the exit code and
// output.
vst::test::CommandResult runCli(const std::string& args) {
    return vst::test::runCommand(std::string(VST_CLI_PATH) + " " + args);
}

// Three presets, two of them named "Look" in different cases.
std::string presetFolder(const char* name) {
    const std::string dir = vst::test::scratchDir(name);
    // Stored in this order, Look sits at index 0, Sepia at 1 and LOOK at 2; each effect string is
    // what apply must reproduce.
    vst::adjust::savePresets(QString::fromStdString(dir),
        { { "Look", "1/1/1/0/60/0" }, { "Sepia", "12/1/1/35/30/0" }, { "LOOK", "6/1/1/0" } });
    return dir;
}

// b comes by value, so the effect changes a copy and the caller's source stays as it was.
ie::Bitmap withEffect(ie::Bitmap b, const char* text) {
    ie::ImageEffect::fromString(text).Apply(b);
    return b;
}

} // namespace

TEST(CliPresets, ListsAndAppliesByPositionOrFirstName) {
    const std::string dir = presetFolder("cli_presets_apply");
    const ie::Bitmap src = vst::test::photoLike(30, 20);
    ie::io::saveImage(dir + "/in.png", src);
    auto r = runCli("presets list --folder " + dir);
    ASSERT_EQ(r.code, 0) << r.output;
    // list prints index, name and effect separated by tabs.
    EXPECT_NE(r.output.find("1\tSepia\t12/1/1/35/30/0"), std::string::npos) << r.output;

    const struct {
        std::string choose;
        const char* effect;
    } cases[] = { { "--name look", "1/1/1/0/60/0" }, { "--index 2", "6/1/1/0" },
        { "--name SEPIA", "12/1/1/35/30/0" } };
    // "--name look" must pick Look at index 0, the first of the two case-insensitive matches;
    // "--index 2" reaches LOOK; "--name SEPIA" finds Sepia whatever the case. Each output must
    // equal the effect applied in-process, with no pixel differing.
    for (const auto& c : cases) {
        r = runCli("presets apply " + dir + "/in.png " + dir + "/out.png " + c.choose + " --folder "
            + dir);
        ASSERT_EQ(r.code, 0) << r.output;
        EXPECT_EQ(vst::test::maxRgbaDiff(
                      ie::io::loadImage(dir + "/out.png").bitmap, withEffect(src, c.effect)),
            0)
            << c.choose;
    }
    // A name that matches no preset in any case fails with "no such preset".
    r = runCli("presets apply " + dir + "/in.png " + dir + "/out.png --name Cool --folder " + dir);
    EXPECT_NE(r.code, 0);
    EXPECT_NE(r.output.find("no such preset"), std::string::npos) << r.output;
}

TEST(CliPresets, VariantsAreNamedAfterTheirPresetsInOrder) {
    const std::string dir = presetFolder("cli_presets_variants");
    const ie::Bitmap src = vst::test::photoLike(30, 20);
    ie::io::saveImage(dir + "/in.png", src);
    const auto r = runCli("presets variants " + dir + "/in.png " + dir + "/out.vstl --names "
        + "Sepia,Look,Sepia --folder " + dir);
    ASSERT_EQ(r.code, 0) << r.output;
    const auto variants = vst::project::loadProject(dir + "/out.vstl");
    // The project holds four versions: entries 1 to 3 follow --names in order, and the second
    // Sepia gets the suffix " 2".
    ASSERT_EQ(variants.size(), 4u);
    EXPECT_EQ(variants[1].VersionName, "Sepia");
    EXPECT_EQ(variants[2].VersionName, "Look");
    EXPECT_EQ(variants[3].VersionName, "Sepia 2");
}

TEST(CliPresets, FilesOfDifferentLengthsWarnAndUseTheShorter) {
    const std::string dir = presetFolder("cli_presets_lengths");
    // Four names against three effects: list warns and keeps three, so index 2 now reads C with
    // LOOK's effect and D is not listed.
    vst::test::writeFile(dir + "/presetsnames.dat", "A\r\nB\r\nC\r\nD\r\n");
    const auto r = runCli("presets list --folder " + dir);
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("warning:"), std::string::npos);
    EXPECT_NE(r.output.find("2\tC\t6/1/1/0"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("\tD\t"), std::string::npos) << r.output;
}
