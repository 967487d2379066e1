// Timed command: opens the cull-and-open browser on a folder of 24-megapixel JPEGs and prints
// the time to the first screen of thumbnails, to the whole prefetch window and to the screen at
// the far end of the strip. The folder is generated once (outside the timing) and reused.
//
//     bench_browser [--folder DIR] [--count N] [--exif] [--shot FILE.png]
//     bench_browser --one FILE.jpg     (one thumbnail, its parts timed on one thread)
//
// --exif gives every photo an embedded EXIF thumbnail (as cameras write them); without it the
// thumbnails come from reduced-scale decoding of the photos themselves.
#include "BenchImages.h"
#include "BrowserFixtures.h"
#include "app/ui/Style.h"
#include "dialogs/CullAndOpenLayout.h"
#include "dialogs/ThumbnailMaker.h"
#include "dialogs/ui/CullAndOpenDialog.h"
#include "dialogs/ui/ThumbnailStrip.h"
#include "io/ImageIO.h"
#include "io/Metadata.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <cstdio>
#include <ctime>

using vst::dialogs::TFormCullAndOpenDialog;

namespace {

struct Options {
    QString folder;
    int count = 2000;
    bool exif = false;
    QString shot;
    QString one;
};

Options parse(const QStringList& args) {
    Options o;
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == "--folder" && i + 1 < args.size())
            o.folder = args[++i];
        else if (args[i] == "--count" && i + 1 < args.size())
            o.count = args[++i].toInt();
        else if (args[i] == "--exif")
            o.exif = true;
        else if (args[i] == "--shot" && i + 1 < args.size())
            o.shot = args[++i];
        else if (args[i] == "--one" && i + 1 < args.size())
            o.one = args[++i];
    }
    if (o.folder.isEmpty())
        o.folder
            = QDir::tempPath() + QString("/vst-bench-browser-%1").arg(o.exif ? "exif" : "plain");
    return o;
}

/// Eight distinct photos, copied round-robin to `count` files (copies decode like originals).
/// A count of 0 takes the folder as it is.
void generate(const Options& o) {
    if (o.count <= 0) return; // an existing folder as it is
    QDir().mkpath(o.folder + "/sources"); // a sub-folder: the strip lists no folders
    const int distinct = 8;
    QStringList sources;
    for (int i = 0; i < distinct; ++i) {
        const QString path = QString("%1/sources/source_%2.jpg").arg(o.folder).arg(i);
        sources << path;
        if (QFile::exists(path)) continue;
        ie::Bitmap photo = vst::bench::photoLike(6000 - 16 * i, 4000);
        if (o.exif)
            vst::test::writeJpegWithExif(path, photo, vst::bench::photoLike(160, 107));
        else
            ie::io::saveImage(path.toStdString(), photo);
    }
    for (int n = 0; n < o.count; ++n) {
        const QString target = QString("%1/IMG_%2.jpg").arg(o.folder).arg(n + 1);
        if (!QFile::exists(target)) QFile::copy(sources[n % distinct], target);
    }
}

bool visibleThumbnailsReady(TFormCullAndOpenDialog& d) {
    const auto [first, last] = d.strip()->visibleRows();
    if (first < 0) return false;
    for (int row = first; row <= last; ++row)
        if (!d.thumbnails().cache().holdsFor(
                d.stripModel().entries()[std::size_t(row)].thumbnailKey(), 1))
            return false;
    return true;
}

double waitFor(const std::function<bool()>& done) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 600000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    return double(t.nsecsElapsed()) / 1e6;
}

/// Milliseconds per call of `f`, the best of `runs`.
double best(int runs, const std::function<void()>& f) {
    double fastest = 1e9;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        fastest = std::min(fastest, double(t.nsecsElapsed()) / 1e6);
    }
    return fastest;
}

void timeOneThumbnail(const QString& path) {
    const int side = vst::dialogs::thumbnailSideForPanel(190);
    std::printf("%s, thumbnail side %d, best of 10 on one thread:\n", qPrintable(path), side);
    std::printf("  whole thumbnail:        %7.2f ms\n",
        best(10, [&] { vst::dialogs::makeThumbnail(path, side); }));
    std::printf("  EXIF read (exiv2):      %7.2f ms\n",
        best(10, [&] { ie::io::readMetadataFromFile(path.toStdString()); }));
    ie::io::LoadOptions reduced;
    reduced.minLongSide = side;
    std::printf("  reduced-scale decode:   %7.2f ms\n",
        best(10, [&] { ie::io::loadImage(path.toStdString(), reduced); }));
    std::printf("  whole image (preview):  %7.2f ms\n",
        best(3, [&] { ie::io::loadImage(path.toStdString()); }));
}

} // namespace

int main(int argc, char** argv) {
    // The dialog remembers its layout: keep that out of the real user's settings.
    qputenv("XDG_CONFIG_HOME", QDir::tempPath().toUtf8() + "/vst-bench-browser-config");
    QApplication app(argc, argv);
    vst::app::applyPhotoEditorStyle(app);
    const Options o = parse(app.arguments());
    if (!o.one.isEmpty()) {
        timeOneThumbnail(o.one);
        return 0;
    }
    QElapsedTimer gen;
    gen.start();
    generate(o);
    std::printf("folder %s: %d photos of 24 MP%s (prepared in %.1f s)\n", qPrintable(o.folder),
        o.count, o.exif ? " with EXIF thumbnails" : "", double(gen.elapsed()) / 1000);

    TFormCullAndOpenDialog dialog;
    dialog.resize(1400, 900);
    dialog.setStartFolder(o.folder);
    QElapsedTimer shown;
    const std::clock_t cpuStart = std::clock(); // all threads of the process
    shown.start();
    dialog.show();
    const double listed = double(shown.nsecsElapsed()) / 1e6;
    const double first = listed + waitFor([&] { return visibleThumbnailsReady(dialog); });
    const auto [v0, v1] = dialog.strip()->visibleRows();
    const double window
        = first + waitFor([&] { return dialog.thumbnails().loader().pendingCount() == 0; });
    const int made = dialog.thumbnails().cache().size();
    const double cpu = double(std::clock() - cpuStart) * 1000 / CLOCKS_PER_SEC;
    QScrollBar* bar = dialog.strip()->horizontalScrollBar();
    bar->setValue(bar->maximum());
    const double end = waitFor([&] { return visibleThumbnailsReady(dialog); });
    std::printf("shown and listed:              %8.1f ms (%d files)\n", listed,
        dialog.stripModel().rowCount());
    std::printf("first screen of thumbnails:    %8.1f ms (%d thumbnails)\n", first, v1 - v0 + 1);
    std::printf("prefetch window complete:      %8.1f ms (%d thumbnails, %.1f ms each)\n", window,
        made, window / std::max(1, made));
    std::printf("far end after a jump:          %8.1f ms\n", end);
    std::printf("processor time for the window:  %8.1f ms (%.1f ms per thumbnail, %d threads)\n",
        cpu, cpu / std::max(1, made), dialog.thumbnails().loader().threadCount());
    if (!o.shot.isEmpty()) {
        // A photo open in the editor and two marked ones, so the picture shows every state.
        bar->setValue(0);
        dialog.setOpenFiles({ dialog.stripModel().entries().front().path });
        dialog.stripModel().setMarked({ 1, 3 }, true);
        dialog.strip()->setCurrentIndex(
            dialog.stripModel().index(std::min(3, dialog.stripModel().rowCount() - 1)));
        waitFor([&] { return visibleThumbnailsReady(dialog); });
        QElapsedTimer settle; // the preview's full image
        settle.start();
        waitFor([&] { return settle.elapsed() > 1500; });
        dialog.grab().save(o.shot);
    }
    return 0;
}
