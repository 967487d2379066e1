// Layers panel and layer editing benchmarks: the panel's refresh after one layer of 100 changed
// and its first showing of a 100-layer document (thumbnails after), repaints while dragging a
// 24-MP layer with a shadow and a glow at fit and at 100 %, and repaints while the opacity of a
// layer of a 10-layer 24-MP document is dragged.
#include "BenchImages.h"

#include "app/ui/Main.h"
#include "document/Document.h"
#include "layers/ImageLayer.h"
#include "project/ui/EditorTabs.h"
#include "project/ui/VariantView.h"
#include "tools/ui/LayersController.h"
#include "tools/ui/LayersPanel.h"
#include "view/ImageView.h"

#include <QApplication>
#include <QListWidget>
#include <QSpinBox>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>

namespace {

// A background `background` and `count` - 1 layers sharing `pixels`, each a little offset.
std::unique_ptr<ie::Document> layeredDocument(
    int count, const ie::Bitmap& background, const ie::Bitmap& pixels) {
    auto doc = std::make_unique<ie::Document>(background);
    const int bw = background.width(), bh = background.height();
    const int w = pixels.width(), h = pixels.height();
    for (int i = 1; i < count; ++i) {
        auto l = std::make_unique<ie::ImageLayer>(pixels);
        l->x = (i * 37) % std::max(1, bw - w + 1);
        l->y = (i * 23) % std::max(1, bh - h + 1);
        doc->layers().add(std::move(l));
    }
    return doc;
}

// The same with synthetic photos of `bw` x `bh` and `w` x `h` pixels.
std::unique_ptr<ie::Document> layeredDocument(int count, int bw, int bh, int w, int h) {
    return layeredDocument(count, vst::bench::photoLike(bw, bh), vst::bench::photoLike(w, h));
}

// The main window with one tab whose document is replaced by the benchmark's.
struct Window {
    QTemporaryDir dir;
    std::unique_ptr<vst::app::TRovazEvaderurMainForm> form;
    vst::project::VariantView* view = nullptr;
    Window() {
        const QString root = dir.path();
        form = std::make_unique<vst::app::TRovazEvaderurMainForm>(QString(),
            vst::app::MainFormFolders { root + "/i", root + "/d", root + "/s", root + "/t" });
        view = form->editorTabs().CreateEditorTab("bench", 0, true, 64, 64, 0, Qt::white, 72);
    }
};

void BM_PanelRefreshOneLayerOf100(benchmark::State& state) {
    Window w;
    w.view->setDocument(layeredDocument(100, 2000, 1500, 400, 300));
    w.form->layers().refresh();
    w.form->layers().waitForThumbnails();
    ie::Document& doc = w.view->document();
    auto& one = dynamic_cast<ie::ImageLayer&>(doc.layers().layer(50));
    int step = 0;
    for (auto _ : state) {
        one.bitmap.fillRect({ 0, 0, 10, 10 }, { std::uint8_t(step++), 0, 0, 255 });
        w.form->layers().refresh(); // what the view's change notice runs
        state.PauseTiming();
        w.form->layers().waitForThumbnails();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PanelRefreshOneLayerOf100)->Unit(benchmark::kMillisecond)->UseRealTime();

// Arg 0: until the rows show; arg 1: until every thumbnail has arrived.
void BM_PanelOpen100Layers(benchmark::State& state) {
    Window w;
    // Made once: synthesising the photos costs far more than what is measured, and paused
    // time still counts towards the run's length.
    const ie::Bitmap background = vst::bench::photoLike(2000, 1500);
    const ie::Bitmap pixels = vst::bench::photoLike(400, 300);
    const ie::Bitmap tiny = vst::bench::photoLike(8, 8);
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = layeredDocument(100, background, pixels);
        state.ResumeTiming();
        w.view->setDocument(std::move(doc));
        w.form->layers().refresh();
        if (state.range(0) == 1) w.form->layers().waitForThumbnails();
        state.PauseTiming();
        w.form->layers().waitForThumbnails();
        w.view->setDocument(std::make_unique<ie::Document>(tiny));
        w.form->layers().refresh();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PanelOpen100Layers)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// zoom 0 means fit. A 24-MP layer with a soft shadow and an inner glow is moved by one pixel
// per frame over a 24-MP background (shadow and outer glow are one effect: a layer has either).
void BM_DragLayerWithEffects24MP(benchmark::State& state) {
    auto doc = layeredDocument(1, 6000, 4000, 6000, 4000);
    ie::Bitmap px = vst::bench::photoLike(6000, 4000);
    px.addAlphaPlane(255);
    px.fillRect({ 0, 0, 6000, 200 }, { 0, 0, 0, 0 });
    auto layer = std::make_unique<ie::ImageLayer>(px);
    layer->softShadow.enabled = true;
    layer->softShadow.radius = 10;
    layer->softShadow.offsetX = layer->softShadow.offsetY = 10;
    layer->innerGlow.enabled = true;
    layer->innerGlow.radius = 10;
    ie::Layer* moved = layer.get();
    doc->layers().add(std::move(layer));
    ie::ImageView view;
    view.resize(1940, 1100);
    view.setDocument(doc.get());
    if (state.range(0) == 0)
        view.fit();
    else
        view.setZoom(double(state.range(0)));
    view.renderNow();
    int direction = 1;
    const auto step = [&] {
        moved->x += direction;
        direction = -direction;
        view.updateOverlays();
        view.renderNow();
    };
    // The drag's first steps (what its start costs) are not the steady rate measured.
    for (int i = 0; i < state.range(1); ++i)
        step();
    for (auto _ : state)
        step();
    state.counters["fps"]
        = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
// Args: zoom, steps before the measured ones.
BENCHMARK(BM_DragLayerWithEffects24MP)
    ->Args({ 0, 0 })
    ->Args({ 100, 0 })
    ->Args({ 0, 2 })
    ->Args({ 100, 2 })
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime() // all threads: on a loaded machine, what a frame costs
    ->UseRealTime()
    ->Iterations(60);

// The opacity edit of the panel on the top layer of 10 24-MP layers; each step repaints at fit.
void BM_OpacityDrag10Layers24MP(benchmark::State& state) {
    Window w;
    w.view->setDocument(layeredDocument(10, 6000, 4000, 6000, 4000));
    w.view->imageView()->resize(1940, 1100);
    w.view->imageView()->fit();
    w.form->layers().refresh();
    QSpinBox* opacity = w.form->layers().panel().edOpacity;
    int value = 50;
    const auto step = [&] {
        opacity->setValue(value);
        value = value == 50 ? 51 : 50;
        w.view->imageView()->renderNow();
    };
    // Arg: the drag's first steps, not measured.
    for (int i = 0; i < state.range(0); ++i)
        step();
    for (auto _ : state)
        step();
}
BENCHMARK(BM_OpacityDrag10Layers24MP)
    ->Arg(0)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(10);

} // namespace
