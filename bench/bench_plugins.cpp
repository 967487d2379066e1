// Plug-in filters and the start-up: the sample vignette on a 24-MP layer run in the editor's
// way (helper process, shared memory, copies in and out), with the helper kept from an earlier
// run and with a new one, against the plug-in's own work on a buffer in this process; and the
// main window's start with the update check switched off against one whose server does not
// answer.
#include "BenchImages.h"
#include "BenchTimings.h"
#include "WidgetBench.h"

#include "adjust/PluginRunner.h"
#include "adjust/plugin/vst_filter_plugin.h"
#include "app/ui/Main.h"
#include "dialogs/ui/HelpActions.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>
#include <vector>

namespace {

using vst::bench::wallAndProcessTime;

const std::vector<double> kVignette { 60, 40 };

// The plug-in alone: loaded into this process, filtering a contiguous 24-MP buffer in place.
void BM_PluginOwnWork(benchmark::State& state) {
    void* library = dlopen(VST_SAMPLE_PLUGINS "/Vignette.so", RTLD_NOW);
    if (!library) {
        state.SkipWithError(dlerror());
        return;
    }
    const auto apply = reinterpret_cast<vst_filter_apply_fn>(dlsym(library, "vst_filter_apply"));
    const ie::Bitmap& photo = vst::bench::photo24mp();
    const std::size_t stride = photo.rowBytes();
    std::vector<std::uint8_t> pixels(stride * std::size_t(photo.height()));
    for (int y = 0; y < photo.height(); ++y)
        std::memcpy(pixels.data() + stride * std::size_t(y), photo.scanline(y), stride);
    const vst_filter_image image { VST_IMAGE_RGB24, photo.width(), photo.height(), pixels.data(),
        std::ptrdiff_t(stride), nullptr, 0 };
    char message[256];
    for (auto _ : state)
        benchmark::DoNotOptimize(apply(&image, kVignette.data(), message, sizeof message));
    dlclose(library);
}
BENCHMARK(BM_PluginOwnWork)->Apply(wallAndProcessTime);

// Processor time the plug-in helper has used so far, in milliseconds: the plug-in's work there
// does not show in this process's time.
double helperCpuMs() {
    QFile stat(QString("/proc/%1/stat").arg(vst::adjust::pluginHelperPid()));
    if (!stat.open(QIODevice::ReadOnly)) return 0;
    // After the command name in parentheses: state is field 3, user and system time 14 and 15.
    const QList<QByteArray> fields = stat.readAll().split(')').last().split(' ');
    return (fields.value(12).toDouble() + fields.value(13).toDouble()) * 1000
        / double(sysconf(_SC_CLK_TCK));
}

vst::adjust::PluginRunOptions vignetteOptions() {
    vst::adjust::PluginRunOptions options;
    options.helper = VST_PLUGIN_HOST;
    options.values = kVignette;
    return options;
}

// The same plug-in as the Third-Party menu runs it on a 24-MP layer, the helper process and its
// shared memory already there from an earlier filter. The helper's processor time per run is
// counted beside this process's.
void BM_PluginThroughHelper(benchmark::State& state) {
    const vst::adjust::PluginRunOptions options = vignetteOptions();
    const ie::Bitmap& photo = vst::bench::photo24mp();
    {
        ie::Bitmap earlier = photo;
        vst::adjust::runPlugin(VST_SAMPLE_PLUGINS "/Vignette.so", earlier, nullptr, options);
    }
    const double helperBefore = helperCpuMs();
    for (auto _ : state) {
        ie::Bitmap layer = photo;
        vst::adjust::runPlugin(VST_SAMPLE_PLUGINS "/Vignette.so", layer, nullptr, options);
        benchmark::DoNotOptimize(layer.scanline(0));
    }
    state.counters["helper_cpu_ms"]
        = benchmark::Counter(helperCpuMs() - helperBefore, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PluginThroughHelper)->Apply(wallAndProcessTime);

// The first plug-in filter of a session: the helper is started and its shared memory made.
void BM_PluginThroughNewHelper(benchmark::State& state) {
    const vst::adjust::PluginRunOptions options = vignetteOptions();
    const ie::Bitmap& photo = vst::bench::photo24mp();
    for (auto _ : state) {
        state.PauseTiming();
        vst::adjust::stopPluginHelper();
        ie::Bitmap layer = photo;
        state.ResumeTiming();
        vst::adjust::runPlugin(VST_SAMPLE_PLUGINS "/Vignette.so", layer, nullptr, options);
        benchmark::DoNotOptimize(layer.scanline(0));
    }
}
BENCHMARK(BM_PluginThroughNewHelper)->Apply(wallAndProcessTime);

// From creating the main window to its first exposure, with the start-up update check off (0)
// or asking a server address that never answers (1).
void BM_StartupWithUpdateCheck(benchmark::State& state) {
    QTemporaryDir dir;
    const vst::app::MainFormFolders folders { dir.path() + "/install", dir.path() + "/data",
        dir.path() + "/docs", dir.path() + "/tmp" };
    for (auto _ : state) {
        vst::app::TRovazEvaderurMainForm form(QString(), folders);
        form.help().webSite = "http://10.255.255.1";
        form.help().checkAtStart = state.range(0) == 1;
        form.help().checkForUpdatesAtStart({});
        showExposed(form);
    }
}
BENCHMARK(BM_StartupWithUpdateCheck)->Arg(0)->Arg(1)->Iterations(5)->Apply(wallAndProcessTime);

} // namespace
