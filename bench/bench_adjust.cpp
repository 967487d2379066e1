// The adjustment commands against their own effect: a preview update in the dialog, OK applying
// the effect to a 24-MP layer as an undoable step, and ten variants made by presets (with the
// memory they add).
#include "BenchImages.h"
#include "BenchTimings.h"

#include "adjust/LayerOperations.h"
#include "adjust/PresetVariants.h"
#include "document/Document.h"
#include "effects/ImageEffect.h"
#include "imaging/QtImage.h"
#include "imaging/Resample.h"

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace {

using vst::bench::wallAndProcessTime;

// The side of the reduced copy the dialog previews; the same value as the dialog's.
constexpr int kPreviewSide = 480;

const char* const kEffects[] = {
    "1/1/1/10/30/0", // brightness / contrast
    "3/1/1/0/20/30/0", // hue / saturation
    "19/1/1/10/240/1.2/0/255/0/255/1/0/255/0/255/1/0/255/0/255/1/0/255", // levels
    "13/1/1/120/2/0", // sharpen
};

const ie::Bitmap& reduced() {
    static const ie::Bitmap r = [] {
        const ie::Bitmap& p = vst::bench::photo24mp();
        const double s = double(kPreviewSide) / std::max(p.width(), p.height());
        return ie::resample(p, int(std::lround(p.width() * s)), int(std::lround(p.height() * s)),
            ie::ResampleFilter::Triangle);
    }();
    return r;
}

// One value change in the dialog: the effect on the reduced copy, turned into the picture shown.
void BM_PreviewUpdate(benchmark::State& state) {
    const ie::ImageEffect e = ie::ImageEffect::fromString(kEffects[state.range(0)]);
    const ie::Bitmap& src = reduced();
    for (auto _ : state) {
        ie::Bitmap b = src;
        e.Apply(b);
        benchmark::DoNotOptimize(ie::toQImage(b));
    }
    state.SetLabel(kEffects[state.range(0)]);
}
BENCHMARK(BM_PreviewUpdate)->DenseRange(0, 3)->Apply(wallAndProcessTime);

// Opening the dialog: the reduced copy of the 24-MP layer (once per dialog).
void BM_PreviewReducedCopy(benchmark::State& state) {
    const ie::Bitmap& p = vst::bench::photo24mp();
    for (auto _ : state)
        benchmark::DoNotOptimize(ie::resample(
            p, kPreviewSide, kPreviewSide * p.height() / p.width(), ie::ResampleFilter::Triangle));
}
BENCHMARK(BM_PreviewReducedCopy)->Apply(wallAndProcessTime);

// The effect alone on the 24-MP layer: the reference for OK.
void BM_EffectAlone(benchmark::State& state) {
    const ie::ImageEffect e = ie::ImageEffect::fromString(kEffects[state.range(0)]);
    for (auto _ : state) {
        ie::Bitmap b = vst::bench::photo24mp();
        e.Apply(b);
        benchmark::DoNotOptimize(b);
    }
    state.SetLabel(kEffects[state.range(0)]);
}
BENCHMARK(BM_EffectAlone)->DenseRange(0, 3)->Apply(wallAndProcessTime);

// OK: the effect applied to the layer of a document as one undo step.
void BM_DialogOk(benchmark::State& state) {
    const ie::ImageEffect e = ie::ImageEffect::fromString(kEffects[state.range(0)]);
    for (auto _ : state) {
        state.PauseTiming();
        ie::Document doc(vst::bench::photo24mp());
        state.ResumeTiming();
        vst::adjust::applyEffectToLayers(doc, { 0 }, e, "Adjust");
        benchmark::DoNotOptimize(doc);
    }
    state.SetLabel(kEffects[state.range(0)]);
}
BENCHMARK(BM_DialogOk)->DenseRange(0, 3)->Apply(wallAndProcessTime);

long residentKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

// Ten presets' effects alone, each on a copy of the photo; the ten results are kept, as the
// variants keep theirs.
void BM_TenEffectsAlone(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<ie::Bitmap> results;
        for (int i = 0; i < 10; ++i) {
            ie::Bitmap b = vst::bench::photo24mp();
            ie::ImageEffect::fromString(kEffects[i % 4]).Apply(b);
            results.push_back(std::move(b));
        }
        state.PauseTiming();
        results.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TenEffectsAlone)->Apply(wallAndProcessTime);

// "Add Variants Using Presets" with ten presets: ten documents kept, as the variants are; the
// counter is the memory they add against their own pixels.
void BM_TenVariantsFromPresets(benchmark::State& state) {
    ie::Document source(vst::bench::photo24mp());
    const ie::Bitmap& p = vst::bench::photo24mp();
    const double ownPixelsKiB = 10.0 * double(p.height()) * double(p.rowBytes()) / 1024;
    double grewRatio = 0;
    for (auto _ : state) {
        const long before = residentKiB();
        std::vector<std::unique_ptr<ie::Document>> variants;
        for (int i = 0; i < 10; ++i)
            variants.push_back(
                vst::adjust::presetVariant(source, ie::ImageEffect::fromString(kEffects[i % 4]),
                    vst::adjust::MultiLayerMethod::MergeAll));
        grewRatio = double(residentKiB() - before) / ownPixelsKiB;
        state.PauseTiming();
        variants.clear();
        state.ResumeTiming();
    }
    state.counters["memory/own_pixels"] = grewRatio;
}
BENCHMARK(BM_TenVariantsFromPresets)->Apply(wallAndProcessTime);

} // namespace
