// The deflate targets side by side in one run, on noisy (arg 0) and smooth (arg 1) 24-MP photos:
// saving a three-variant project (each variant a background and two image layers; or the photo
// alone) against Python's zlib at level 6 on the same pixel bytes, loading it against plain zlib
// inflating them, and a PNG export against OpenCV's imwrite at compression level 6.
#include "BenchImages.h"

#include "io/CodecRegistry.h"
#include "layers/ImageLayer.h"
#include "project/ProjectFile.h"

#include <benchmark/benchmark.h>
#include <opencv2/imgcodecs.hpp>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <zlib.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kVariants = 3;
constexpr int kLayersPerVariant = 3;
constexpr int kLayers = kVariants * kLayersPerVariant;

const ie::Bitmap& photo(const benchmark::State& state) {
    return state.range(0) == 0 ? vst::bench::photo24mp() : vst::bench::smoothPhoto24mp();
}

std::vector<vst::project::Variant> project(
    const ie::Bitmap& bmp, int variantCount = kVariants, int layersPerVariant = kLayersPerVariant) {
    std::vector<vst::project::Variant> variants(static_cast<std::size_t>(variantCount));
    for (int v = 0; v < variantCount; ++v) {
        variants[v].VersionName = v == 0 ? "Original" : "Variant " + QString::number(v);
        for (int l = 0; l < layersPerVariant; ++l)
            variants[v].layers().add(std::make_unique<ie::ImageLayer>(bmp));
    }
    return variants;
}

// The photo's pixel rows as one block, as a plain zlib user would hold them.
std::vector<std::uint8_t> pixelBytes(const ie::Bitmap& p) {
    std::vector<std::uint8_t> b(p.rowBytes() * std::size_t(p.height()));
    for (int y = 0; y < p.height(); ++y)
        std::memcpy(b.data() + p.rowBytes() * std::size_t(y), p.scanline(y), p.rowBytes());
    return b;
}

// Wall time and the CPU time of every thread of the process: on a busy machine the CPU time
// still shows how much work each side does.
struct Timer {
    Clock::time_point wall = Clock::now();
    std::clock_t cpu = std::clock();
    double wallSeconds() const {
        return std::chrono::duration<double>(Clock::now() - wall).count();
    }
    double cpuSeconds() const { return double(std::clock() - cpu) / CLOCKS_PER_SEC; }
};

struct Times {
    double wall = 0;
    double cpu = 0;
    static Times since(const Timer& t) { return { t.wallSeconds(), t.cpuSeconds() }; }
};

Times fastest(const Times& a, const Times& b) {
    return a.wall <= b.wall ? a : b;
}

// Our times beside the other side's (named `theirs`), and the wall-time ratio.
void compare(
    benchmark::State& state, const Times& ours, const std::string& theirs, const Times& other) {
    state.counters["ours_s"] = ours.wall;
    state.counters["ours_cpu_s"] = ours.cpu;
    state.counters[theirs + "_s"] = other.wall;
    state.counters[theirs + "_cpu_s"] = other.cpu;
    state.counters["time_ratio"] = ours.wall / other.wall;
}

std::string tempPath(const char* what) {
    return (fs::temp_directory_path()
        / ("vst-bench-" + std::string(what) + "-" + std::to_string(::getpid())))
        .string();
}

struct PythonZlib {
    Times times;
    double bytes = 0;
};

// Python's zlib.compress at level 6 on the bytes of every layer, timed inside Python.
PythonZlib pythonZlib(const std::vector<std::uint8_t>& raw, int times) {
    const std::string input = tempPath("raw");
    std::ofstream(input, std::ios::binary)
        .write(reinterpret_cast<const char*>(raw.data()), std::streamsize(raw.size()));
    const std::string command = "python3 -c \"import sys, time, zlib\n"
                                "d = open(sys.argv[1], 'rb').read()\n"
                                "t, c = time.perf_counter(), time.process_time()\n"
                                "n = sum(len(zlib.compress(d, 6)) for _ in range("
        + std::to_string(times)
        + "))\n"
          "print(time.perf_counter() - t, time.process_time() - c, n)\" "
        + input;
    PythonZlib result;
    if (std::FILE* p = ::popen(command.c_str(), "r")) {
        if (std::fscanf(p, "%lf %lf %lf", &result.times.wall, &result.times.cpu, &result.bytes)
            != 3)
            result = {};
        ::pclose(p);
    }
    fs::remove(input);
    return result;
}

// The machine's speed drifts over minutes: each iteration times both sides, and the fastest of
// each counts. Argument 1: the three-variant project of nine layers, or one photo alone.
void BM_ProjectSave(benchmark::State& state) {
    const bool alone = state.range(1) == 1;
    auto variants = alone ? project(photo(state), 1, 1) : project(photo(state));
    const auto raw = pixelBytes(photo(state));
    const std::string path = tempPath("project") + ".vstl";
    Times ours { 1e9, 1e9 };
    PythonZlib python { { 1e9, 1e9 }, 0 };
    for (auto _ : state) {
        const Timer t;
        vst::project::saveProject(path, variants);
        ours = fastest(ours, Times::since(t));
        const PythonZlib run = pythonZlib(raw, alone ? 1 : kLayers);
        python = { fastest(python.times, run.times), run.bytes };
    }
    const double size = double(fs::file_size(path));
    compare(state, ours, "python_zlib6", python.times);
    state.counters["file_MB"] = size / 1e6;
    state.counters["zlib6_MB"] = python.bytes / 1e6;
    state.counters["size_ratio"] = size / python.bytes;
    fs::remove(path);
}

void BM_ProjectLoad(benchmark::State& state) {
    const std::string path = tempPath("project") + ".vstl";
    {
        auto variants = project(photo(state));
        vst::project::saveProject(path, variants);
    }
    const auto raw = pixelBytes(photo(state));
    std::vector<std::uint8_t> packed(compressBound(uLong(raw.size())));
    uLongf packedSize = uLongf(packed.size());
    compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), 6);
    std::vector<std::uint8_t> out(raw.size(), 1); // touched once, like memory in use
    Times ours, zlib;
    for (auto _ : state) {
        const Timer a;
        auto loaded = vst::project::loadProject(path);
        ours = Times::since(a);
        benchmark::DoNotOptimize(loaded);
        loaded.clear(); // back to the pool before the baseline runs
        const Timer b;
        for (int i = 0; i < kLayers; ++i) {
            uLongf n = uLongf(out.size());
            uncompress(out.data(), &n, packed.data(), packedSize);
        }
        zlib = Times::since(b);
    }
    compare(state, ours, "zlib_inflate", zlib);
    fs::remove(path);
}

void BM_PngExport(benchmark::State& state) {
    const ie::Bitmap& bmp = photo(state);
    const std::string ours = tempPath("ours") + ".png", theirs = tempPath("opencv") + ".png";
    // OpenCV takes blue, green, red rows.
    cv::Mat bgr(bmp.height(), bmp.width(), CV_8UC3);
    for (int y = 0; y < bmp.height(); ++y) {
        const std::uint8_t* s = bmp.scanline(y);
        auto* d = bgr.ptr<std::uint8_t>(y);
        for (int x = 0; x < bmp.width(); ++x)
            for (int c = 0; c < 3; ++c)
                d[x * 3 + c] = s[x * 3 + 2 - c];
    }
    const auto codec = ie::io::CodecRegistry::instance().forExtension(".png");
    Times oursTimes, cvTimes;
    for (auto _ : state) {
        const Timer a;
        codec->writeFile(ours, bmp, {}, {});
        oursTimes = Times::since(a);
        const Timer b;
        cv::imwrite(theirs, bgr, { cv::IMWRITE_PNG_COMPRESSION, 6 });
        cvTimes = Times::since(b);
    }
    compare(state, oursTimes, "opencv6", cvTimes);
    state.counters["ours_MB"] = double(fs::file_size(ours)) / 1e6;
    state.counters["opencv6_MB"] = double(fs::file_size(theirs)) / 1e6;
    state.counters["size_ratio"] = double(fs::file_size(ours)) / double(fs::file_size(theirs));
    fs::remove(ours);
    fs::remove(theirs);
}

} // namespace

BENCHMARK(BM_ProjectSave)
    ->Args({ 0, 9 })
    ->Args({ 1, 9 })
    ->Args({ 0, 1 })
    ->Args({ 1, 1 })
    ->Unit(benchmark::kSecond)
    ->Iterations(3);
BENCHMARK(BM_ProjectLoad)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(2);
BENCHMARK(BM_PngExport)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1);
