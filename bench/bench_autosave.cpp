// Autosave of a three-variant 24-MP project: the interface thread's share (the snapshot) and the
// worker's (encoding and writing), beside a normal save; and recovery of that file at start
// (listing it in the dialog, then opening it) beside opening the same project normally.
#include "BenchImages.h"

#include "layers/ImageLayer.h"
#include "project/AutoSaver.h"
#include "project/ProjectFile.h"
#include "project/RecoveryStore.h"
#include "stream/RawBitmap.h"
#include "stream/Thumbnail.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

// Processor time of every thread so far: on a loaded machine the wall time says little.
double processSeconds() {
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Three variants with pixels of their own each, as after editing every one of them.
std::vector<vst::project::Variant> threeVariants() {
    std::vector<vst::project::Variant> variants(3);
    for (int v = 0; v < 3; ++v) {
        ie::Bitmap bmp = vst::bench::photo24mp();
        bmp.detach();
        bmp.setPixel(v, v, { 1, 2, 3, 255 });
        variants[v].VersionName = v == 0 ? "Original" : "Variant " + QString::number(v);
        variants[v].layers().add(std::make_unique<ie::ImageLayer>(std::move(bmp)));
    }
    return variants;
}

std::vector<const vst::project::Variant*> pointers(const std::vector<vst::project::Variant>& v) {
    std::vector<const vst::project::Variant*> out;
    for (const auto& x : v)
        out.push_back(&x);
    return out;
}

std::string folder() {
    const fs::path dir
        = fs::temp_directory_path() / ("vst-bench-autosave-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir.string();
}

void BM_AutoSave(benchmark::State& state) {
    const auto variants = threeVariants();
    const std::string dir = folder();
    const QString project = QString::fromStdString(dir + "/r.vstl");
    const QString sidecar = QString::fromStdString(dir + "/r.json");
    vst::project::AutoSaver saver;
    double ui = 0, background = 0, normal = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        saver.save(vst::project::takeSnapshot(pointers(variants), project, sidecar, {}));
        ui = secondsSince(start);
        saver.waitForIdle();
        background = secondsSince(start);
        std::vector<vst::project::Variant> copy = variants;
        const auto n = Clock::now();
        vst::project::saveProject(dir + "/normal.vstl", copy);
        normal = secondsSince(n);
    }
    state.counters["ui_thread_ms"] = ui * 1e3;
    state.counters["background_s"] = background;
    state.counters["normal_save_s"] = normal;
    state.counters["errors"] = saver.errors().size();
    fs::remove_all(dir);
}

// The worker's share by pixel packing (0 normal, as autosave packed before; 1 fast, as it packs
// now), with the three thumbnails it encodes on the way.
void BM_AutoSaveWrite(benchmark::State& state) {
    auto variants = threeVariants();
    std::vector<vst::project::Variant*> all;
    for (auto& v : variants)
        all.push_back(&v);
    const std::string dir = folder();
    const auto packing = state.range(0) == 1 ? vst::project::PixelPacking::Fast
                                             : vst::project::PixelPacking::Normal;
    const int level = state.range(0) == 1 ? ie::kRawFastZlibLevel : ie::kRawZlibLevel;
    double write = 0, writeCpu = 0, thumbnails = 0, compress = 0;
    for (auto _ : state) {
        auto t = Clock::now();
        const double cpu = processSeconds();
        vst::project::saveProjectCopy(dir + "/r.vstl", all, packing);
        write = secondsSince(t);
        writeCpu = processSeconds() - cpu;
        t = Clock::now();
        for (const auto& v : variants)
            benchmark::DoNotOptimize(ie::thumbnailJpeg(v.layers()));
        thumbnails = secondsSince(t);
        t = Clock::now();
        for (const auto& v : variants)
            benchmark::DoNotOptimize(ie::compressRawBitmap(
                static_cast<const ie::ImageLayer&>(v.layers().layer(0)).bitmap, level));
        compress = secondsSince(t);
    }
    state.counters["write_s"] = write;
    state.counters["write_cpu_s"] = writeCpu;
    state.counters["thumbnails_s"] = thumbnails;
    state.counters["compress_s"] = compress;
    state.counters["file_MB"] = double(fs::file_size(dir + "/r.vstl")) / 1e6;
    fs::remove_all(dir);
}

// Recovery opens the fast-packed file the autosave wrote; a normal open reads a normal save.
void BM_RecoveryOpen(benchmark::State& state) {
    const std::string dir = folder();
    const std::string path = dir + "/p.vstl", recovery = dir + "/r.vstl";
    {
        auto variants = threeVariants();
        std::vector<vst::project::Variant*> all;
        for (auto& v : variants)
            all.push_back(&v);
        vst::project::saveProjectCopy(recovery, all, vst::project::PixelPacking::Fast);
        vst::project::saveProject(path, variants);
    }
    double recover = 0, open = 0;
    for (auto _ : state) {
        auto t = Clock::now();
        auto normal = vst::project::loadProject(path);
        open = secondsSince(t);
        benchmark::DoNotOptimize(normal);
        normal.clear();
        t = Clock::now();
        // At start the dialog lists the file (its structure is checked), then Recover opens it.
        benchmark::DoNotOptimize(
            vst::project::inspectProjectFile(QString::fromStdString(recovery)));
        auto recovered = vst::project::loadProject(recovery);
        recover = secondsSince(t);
        benchmark::DoNotOptimize(recovered);
    }
    state.counters["open_s"] = open;
    state.counters["recover_s"] = recover;
    state.counters["ratio"] = recover / open;
    fs::remove_all(dir);
}

} // namespace

BENCHMARK(BM_AutoSave)->Unit(benchmark::kSecond)->Iterations(3);
BENCHMARK(BM_AutoSaveWrite)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(3);
BENCHMARK(BM_RecoveryOpen)->Unit(benchmark::kSecond)->Iterations(3);
