// vistrelune-pluginhost: loads one plug-in filter in a process of its own, shows its dialog and
// runs it on the image the editor put in shared memory. The editor reads its answers line by
// line on standard output: "formats <bits>", then "running" and "done", or "cancelled", or
// "error <kind> <detail>". Whatever the plug-in does here cannot take the editor down.
#include "adjust/SharedImage.h"
#include "adjust/plugin/vst_filter_plugin.h"
#include "adjust/pluginhost/PluginDialog.h"

#include <QApplication>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <dlfcn.h>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

namespace {

void answer(const QString& line) {
    std::fputs((line + "\n").toUtf8().constData(), stdout);
    std::fflush(stdout);
}

QString argAfter(const QStringList& args, const QString& name, const QString& fallback = {}) {
    const qsizetype at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args[at + 1] : fallback;
}

/// The values given on the command line, clamped to the table; none when not given.
std::optional<std::vector<double>> givenValues(
    const QStringList& args, const vst_filter_info& info) {
    if (!args.contains("--values")) return std::nullopt;
    const QStringList parts = argAfter(args, "--values").split(',', Qt::SkipEmptyParts);
    std::vector<double> values;
    for (int i = 0; i < info.param_count; ++i) {
        const vst_filter_param& p = info.params[i];
        const double v = i < parts.size() ? parts[i].toDouble() : p.value;
        values.push_back(std::clamp(v, p.minimum, p.maximum));
    }
    return values;
}

} // namespace

int main(int argc, char** argv) {
    // A widget application only when the plug-in's dialog is to be shown.
    bool needsDialog = true;
    for (int i = 1; i < argc; ++i)
        needsDialog = needsDialog && std::string(argv[i]) != "--values";
    std::unique_ptr<QCoreApplication> app(
        needsDialog ? new QApplication(argc, argv) : new QCoreApplication(argc, argv));
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 2) {
        answer("error load no plug-in given");
        return 2;
    }
    void* library = dlopen(args[1].toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        answer("error load " + QString::fromLocal8Bit(dlerror()));
        return 2;
    }
    const auto describe
        = reinterpret_cast<vst_filter_describe_fn>(dlsym(library, "vst_filter_describe"));
    const auto apply = reinterpret_cast<vst_filter_apply_fn>(dlsym(library, "vst_filter_apply"));
    const vst_filter_info* info = describe ? describe() : nullptr;
    if (!info || !apply) {
        answer("error load " + args[1] + ": not a Vistrelune plug-in filter");
        return 2;
    }
    if (info->api_version != VST_FILTER_API_VERSION || info->param_count < 0) {
        answer("error version");
        return 2;
    }
    answer(QString("formats %1").arg(info->formats));

    std::string request;
    if (!std::getline(std::cin, request) || request.rfind("image ", 0) != 0) return 0;
    vst::adjust::SharedImage shared;
    try {
        shared = vst::adjust::SharedImage::attach(QString::fromStdString(request.substr(6)));
    } catch (const std::exception& e) {
        answer(QString("error image ") + e.what());
        return 2;
    }
    std::optional<std::vector<double>> values = givenValues(args, *info);
    if (!values) {
        vst::pluginhost::PluginDialog dialog(
            *info, argAfter(args, "--ok", "OK"), argAfter(args, "--cancel", "Cancel"));
        if (dialog.exec() != QDialog::Accepted) {
            answer("cancelled");
            return 0;
        }
        values = dialog.values();
    }
    const vst::adjust::SharedImageHeader& h = shared.header();
    const vst_filter_image image { h.type, h.width, h.height, shared.row(0), shared.topDownStride(),
        shared.alphaRow(0), h.alphaStride ? -std::ptrdiff_t(h.alphaStride) : 0 };
    answer("running");
    char message[512] = {};
    const int result = apply(&image, values->data(), message, sizeof message - 1);
    answer(result == 0 ? QString("done") : "error refused " + QString::fromUtf8(message));
    return 0;
}
