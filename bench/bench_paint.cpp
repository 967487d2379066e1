// Painting benchmarks: a soft round dab on 24- and 100-MP layers (alone, and with what an edit
// adds to it: the undo step and the view's reduced levels), a 200-px brush stroke's mouse
// moves on a 100-MP view (dab plus repaint) at 100 % and at fit, the undo bytes of long strokes,
// heal of a 300 x 300 area and the colour flood fill of 24 MP beside OpenCV's.
#include "BenchImages.h"
#include "WidgetBench.h"

#include "document/Document.h"
#include "layers/ImageLayer.h"
#include "proc/paint/BrushStroke.h"
#include "proc/paint/FloodFill.h"
#include "proc/retouch/Heal.h"
#include "view/ImageView.h"
#include "view/LevelCache.h"
#include "view/PaintInteraction.h"
#include "view/StrokePainters.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QThread>
#include <QWindow>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <opencv2/imgproc.hpp>

namespace {

ie::Bitmap& layer(int megapixels) {
    static ie::Bitmap mp24 = vst::bench::photo24mp();
    static ie::Bitmap mp100;
    if (megapixels != 100) return mp24;
    if (mp100.isNull()) mp100 = vst::bench::photoLike(12248, 8165);
    return mp100;
}

ie::proc::BrushSettings softRound(int size) {
    ie::proc::BrushSettings s;
    s.width = s.height = size;
    s.feathering = size / 4;
    s.transparency = 200;
    s.color = { 240, 30, 30, 255 };
    return s;
}

// One soft round dab per iteration, each a quarter of its size further along (as in a stroke);
// range(0) is the dab size, range(1) the layer's megapixels.
void BM_SoftRoundDab(benchmark::State& state) {
    const int size = int(state.range(0));
    ie::Bitmap& image = layer(int(state.range(1)));
    const ie::proc::BrushSettings brush = softRound(size);
    const double step = std::max(1.0, size / 4.0);
    auto stroke = std::make_unique<ie::proc::BrushStroke>(image, brush);
    double x = size, y = image.height() / 3.0;
    stroke->moveTo(x, y);
    for (auto _ : state) {
        x += step;
        if (x > image.width() - size) {
            state.PauseTiming();
            x = size;
            y += size;
            if (y > image.height() - size) y = size;
            stroke = std::make_unique<ie::proc::BrushStroke>(image, brush);
            stroke->moveTo(x, y);
            state.ResumeTiming();
        }
        stroke->lineTo(x, y);
    }
    state.counters["dabs"] = stroke->dabCount();
}
BENCHMARK(BM_SoftRoundDab)
    ->ArgsProduct({ { 20, 200, 1000 }, { 24, 100 } })
    ->Unit(benchmark::kMicrosecond);

// The dab as an edit pays for it: each dab is kept by the stroke's undo step and the view's
// reduced levels follow it. range(2) 0: the levels find the change by comparing with their
// copy-on-write share of the layer (a sync after each dab, as a view did before); 1: the stroke
// names the changed area (areaChanged). The layer is a private copy, so only the edit shares it.
void BM_SoftRoundDabInAnEdit(benchmark::State& state) {
    const int size = int(state.range(0));
    const bool named = state.range(2) != 0;
    ie::Bitmap own = layer(int(state.range(1)));
    own.detach();
    ie::Document doc(std::move(own));
    doc.undoStack().setLimit(1);
    auto& target = static_cast<ie::ImageLayer&>(doc.layers().layer(0));
    const ie::Guid id = target.id;
    const int width = target.bitmap.width(), height = target.bitmap.height();
    ie::LevelCache levels;
    levels.sync(doc.layers());
    const ie::proc::BrushSettings brush = softRound(size);
    const double step = std::max(1.0, size / 4.0);
    std::unique_ptr<ie::RegionTransaction> undo;
    std::unique_ptr<ie::proc::BrushStroke> stroke;
    double x = size, y = height / 3.0;
    const auto start = [&] {
        undo = std::make_unique<ie::RegionTransaction>(doc, QStringLiteral("Brush"));
        stroke = std::make_unique<ie::proc::BrushStroke>(
            target.bitmap, brush, [&](const ie::Rect& r) { undo->touch(id, r); });
        stroke->moveTo(x, y);
        levels.sync(doc.layers());
    };
    start();
    for (auto _ : state) {
        x += step;
        if (x > width - size) {
            state.PauseTiming();
            undo->commit();
            levels.endAreaChanges(doc.layers());
            x = size;
            y += size;
            if (y > height - size) y = size;
            start();
            state.ResumeTiming();
        }
        stroke->lineTo(x, y);
        if (named)
            levels.areaChanged(doc.layers(), id, stroke->lastChanged());
        else
            levels.sync(doc.layers());
    }
    undo->commit();
}
BENCHMARK(BM_SoftRoundDabInAnEdit)
    ->ArgsProduct({ { 20, 200, 1000 }, { 24, 100 }, { 0, 1 } })
    ->Unit(benchmark::kMicrosecond);

double processCpuMs() {
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double percentile95(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::size_t(double(v.size()) * 0.95)];
}

// Adds up the viewport area that paint events redraw.
class PaintedArea : public QObject {
public:
    double pixels = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            for (const QRect& r : static_cast<QPaintEvent*>(e)->region())
                pixels += double(r.width()) * r.height();
        return false;
    }
};

// Mouse moves of a 200-px brush stroke on a 100-MP photo: each move's dabs and the repaint of the
// screen area they changed, as the event loop does it, in a 1920 x 1080 view. zoom 0 is fit.
// Reports the 95th percentile of wall time and of processor time, and the mean area repainted per
// move.
void BM_BrushMoveAndRepaint100MP(benchmark::State& state) {
    ie::Document doc(vst::bench::photoLike(12248, 8165));
    ie::ImageView view;
    view.resize(1940, 1100);
    view.setDocument(&doc);
    showExposed(view);
    if (state.range(0) == 0)
        view.fit();
    else
        view.setZoom(double(state.range(0)));
    view.viewport()->repaint();
    QCoreApplication::processEvents(); // the reduced levels
    view.viewport()->repaint();
    view.setInteraction(std::make_unique<ie::PaintInteraction>("brush", [] {
        return std::make_unique<ie::BrushPainter>(QStringLiteral("Brush"), softRound(200));
    }));
    QCoreApplication::processEvents();
    const QRect vp = view.viewport()->rect();
    const auto send = [&](QEvent::Type type, QPointF p, Qt::MouseButton b, Qt::MouseButtons held) {
        QMouseEvent e(type, p, view.viewport()->mapToGlobal(p), b, held, Qt::NoModifier);
        QCoreApplication::sendEvent(view.viewport(), &e);
    };
    PaintedArea painted;
    view.viewport()->installEventFilter(&painted);
    std::vector<double> ms, cpu;
    double x = vp.width() * 0.1, y = vp.height() * 0.5;
    send(QEvent::MouseButtonPress, { x, y }, Qt::LeftButton, Qt::LeftButton);
    QCoreApplication::processEvents();
    painted.pixels = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = processCpuMs();
        x += 6; // a brisk drag: 6 screen pixels per event
        if (x > vp.width() * 0.9) {
            x = vp.width() * 0.1;
            y += 40;
        }
        send(QEvent::MouseMove, { x, y }, Qt::NoButton, Qt::LeftButton);
        QCoreApplication::processEvents(); // paints what the move marked as changed
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count());
        cpu.push_back(processCpuMs() - c0);
    }
    send(QEvent::MouseButtonRelease, { x, y }, Qt::LeftButton, Qt::NoButton);
    state.counters["p95_ms"] = percentile95(ms);
    // Processor time of all threads: what a move costs when the machine is not shared.
    state.counters["p95_cpu_ms"] = percentile95(cpu);
    state.counters["zoom%"] = view.zoom();
    state.counters["repainted_px/move"] = ms.empty() ? 0 : painted.pixels / double(ms.size());
}
BENCHMARK(BM_BrushMoveAndRepaint100MP)
    ->Arg(100)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300)
    ->UseRealTime();

// Strokes of 2,000 dabs of a 200-px brush crossing a 100-MP layer diagonally: the bytes the
// undo steps keep against the area the strokes touched; twenty strokes in all.
void BM_StrokeUndoBytes100MP(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        ie::Document doc(layer(100));
        doc.undoStack().setLimit(20);
        auto& target = static_cast<ie::ImageLayer&>(doc.layers().layer(0));
        const ie::Bitmap& bmp = target.bitmap;
        state.ResumeTiming();
        double touchedMB = 0, firstRatio = 0;
        for (int s = 0; s < 20; ++s) {
            ie::RegionTransaction step(doc, QStringLiteral("Brush"));
            ie::proc::BrushSettings brush = softRound(200);
            brush.step = 5; // 2,000 dabs over the diagonal's 10,000 pixels
            ie::proc::BrushStroke stroke(
                target.bitmap, brush, [&](const ie::Rect& r) { step.touch(target.id, r); });
            const double y0 = 300 + s * 350;
            stroke.moveTo(100, y0);
            stroke.lineTo(bmp.width() - 100, y0 + 2000);
            // The band the dabs swept: its length times the brush's width.
            const double length = std::hypot(bmp.width() - 200.0, 2000.0);
            const double touched = length * 200 * 3;
            if (s == 0) firstRatio = double(step.keptBytes()) / touched;
            touchedMB += touched / (1 << 20);
            step.commit();
        }
        state.counters["dabs/stroke"] = 2000;
        state.counters["kept/touched(1st)"] = firstRatio;
        state.counters["undo_MB(20)"] = double(doc.undoStack().privateBytes()) / (1 << 20);
        state.counters["touched_MB(20)"] = touchedMB;
    }
}
BENCHMARK(BM_StrokeUndoBytes100MP)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Heal300x300On24MP(benchmark::State& state) {
    ie::Bitmap image = layer(24);
    for (auto _ : state) {
        state.PauseTiming();
        ie::Bitmap work = image; // copy-on-write: the heal copies only what it writes
        state.ResumeTiming();
        ie::proc::heal(work,
            { ie::proc::Dab { 3000, 2000, 300, 300, ie::proc::DabShape::Rectangle, 0 } }, 4,
            ie::proc::InpaintMethod::Telea);
    }
}
BENCHMARK(BM_Heal300x300On24MP)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Colour flood fill of the 24-MP photo from its centre at tolerance 10 (26 of 255 in every
// channel from the seed's colour, 4-connected).
void BM_FloodFill24MP(benchmark::State& state) {
    const ie::Bitmap& photo = layer(24);
    std::int64_t filled = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ie::Bitmap work = photo; // copy-on-write: the fill copies the strips it writes
        state.ResumeTiming();
        ie::proc::FloodFill fill;
        fill.color = { 255, 0, 0, 255 };
        fill.tolerance = 26;
        filled = ie::proc::floodFill(work, 3000, 2000, fill);
    }
    state.counters["filled_MP"] = double(filled) / 1e6;
}
BENCHMARK(BM_FloodFill24MP)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// OpenCV's flood fill with the same rule on the same photo, writing the colour into a copy of the
// image as ours does (the copy is counted: ours copies what it writes).
void BM_OpenCvFloodFill24MP(benchmark::State& state) {
    const ie::Bitmap& photo = layer(24);
    cv::Mat rgb(photo.height(), photo.width(), CV_8UC3);
    for (int y = 0; y < photo.height(); ++y)
        std::memcpy(rgb.ptr(y), photo.scanline(y), std::size_t(photo.width()) * 3);
    int filled = 0;
    for (auto _ : state) {
        cv::Mat work = rgb.clone();
        cv::Mat mask = cv::Mat::zeros(photo.height() + 2, photo.width() + 2, CV_8UC1);
        filled = cv::floodFill(work, mask, { 3000, 2000 }, cv::Scalar(255, 0, 0), nullptr,
            cv::Scalar::all(26), cv::Scalar::all(26), 4 | cv::FLOODFILL_FIXED_RANGE);
    }
    state.counters["filled_MP"] = filled / 1e6;
}
BENCHMARK(BM_OpenCvFloodFill24MP)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace
