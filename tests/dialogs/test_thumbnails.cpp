// Making thumbnails: which source they come from, upright turning, unreadable files, and the
// worker-thread loader that delivers them.
#include "BrowserFixtures.h"
#include "dialogs/ThumbnailLoader.h"
#include "dialogs/ThumbnailMaker.h"
#include "io/ImageIO.h"
#include "support/TestImages.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSemaphore>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vst::dialogs;
using vst::test::solid;
using vst::test::writeJpegWithExif;

namespace {

// Red and blue are far apart in the red and blue channels, so centreIs can tell the photo from its
// embedded thumbnail.
const ie::Rgba kRed { 220, 30, 30 };
const ie::Rgba kBlue { 30, 30, 220 };

/// True when the centre pixel is close to `c`.
bool centreIs(const QImage& image, ie::Rgba c) {
    const QColor p = image.pixelColor(image.width() / 2, image.height() / 2);
    return std::abs(p.red() - c.r) < 24 && std::abs(p.green() - c.g) < 24
        && std::abs(p.blue() - c.b) < 24;
}

// Pumps the Qt event loop in slices of up to 20 ms until `done` holds or 20 seconds pass; it
// returns silently on time-out, so each caller asserts afterwards.
void processUntil(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace

TEST(ThumbnailMaker, JpegUsesItsExifThumbnailWhenLargeEnough) {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.jpg");
    // The photo is 1600×1200 red and the EXIF thumbnail is 160×120 blue.
    writeJpegWithExif(path, solid(1600, 1200, kRed), solid(160, 120, kBlue));
    // 160 pixels is enough for 150, so the blue embedded image is scaled: 120 × 150 / 160 = 112.5
    // becomes 112.
    const QImage small = makeThumbnail(path, 150);
    EXPECT_TRUE(centreIs(small, kBlue)) << "the embedded thumbnail is used";
    EXPECT_EQ(small.size(), QSize(150, 112));
    // Too small for a large strip: the photo itself is decoded at a reduced scale.
    const QImage large = makeThumbnail(path, 300);
    EXPECT_TRUE(centreIs(large, kRed));
    EXPECT_EQ(large.size(), QSize(300, 225));
}

TEST(ThumbnailMaker, TurnsUprightByTheExifOrientation) {
    QTemporaryDir dir;
    const QString path = dir.filePath("turned.jpg");
    // EXIF orientation 6 turns the image a quarter turn, so the 800×400 photo stands upright as
    // 400×800, and a long side of 100 gives 50×100.
    writeJpegWithExif(path, solid(800, 400, kRed), {}, 6);
    const QImage image = makeThumbnail(path, 100);
    EXPECT_EQ(image.size(), QSize(50, 100));
    // The embedded thumbnail is turned by the photo's orientation too.
    const QString withThumbnail = dir.filePath("turned-thumb.jpg");
    writeJpegWithExif(withThumbnail, solid(800, 400, kRed), solid(160, 80, kBlue), 6);
    // The 160×80 embedded image turned upright is 80×160, which covers 80, so it is used and comes
    // out 40×80.
    const QImage small = makeThumbnail(withThumbnail, 80);
    EXPECT_TRUE(centreIs(small, kBlue));
    EXPECT_EQ(small.size(), QSize(40, 80));
}

TEST(ThumbnailMaker, OtherFormatsThroughTheEngineAndDamagedFilesGiveNull) {
    QTemporaryDir dir;
    const QString png = dir.filePath("b.png");
    ie::io::saveImage(png.toStdString(), solid(400, 100, kBlue));
    const QImage image = makeThumbnail(png, 120);
    // 400×100 scaled to a width of 120 gives 120×30.
    EXPECT_EQ(image.size(), QSize(120, 30));
    EXPECT_TRUE(centreIs(image, kBlue));

    const QString truncated = dir.filePath("cut.jpg");
    ie::io::saveImage(truncated.toStdString(), solid(400, 300, kRed));
    QFile f(truncated);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Keeping only a third of the file's bytes cuts the image data short.
    f.resize(f.size() / 3);
    f.close();
    EXPECT_TRUE(makeThumbnail(truncated, 120).isNull());
    EXPECT_TRUE(makeThumbnail(dir.filePath("missing.jpg"), 120).isNull());
    const QString text = dir.filePath("notes.jpg");
    // A .jpg name with text inside still yields a null image, so the name alone does not decide
    // success.
    vst::test::writeFile(text.toStdString(), "not a picture");
    EXPECT_TRUE(makeThumbnail(text, 120).isNull());
}

TEST(ThumbnailMaker, ThumbnailBytesAreDecodedAtTheSmallestScaleThatReachesTheSize) {
    const std::vector<std::uint8_t> jpeg = ie::io::encodeImage(".jpg", solid(1600, 800, kRed));
    // Pairs of requested size and expected width for a 1600×800 JPEG: sizes below the photo's
    // width are met exactly, while 5000 stays at the photo's own 1600.
    const std::pair<int, int> cases[] = { { 100, 100 }, { 200, 200 }, { 5000, 1600 } };
    for (const auto& [wanted, width] : cases) {
        const QImage image = thumbnailOfBytes(jpeg, wanted);
        EXPECT_EQ(image.width(), width) << wanted;
        EXPECT_TRUE(centreIs(image, kRed)) << wanted;
    }
    // Half of the JPEG bytes gives a null image rather than a partial picture.
    EXPECT_TRUE(thumbnailOfBytes(std::span(jpeg).first(jpeg.size() / 2), 100).isNull());
}

TEST(ThumbnailLoader, DeliversEveryJobOnTheOwnersThread) {
    // `make` is replaced, so no files are read; "bad" yields a null image, and onReady checks that
    // every delivery runs on the application's main thread.
    ThumbnailLoader loader(2);
    loader.make = [](const QString& path, int side) {
        return path == "bad" ? QImage() : QImage(side, side, QImage::Format_RGB32);
    };
    std::map<QString, QImage> got;
    loader.onReady = [&](const ThumbnailJob& job, const QImage& image) {
        EXPECT_EQ(QThread::currentThread(), qApp->thread());
        got[job.key] = image;
    };
    std::vector<ThumbnailJob> jobs;
    for (int i = 0; i < 20; ++i)
        jobs.push_back({ QString::number(i), QString::number(i), 8 });
    jobs.push_back({ "bad", "bad", 8 });
    loader.setQueue(jobs);
    processUntil([&] { return got.size() == jobs.size(); });
    ASSERT_EQ(got.size(), jobs.size());
    EXPECT_TRUE(got["bad"].isNull());
    EXPECT_EQ(got["3"].size(), QSize(8, 8));
}

TEST(ThumbnailLoader, ANewQueueReplacesTheWaitingJobs) {
    // `make` blocks on the semaphore, so no job can finish until the test releases it.
    ThumbnailLoader loader(1);
    QSemaphore release;
    loader.make = [&](const QString&, int) {
        release.acquire();
        return QImage(1, 1, QImage::Format_RGB32);
    };
    QStringList got;
    loader.onReady = [&](const ThumbnailJob& job, const QImage&) { got << job.key; };
    loader.setQueue({ { "a", "a", 1 }, { "b", "b", 1 }, { "c", "c", 1 } });
    processUntil([&] { return loader.pendingCount() == 3; }); // "a" is being made
    // The new queue replaces the waiting "b" and "c"; two releases let "a", which is already being
    // made, and then "z" finish, in that order.
    loader.setQueue({ { "z", "z", 1 } });
    release.release(2);
    processUntil([&] { return got.size() == 2; });
    EXPECT_EQ(got, QStringList({ "a", "z" }));
}
