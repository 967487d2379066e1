// AI edits: the longest stall of the interface thread while a 10-MB request runs against the
// test fake and while a 24-MP answer lands, getting a 24-MP layer ready for a request, and
// bringing an answer back into it.
#include "BenchImages.h"
#include "BenchTimings.h"
#include "FakeService.h"

#include "ai/AiLayerWork.h"
#include "ai/ImageBytes.h"
#include "ai/RequestPreparation.h"
#include "ai/StabilityAI.h"
#include "imaging/Resample.h"
#include "io/codecs/PngRead.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

namespace {

using namespace vst::ai;

void ensureApplication() {
    static int argc = 1;
    static char name[] = "bench_ai";
    static char* argv[] = { name, nullptr };
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

// Noise compresses to nothing: its PNG is about three bytes a pixel.
ie::Bitmap noise(int width, int height) {
    ie::Bitmap bitmap(width, height, ie::PixelFormat::Rgb24);
    std::mt19937 random(7);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = bitmap.mutableScanline(y);
        for (std::size_t i = 0; i < bitmap.rowBytes(); ++i)
            row[i] = std::uint8_t(random());
    }
    return bitmap;
}

// Runs the interface thread's events, a timer ticking every 5 ms, until `done`; the longest gap
// between ticks in milliseconds, the last one closed when `done` turned true.
qint64 longestTickGapUntil(const bool& done) {
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0, longest = 0;
    QTimer tick;
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    tick.start();
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return std::max(longest, clock.elapsed() - last);
}

// The interface thread ticks every 5 ms while the request is prepared on the worker, uploads
// about 10 MB and waits 5 s for the fake's answer; the longest gap between ticks is reported.
void BM_InterfaceThreadWhileA10MBRequestRuns(benchmark::State& state) {
    ensureApplication();
    vst::test::FakeService fake;
    fake.setDelayMs(5000);
    auto client = TStabilityAIFactory::CreateInstance("test-key");
    client->setBaseURL(fake.baseUrl());
    AiEditInput input;
    input.edit = AiEdit::RemoveBackground;
    input.image = noise(1800, 1800);
    for (auto _ : state) {
        bool done = false;
        std::size_t bodyBytes = 0;
        runAsync<std::size_t>(
            [client, input](const CancelToken& token) {
                const PreparedEdit edit = prepareEdit(input);
                sendEdit(*client, edit, RequestOptions { token });
                return edit.image.size();
            },
            std::function<TAsynCallBack<std::size_t>()>([&] {
                TAsynCallBack<std::size_t> cb;
                cb.OnSuccess = [&](QObject*, std::size_t& bytes) {
                    bodyBytes = bytes;
                    done = true;
                };
                cb.OnError = [&](QObject*, const QString&) { done = true; };
                return cb;
            }));
        state.counters["longest_gap_ms"] = double(longestTickGapUntil(done));
        state.counters["image_MB"] = double(bodyBytes) / 1e6;
    }
}
BENCHMARK(BM_InterfaceThreadWhileA10MBRequestRuns)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// A recolour answer for a 24-MP layer, as the service sends it: a PNG at the size that was sent.
struct AnswerFor24mp {
    PreparedEdit edit;
    Common::TStableImage answer;
};

const AnswerFor24mp& answerFor24mp() {
    static const AnswerFor24mp made = [] {
        const AiEditInput input = makeEditInput(AiCommand::Recolor,
            AiDialogInputs { "sky", "pink", 0, 0, 0, 0, UpscaleType::Conservative },
            vst::bench::photo24mp(), {});
        AnswerFor24mp a { prepareEdit(input), {} };
        const std::vector<std::uint8_t> png
            = encodeImage(decodeImage(a.edit.image), ImageEncoding::Png);
        a.answer.Image
            = QByteArray(reinterpret_cast<const char*>(png.data()), qsizetype(png.size()))
                  .toBase64()
                  .toStdString();
        a.edit.image = {};
        return a;
    }();
    return made;
}

// The interface thread ticks every 5 ms while a 24-MP answer arrives and is written into the
// layer; the longest gap between ticks is reported. Decoding and scaling the answer on the
// interface thread (0) or on the thread pool, only the write left to the interface thread (1);
// beside them the gaps of a loaded machine where nothing arrives in 0.7 s (2).
void BM_InterfaceThreadWhileA24mpAnswerLands(benchmark::State& state) {
    ensureApplication();
    const AnswerFor24mp& a = answerFor24mp();
    const auto edit = std::make_shared<const PreparedEdit>(a.edit);
    ie::Document doc(vst::bench::photo24mp());
    const bool onPool = state.range(0) == 1;
    qint64 longest = 0, busy = 0;
    QElapsedTimer clock;
    // What the interface thread itself spends, apart from waiting for the processor on a
    // loaded machine.
    const auto timed = [&](const std::function<void()>& work) {
        clock.start();
        work();
        busy += clock.elapsed();
    };
    for (auto _ : state) {
        bool done = false;
        // The answer arrives as a queued call, as the request's callback does.
        if (state.range(0) == 2) {
            QTimer::singleShot(700, [&] { done = true; });
            longest = std::max(longest, longestTickGapUntil(done));
            continue;
        }
        QTimer::singleShot(20, [&] {
            if (!onPool) {
                timed([&] { writeAnswerIntoLayer(doc, 0, finishEdit(*edit, a.answer)); });
                done = true;
                return;
            }
            timed([&] {
                finishEditAsync(edit, a.answer, std::function<TAsynCallBack<ie::Bitmap>()>([&] {
                    TAsynCallBack<ie::Bitmap> cb;
                    cb.OnSuccess = [&](QObject*, ie::Bitmap& answer) {
                        timed([&] { writeAnswerIntoLayer(doc, 0, std::move(answer)); });
                        done = true;
                    };
                    cb.OnError = [&](QObject*, const QString&) { done = true; };
                    return cb;
                }));
            });
        });
        longest = std::max(longest, longestTickGapUntil(done));
    }
    state.counters["longest_gap_ms"] = double(longest);
    state.counters["interface_ms"] = double(busy) / double(state.iterations());
}
BENCHMARK(BM_InterfaceThreadWhileA24mpAnswerLands)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(5)
    ->Apply(vst::bench::wallAndProcessTime);

// Bake, limits (the 24-MP layer goes down to the 9.4-MP limit) and PNG encoding.
void BM_Prepare24mpLayer(benchmark::State& state) {
    const ie::Bitmap& photo = vst::bench::photo24mp();
    ie::ImageLayer layer(photo);
    for (auto _ : state) {
        bakeLayerSize(layer);
        const AiEditInput input = makeEditInput(AiCommand::Recolor,
            AiDialogInputs { "sky", "pink", 0, 0, 0, 0, UpscaleType::Conservative }, layer.bitmap,
            {});
        const PreparedEdit edit = prepareEdit(input);
        benchmark::DoNotOptimize(edit.image.data());
        state.counters["sent_MB"] = double(edit.image.size()) / 1e6;
    }
}
BENCHMARK(BM_Prepare24mpLayer)->Apply(vst::bench::wallAndProcessTime);

// The answer at the size it was sent (a PNG, as the service answers), decoded, scaled back to
// 24 MP and put into the layer.
void BM_WriteAnswerInto24mpLayer(benchmark::State& state) {
    const AnswerFor24mp& a = answerFor24mp();
    ie::Document doc(vst::bench::photo24mp());
    for (auto _ : state) {
        writeAnswerIntoLayer(doc, 0, finishEdit(a.edit, a.answer));
        benchmark::DoNotOptimize(doc.layers().canvasWidth());
    }
}
BENCHMARK(BM_WriteAnswerInto24mpLayer)->Apply(vst::bench::wallAndProcessTime);

// Only the writing: a decoded full-size answer replacing the layer's pixels.
void BM_WriteDecodedAnswerInto24mpLayer(benchmark::State& state) {
    const ie::Bitmap& photo = vst::bench::photo24mp();
    ie::Document doc(photo);
    for (auto _ : state) {
        writeAnswerIntoLayer(doc, 0, photo);
        benchmark::DoNotOptimize(doc.layers().canvasWidth());
    }
}
BENCHMARK(BM_WriteDecodedAnswerInto24mpLayer)->Apply(vst::bench::wallAndProcessTime);

// The parts of preparing: the scaling to the service's pixel limit and the PNG encoding.
void BM_Prepare24mpLayerParts(benchmark::State& state) {
    const ie::Bitmap& photo = vst::bench::photo24mp();
    for (auto _ : state) {
        const ie::Bitmap sent = ie::resample(photo, 3758, 2505, ie::ResampleFilter::Lanczos3);
        if (state.range(0) == 1) benchmark::DoNotOptimize(encodeImage(sent, ImageEncoding::Png));
    }
}
BENCHMARK(BM_Prepare24mpLayerParts)->Arg(0)->Arg(1)->Apply(vst::bench::wallAndProcessTime);

// The parts of bringing an answer back: base64, then PNG decoding, then the scaling to 24 MP.
void BM_WriteAnswerParts(benchmark::State& state) {
    const ie::Bitmap sent
        = ie::resample(vst::bench::photo24mp(), 3758, 2505, ie::ResampleFilter::Lanczos3);
    const std::vector<std::uint8_t> png = encodeImage(sent, ImageEncoding::Png);
    Common::TStableImage answer;
    answer.Image = QByteArray(reinterpret_cast<const char*>(png.data()), qsizetype(png.size()))
                       .toBase64()
                       .toStdString();
    for (auto _ : state) {
        const std::vector<std::uint8_t> bytes = answer.GetStream();
        if (state.range(0) == 0) continue;
        const ie::Bitmap decoded = decodeImage(bytes);
        if (state.range(0) == 2)
            benchmark::DoNotOptimize(
                ie::resample(decoded, 6000, 4000, ie::ResampleFilter::Lanczos3));
    }
}
BENCHMARK(BM_WriteAnswerParts)->Arg(0)->Arg(1)->Arg(2)->Apply(vst::bench::wallAndProcessTime);

// Decoding the answer's PNG alone, its pixel data inflated by libpng (0) or by the engine (1).
void BM_DecodeAnswerPng(benchmark::State& state) {
    const ie::Bitmap sent
        = ie::resample(vst::bench::photo24mp(), 3758, 2505, ie::ResampleFilter::Lanczos3);
    const std::vector<std::uint8_t> png = encodeImage(sent, ImageEncoding::Png);
    const ie::MemorySource source(png, "answer.png");
    const auto pixels = state.range(0) == 0 ? ie::io::PngPixels::Libpng : ie::io::PngPixels::Own;
    for (auto _ : state)
        benchmark::DoNotOptimize(ie::io::readPng(source, pixels)->bitmap.scanline(0));
    state.counters["MB"] = double(png.size()) / 1e6;
}
BENCHMARK(BM_DecodeAnswerPng)->Arg(0)->Arg(1)->Apply(vst::bench::wallAndProcessTime);

} // namespace

BENCHMARK_MAIN();
