// Plug-in filters run in their helper process: the folder listing, the sample plug-ins' results,
// format conversion, the selection rule, plug-ins that fail, crash, hang or are stopped, and the
// one helper kept from run to run and replaced after a crash or hang.
#include "adjust/PluginFolder.h"
#include "adjust/PluginRunner.h"
#include "imaging/Convert.h"
#include "support/TestImages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <thread>

using namespace vst::adjust;
using vst::test::photoLike;

namespace {

QString samplePlugin(const char* name) {
    return QString(VST_SAMPLE_PLUGINS) + "/" + name + ".so";
}
QString testPlugin(const char* name) {
    return QString(VST_TEST_PLUGINS) + "/" + name + ".so";
}

class PluginRunTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // QProcess wants an application object.
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "test_adjust";
            static char* argv[] = { name, nullptr };
            static QCoreApplication app(argc, argv);
        }
    }
    PluginRunOptions withValues(std::vector<double> values) {
        PluginRunOptions o;
        o.helper = VST_PLUGIN_HOST;
        o.values = std::move(values);
        o.workTimeoutMs = 2000;
        return o;
    }
};

// Output channel c of an RGB pixel.
int channel(const ie::Bitmap& b, int x, int y, int c) {
    return b.scanline(y)[x * 3 + c];
}

// Whether the process `pid` still exists (a helper that was replaced must really be gone).
bool processExists(qint64 pid) {
    return kill(pid_t(pid), 0) == 0;
}

} // namespace

TEST(PluginFolder, ListsOnlyPluginFilesOfTheFolderItself) {
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("sub");
    for (const char* name : { "b.so", "A.SO", "c.so.txt", "d.8bf", "e", "sub/f.so" }) {
        QFile f(dir.path() + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QStringList got = listPluginFilters(dir.path());
    EXPECT_EQ(got, QStringList({ dir.path() + "/A.SO", dir.path() + "/b.so" }));
    EXPECT_TRUE(listPluginFilters(dir.path() + "/missing").isEmpty());
}

TEST_F(PluginRunTest, VignetteDarkensCornersAndKeepsTheCentre) {
    for (ie::PixelFormat format : { ie::PixelFormat::Rgb24, ie::PixelFormat::Gray8 }) {
        ie::Bitmap image(41, 31, format);
        image.fill({ 200, 200, 200, 255 });
        runPlugin(samplePlugin("Vignette"), image, nullptr, withValues({ 100, 40 }));
        EXPECT_EQ(image.pixelFormat(), format);
        EXPECT_EQ(image.pixel(20, 15).r, 200);
        EXPECT_EQ(image.pixel(0, 0).r, 0);
        EXPECT_LT(image.pixel(40, 15).r, 200);
        EXPECT_GT(image.pixel(40, 15).r, 0);
    }
}

TEST_F(PluginRunTest, ChannelMixerSwapsRedAndBlue) {
    const ie::Bitmap before = photoLike(30, 20);
    ie::Bitmap image = before;
    runPlugin(samplePlugin("ChannelMixer"), image, nullptr,
        withValues({ 0, 0, 100, 0, 100, 0, 100, 0, 0 }));
    for (int y = 0; y < 20; y += 7)
        for (int x = 0; x < 30; x += 5) {
            EXPECT_EQ(channel(image, x, y, 0), channel(before, x, y, 2));
            EXPECT_EQ(channel(image, x, y, 1), channel(before, x, y, 1));
            EXPECT_EQ(channel(image, x, y, 2), channel(before, x, y, 0));
        }
}

TEST_F(PluginRunTest, FormatsThePluginLacksAreConvertedThereAndBack) {
    // An RGBA layer for a grey-only plug-in: grey values inverted, alpha and format kept.
    ie::Bitmap image(8, 6, ie::PixelFormat::Rgba32);
    image.fill({ 50, 50, 50, 128 });
    runPlugin(testPlugin("invert_gray"), image, nullptr, withValues({}));
    EXPECT_EQ(image.pixelFormat(), ie::PixelFormat::Rgba32);
    const ie::Rgba p = image.pixel(3, 3);
    EXPECT_EQ(p.r, 205);
    EXPECT_EQ(p.b, 205);
    EXPECT_EQ(p.a, 128);
    // A grey layer for an RGB-only plug-in stays grey.
    ie::Bitmap grey(8, 6, ie::PixelFormat::Gray8);
    grey.fill({ 90, 90, 90, 255 });
    runPlugin(
        samplePlugin("ChannelMixer"), grey, nullptr, withValues({ 50, 0, 0, 0, 50, 0, 0, 0, 50 }));
    EXPECT_EQ(grey.pixelFormat(), ie::PixelFormat::Gray8);
    EXPECT_EQ(grey.pixel(2, 2).r, 45);
    // A selected rectangle of the RGBA layer: converted, filtered and put back there alone.
    ie::Selection selection(8, 6);
    selection.selectRect({ 2, 1, 4, 3 });
    runPlugin(testPlugin("invert_gray"), image, &selection, withValues({}));
    EXPECT_EQ(image.pixel(3, 2), (ie::Rgba { 50, 50, 50, 128 }));
    EXPECT_EQ(image.pixel(1, 2), (ie::Rgba { 205, 205, 205, 128 }));
    EXPECT_EQ(image.pixel(6, 2), (ie::Rgba { 205, 205, 205, 128 }));
}

TEST_F(PluginRunTest, OnlySelectedPixelsChange) {
    const ie::Bitmap before = photoLike(40, 30);
    ie::Bitmap image = before;
    ie::Selection selection(40, 30);
    selection.selectEllipse({ 10, 5, 20, 20 });
    runPlugin(
        samplePlugin("ChannelMixer"), image, &selection, withValues({ 0, 0, 0, 0, 0, 0, 0, 0, 0 }));
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const int m = selection.at(x, y);
            if (m == 0) {
                ASSERT_EQ(image.pixel(x, y), before.pixel(x, y)) << x << "," << y;
            } else if (m == 255) {
                ASSERT_EQ(image.pixel(x, y).g, 0) << x << "," << y;
            }
        }
    // Corners of the bounding box lie outside the ellipse and were left alone.
    EXPECT_EQ(image.pixel(10, 5), before.pixel(10, 5));
    EXPECT_EQ(image.pixel(20, 15).g, 0);
}

TEST_F(PluginRunTest, FailuresLeaveTheImageUntouchedAndSayWhy) {
    QTemporaryDir dir;
    QFile fake(dir.path() + "/Fake.so");
    ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
    fake.write("not a shared object");
    fake.close();
    const struct {
        QString plugin;
        int width;
        const char* reason;
    } cases[] = {
        { testPlugin("crash"), 20, "stopped unexpectedly" },
        { testPlugin("hang"), 20, "did not finish within 2 seconds" },
        { testPlugin("refuse"), 20, "Images this small are not supported." },
        { fake.fileName(), 20, "could not be loaded" },
        { dir.path() + "/Missing.so", 20, "could not be loaded" },
        { samplePlugin("ChannelMixer"), 1, "too small" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plugin.toStdString());
        const ie::Bitmap before = photoLike(c.width, 10);
        ie::Bitmap image = before;
        try {
            runPlugin(c.plugin, image, nullptr, withValues({}));
            ADD_FAILURE() << "no failure reported";
        } catch (const PluginFailure& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
        EXPECT_TRUE(image.samePixels(before));
    }
}

TEST_F(PluginRunTest, AStoppedRunChangesNothing) {
    // Stopped while the plug-in works, and while its dialog waits for the user (the helper is
    // then started anew with dialogs).
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const struct {
        const char* name;
        QString plugin;
        std::optional<std::vector<double>> values;
    } cases[] = {
        { "working", testPlugin("hang"), std::vector<double> {} },
        { "in its dialog", samplePlugin("Vignette"), std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ie::Bitmap before = photoLike(20, 10);
        ie::Bitmap image = before;
        std::atomic<bool> stop = false;
        PluginRunOptions options = withValues({});
        options.values = c.values;
        options.workTimeoutMs = 60000;
        options.cancel = &stop;
        std::thread stopper([&stop] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            stop = true;
        });
        EXPECT_THROW(runPlugin(c.plugin, image, nullptr, options), PluginCancelled);
        stopper.join();
        EXPECT_TRUE(image.samePixels(before));
        EXPECT_EQ(pluginHelperPid(), 0);
    }
}

TEST_F(PluginRunTest, OneHelperServesRunAfterRunAndAFreshOneFollowsACrashOrHang) {
    // Vignette at full strength with no untouched centre: black corners, the centre as it was.
    const auto vignette = [&](int width, int height) {
        SCOPED_TRACE(width);
        const ie::Bitmap before = photoLike(width, height);
        ie::Bitmap image = before;
        runPlugin(samplePlugin("Vignette"), image, nullptr, withValues({ 100, 0 }));
        EXPECT_EQ(image.pixel(0, 0), (ie::Rgba { 0, 0, 0, 255 }));
        EXPECT_EQ(image.pixel(width - 1, height - 1), (ie::Rgba { 0, 0, 0, 255 }));
        EXPECT_EQ(image.pixel(width / 2, height / 2), before.pixel(width / 2, height / 2));
    };
    stopPluginHelper();
    EXPECT_EQ(pluginHelperPid(), 0);
    vignette(41, 31);
    const qint64 first = pluginHelperPid();
    ASSERT_NE(first, 0);
    // Larger, far smaller and larger again: the shared memory follows, the helper stays.
    for (int width : { 401, 21, 301 })
        vignette(width, 31);
    EXPECT_EQ(pluginHelperPid(), first);
    // A refusal is an answer: the helper carries on.
    ie::Bitmap small = photoLike(20, 10);
    EXPECT_THROW(runPlugin(testPlugin("refuse"), small, nullptr, withValues({})), PluginFailure);
    EXPECT_EQ(pluginHelperPid(), first);

    qint64 previous = first;
    for (const char* name : { "crash", "hang" }) {
        SCOPED_TRACE(name);
        const ie::Bitmap before = photoLike(20, 10);
        ie::Bitmap image = before;
        EXPECT_THROW(runPlugin(testPlugin(name), image, nullptr, withValues({})), PluginFailure);
        EXPECT_TRUE(image.samePixels(before));
        EXPECT_EQ(pluginHelperPid(), 0);
        EXPECT_FALSE(processExists(previous));
        vignette(41, 31);
        EXPECT_NE(pluginHelperPid(), 0);
        EXPECT_NE(pluginHelperPid(), previous);
        previous = pluginHelperPid();
    }
    stopPluginHelper();
    EXPECT_EQ(pluginHelperPid(), 0);
    EXPECT_FALSE(processExists(previous));
}
