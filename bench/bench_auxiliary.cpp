// Timed commands of the auxiliary tools on 24-megapixel files: the RAW import dialog's first
// preview and its update after an option change, and the image information dialog's opening
// (and the unique-colour count filling in afterwards). The files are generated once and reused.
//
//     bench_auxiliary [--folder DIR] [--runs N] [--shot DIR]
//
// --shot saves pictures of the two dialogs (offscreen, in the program's style) into DIR.
#include "RawFixture.h"

#include "BenchImages.h"
#include "app/ui/Style.h"
#include "dialogs/ui/ImageInfoDialog.h"
#include "dialogs/ui/RAWImportDialog.h"
#include "io/ImageIO.h"
#include "project/ui/VariantView.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSlider>
#include <QTabWidget>
#include <QThread>
#include <cstdio>
#include <functional>

namespace {

constexpr int kWidth = 6000, kHeight = 4000;

void waitUntil(const std::function<bool()>& done) {
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(200);
    }
}

double msSince(const QElapsedTimer& t) {
    return double(t.nsecsElapsed()) / 1e6;
}

QString g_shots; // where --shot saves the dialogs' pictures

void saveShot(QWidget& dialog, const QString& name) {
    if (g_shots.isEmpty()) return;
    dialog.show();
    QCoreApplication::processEvents();
    dialog.grab().save(g_shots + "/" + name + ".png");
    dialog.hide();
}

void timeRawDialog(const QString& dng, int runs) {
    vst::dialogs::TFormRAWImport dialog;
    dialog.fFilename = dng;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer first;
        first.start();
        dialog.FormShow();
        waitUntil([&] { return dialog.previewIdle(); });
        const double shown = msSince(first);
        // The update after a change, from the moment the 500 ms delay ends.
        dialog.chkUseCameraWB->setChecked(!dialog.chkUseCameraWB->isChecked());
        QElapsedTimer update;
        update.start();
        dialog.LoadPreview();
        waitUntil([&] { return dialog.previewIdle(); });
        std::printf("raw dialog, 24 MP DNG: first preview %.0f ms, update after a change %.0f ms"
                    " (preview %d x %d)\n",
            shown, msSince(update), dialog.preview().layers().canvasWidth(),
            dialog.preview().layers().canvasHeight());
    }
    saveShot(dialog, "raw-import");
}

void timeImageInfo(const QString& jpeg, int runs) {
    vst::project::VariantView view;
    ie::io::LoadedImage loaded = ie::io::loadImage(jpeg.toStdString());
    vst::project::Variant variant(std::make_unique<ie::Document>(std::move(loaded.bitmap)));
    variant.document->metadata = loaded.metadata;
    variant.TheFileName = jpeg;
    view.setVariant(std::move(variant));
    vst::dialogs::TFormImageInfo dialog;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer t;
        t.start();
        dialog.FormShow(view);
        const double open = msSince(t);
        waitUntil([&] { return dialog.uniqueColorsReady(); });
        std::printf("image information, 24 MP JPEG: open %.0f ms, unique colours in %.0f ms\n",
            open, msSince(t));
    }
    for (int page = 0; page < 3; ++page) {
        dialog.pages->setCurrentIndex(page);
        saveShot(dialog, QString("image-info-%1").arg(page));
    }
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    vst::app::applyPhotoEditorStyle(app);
    QString folder = QDir::tempPath() + "/vst-bench-auxiliary";
    int runs = 3;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == "--folder")
            folder = args[++i];
        else if (args[i] == "--runs")
            runs = args[++i].toInt();
        else if (args[i] == "--shot")
            g_shots = args[++i];
    }
    QDir().mkpath(folder);
    const QString dng = folder + "/shot24.dng";
    const QString jpeg = folder + "/photo24.jpg";
    if (!QFile::exists(dng)) vst::test::writeMosaicDng(dng.toStdString(), kWidth, kHeight);
    if (!QFile::exists(jpeg)) ie::io::saveImage(jpeg.toStdString(), vst::bench::photo24mp());
    timeRawDialog(dng, runs);
    timeImageInfo(jpeg, runs);
    return 0;
}
