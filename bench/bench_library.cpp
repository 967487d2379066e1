// The graphic library opening on a category of 500 samples (50 of them projects): until the
// first screen of thumbnails shows and until all have arrived, with the longest time the window
// was held meanwhile; and a 24-MP New image until its tab shows, and its document alone.
#include "BenchImages.h"
#include "WidgetBench.h"

#include "app/ui/Main.h"
#include "app/ui/MessageDlg.h"
#include "io/ImageIO.h"
#include "layers/ImageLayer.h"
#include "project/ui/EditorTabs.h"
#include "project/ui/TabContent.h"
#include "tools/SampleLibrary.h"
#include "tools/ui/FormLibrary.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QListWidget>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <set>

namespace {

constexpr int kSamples = 500;
constexpr int kProjects = 50;

// A library folder with one category of 450 PNG images of 600 x 400 and 50 one-variant
// projects of two layers; made once.
const QString& libraryFolder() {
    static QTemporaryDir dir;
    static const QString library = [] {
        const QString category = dir.filePath("samples/Bench");
        QDir().mkpath(category);
        const ie::Bitmap image = vst::bench::photoLike(600, 400);
        for (int i = 0; i < kSamples - kProjects; ++i)
            ie::io::saveImage(QString("%1/image %2.png").arg(category).arg(i).toStdString(), image);
        ie::LayerStack stack;
        stack.add(std::make_unique<ie::ImageLayer>(vst::bench::photoLike(800, 600)));
        stack.add(std::make_unique<ie::ImageLayer>(vst::bench::photoLike(300, 200)));
        for (int i = 0; i < kProjects; ++i)
            vst::tools::saveSample(QString("%1/project %2.vstl").arg(category).arg(i), stack, {});
        return dir.filePath("samples");
    }();
    return library;
}

// The rows whose cells show in the view's viewport.
std::set<int> firstScreen(QListWidget& view) {
    std::set<int> rows;
    for (int i = 0; i < view.count(); ++i)
        if (view.visualItemRect(view.item(i)).intersects(view.viewport()->rect())) rows.insert(i);
    return rows;
}

// Arg 0: until the first screen of thumbnails shows; arg 1: until all of them have arrived.
// "held ms": the longest the window's event loop was busy in one go meanwhile.
void BM_LibraryOpen500Samples(benchmark::State& state) {
    const QString library = libraryFolder();
    double longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QWidget parent;
        vst::tools::TFormLibrary form({ library, {}, {}, {} }, &parent);
        std::set<int> waiting;
        int arrived = 0;
        form.onThumbnail = [&](int row) {
            waiting.erase(row);
            ++arrived;
        };
        state.ResumeTiming();
        QElapsedTimer held;
        held.start();
        showExposed(form);
        longest = std::max(longest, double(held.elapsed()));
        waiting = firstScreen(*form.ImageEnFolderMView1);
        const auto done
            = [&] { return state.range(0) == 0 ? waiting.empty() : arrived >= kSamples; };
        while (!done()) {
            held.restart();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            longest = std::max(longest, double(held.elapsed()));
        }
        state.PauseTiming();
        form.hide();
        state.ResumeTiming();
    }
    state.counters["held ms"] = longest;
}
BENCHMARK(BM_LibraryOpen500Samples)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// Closing tabs answers "No" to the question about saving.
struct AnswerNo : vst::app::MessagePresenter {
    int present(const vst::app::MessageRequest&) override { return vst::app::mrNo; }
};

void BM_NewImage24MP(benchmark::State& state) {
    AnswerNo no;
    vst::app::setMessagePresenter(&no);
    QTemporaryDir dir;
    const QString root = dir.path();
    vst::app::TRovazEvaderurMainForm form(QString(),
        vst::app::MainFormFolders { root + "/i", root + "/d", root + "/s", root + "/t" });
    showExposed(form);
    vst::project::NewImageRequest request { "New", 6000, 4000, 1, Qt::white, 300 };
    for (auto _ : state) {
        form.editorTabs().ActionNewExecute(request);
        QCoreApplication::processEvents();
        state.PauseTiming();
        form.editorTabs().ActionCloseAllExecute();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    vst::app::setMessagePresenter(nullptr);
}
BENCHMARK(BM_NewImage24MP)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The part of a New image that is the document alone: the white 24-MP background.
void BM_NewBlankDocument24MP(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(vst::project::newBlankDocument(6000, 4000, 1, Qt::white, 300));
}
BENCHMARK(BM_NewBlankDocument24MP)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace
