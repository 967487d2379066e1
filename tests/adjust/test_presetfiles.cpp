// Preset files: the bytes written, the line ends and marks read, the names and data files kept in
// step, and the looks shipped with the program.
#include "adjust/PresetFiles.h"

#include "effects/ImageEffect.h"
#include "support/TestImages.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace vst::adjust;
using namespace vst::test;

namespace {

// Wraps the scratch folder helper so that the preset functions, which take QString paths, can use
// it.
QString folder(const char* name) {
    return QString::fromStdString(scratchDir(name));
}

// Gives the std::string path that the raw readFile and writeFile helpers expect.
std::string at(const QString& dir, const char* file) {
    return QDir(dir).filePath(file).toStdString();
}

} // namespace

TEST(PresetFiles, WritesBomAndCrLfAfterEveryLineAndReadsItBack) {
    const QString dir = folder("preset_write") + "/sub"; // the writer makes one missing level
    const QStringList lines { "Sépia", "", "two words" };
    writePresetLines(QDir(dir).filePath("a.dat"), lines);
    // Expected bytes: a UTF-8 byte order mark, é as two UTF-8 bytes, and CRLF after every line,
    // including the empty one and the last.
    EXPECT_EQ(readFile(at(dir, "a.dat")), "\xEF\xBB\xBFS\xC3\xA9pia\r\n\r\ntwo words\r\n");
    EXPECT_EQ(readPresetLines(QDir(dir).filePath("a.dat")), lines);
}

// Reading accepts LF, a lone CR, and CRLF after an optional mark, and a final line may lack its
// line end. In "\r\n\n" the CRLF and the LF are two ends, so an empty line lies between a and b.
TEST(PresetFiles, ReadsEveryLineEndWithOrWithoutMark) {
    const QString dir = folder("preset_read");
    const struct {
        const char* bytes;
        QStringList lines;
    } cases[] = {
        { "a\nb\n", { "a", "b" } },
        { "a\rb", { "a", "b" } },
        { "\xEF\xBB\xBF"
          "a\r\nb\r\n",
            { "a", "b" } },
        { "a\r\n\nb", { "a", "", "b" } },
        { "", {} },
    };
    for (const auto& c : cases) {
        writeFile(at(dir, "x.dat"), c.bytes);
        EXPECT_EQ(readPresetLines(QDir(dir).filePath("x.dat")), c.lines) << c.bytes;
    }
    // A missing file reads as false, unlike an empty file, which reads as an empty list.
    EXPECT_FALSE(readPresetLines(QDir(dir).filePath("missing.dat")));
}

// Three names against two data lines: loadPresets keeps only the first two pairs and sets
// lengthsDiffer. Saving writes both files with two lines each, so a reload no longer reports a
// difference.
TEST(PresetFiles, FilesOfDifferentLengthsKeepTheShorterCountAndSayIt) {
    const QString dir = folder("preset_lengths");
    writePresetLines(QDir(dir).filePath(kPresetsNamesFile), { "A", "B", "C" });
    writePresetLines(QDir(dir).filePath(kPresetsDataFile), { "6/1/1/0", "6/1/1/1" });
    const PresetList list = loadPresets(dir);
    EXPECT_TRUE(list.lengthsDiffer);
    EXPECT_EQ(list.names(), (QStringList { "A", "B" }));

    savePresets(dir, list.presets);
    const PresetList again = loadPresets(dir);
    EXPECT_FALSE(again.lengthsDiffer);
    EXPECT_EQ(again.presets, list.presets);
    // A folder with neither file gives an empty list.
    EXPECT_TRUE(loadPresets(folder("preset_none")).presets.empty());
}

TEST(PresetFiles, NameLookupIgnoresCaseAndTakesTheFirst) {
    PresetList list;
    list.presets = { { "Warm", "a" }, { "SEPIA", "b" }, { "sepia", "c" } };
    // "SEPIA" at index 1 and "sepia" at index 2 both match "Sepia" when case is ignored, and the
    // first one in order wins.
    EXPECT_EQ(list.indexOfName("Sepia"), 1);
    EXPECT_EQ(list.indexOfName("warm"), 0);
    EXPECT_EQ(list.indexOfName("Cool"), -1);
}

TEST(PresetFiles, ShippedLooksAreManyAndEachAppliesToAPhoto) {
    // Every shipped preset must parse and visibly change a photo. Every name in the shipped
    // selection must exist among the presets.
    const PresetList shipped = loadPresets(VST_SOURCE_DIR "/data");
    EXPECT_FALSE(shipped.lengthsDiffer);
    EXPECT_GE(shipped.presets.size(), 20u);
    const ie::Bitmap photo = photoLike(48, 32);
    for (const Preset& p : shipped.presets) {
        ie::Bitmap b = photo;
        EXPECT_NO_THROW(ie::ImageEffect::fromString(p.effectText.toStdString()).Apply(b))
            << p.name.toStdString();
        EXPECT_GT(maxRgbaDiff(b, photo), 0) << p.name.toStdString() << " changes nothing";
    }
    for (const QString& name : loadSelectedPresetNames(VST_SOURCE_DIR "/data"))
        EXPECT_GE(shipped.indexOfName(name), 0) << name.toStdString();
}
