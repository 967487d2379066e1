// vistrelune-pluginhost: runs plug-in filters for the editor in a process of its own, one after
// another for as long as the editor keeps it. It talks in lines over the socket it finds at
// descriptor 3 and reaches the image through the shared memory at descriptor 4:
//   load {"plugin": path, "values": [...], "ok": text, "cancel": text}
//       -> "formats <bits>", or "error load <detail>", or "error version"
//   image
//       -> the dialog unless values were given, then "running" and "done", or "cancelled",
//          or "error refused <reason>", or "error image <detail>"
// Whatever the plug-in does here cannot take the editor down; the editor starts a new helper
// when this one crashed or hung. It ends when the editor closes its end of the socket.
#include "adjust/HelperProcess.h"
#include "adjust/SharedImage.h"
#include "adjust/plugin/vst_filter_plugin.h"
#include "adjust/pluginhost/PluginDialog.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <memory>
#include <optional>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

using vst::adjust::HelperProcess;
using vst::adjust::SharedImage;

/// The line protocol over the editor's socket.
class Channel {
public:
    Channel()
        : m_in(fdopen(HelperProcess::kChannelFd, "r"))
        , m_out(fdopen(dup(HelperProcess::kChannelFd), "w")) { }

    bool valid() const { return m_in && m_out; }

    /// The next request without its line end; none once the editor closed the socket.
    std::optional<QByteArray> request() {
        char* line = nullptr;
        std::size_t capacity = 0;
        const ssize_t n = getline(&line, &capacity, m_in);
        std::optional<QByteArray> result;
        if (n > 0) result = QByteArray(line, line[n - 1] == '\n' ? n - 1 : n);
        std::free(line);
        return result;
    }

    void answer(const QString& line) {
        std::fputs((line + "\n").toUtf8().constData(), m_out);
        std::fflush(m_out);
    }

private:
    FILE* m_in;
    FILE* m_out;
};

/// One plug-in loaded for one run, with what the editor asked of it; unloaded after the run so
/// that the next run finds it as a fresh process would.
struct LoadedPlugin {
    void* library = nullptr;
    const vst_filter_info* info = nullptr;
    vst_filter_apply_fn apply = nullptr;
    std::optional<std::vector<double>> values;
    QString okText, cancelText;

    ~LoadedPlugin() {
        if (library) dlclose(library);
    }
};

/// The values the editor gave, clamped to the plug-in's table; none when it gave none.
std::optional<std::vector<double>> givenValues(
    const QJsonObject& request, const vst_filter_info& info) {
    if (!request.contains("values")) return std::nullopt;
    const QJsonArray given = request["values"].toArray();
    std::vector<double> values;
    for (int i = 0; i < info.param_count; ++i) {
        const vst_filter_param& p = info.params[i];
        const double v = i < given.size() ? given[i].toDouble(p.value) : p.value;
        values.push_back(std::clamp(v, p.minimum, p.maximum));
    }
    return values;
}

std::unique_ptr<LoadedPlugin> load(const QJsonObject& request, Channel& channel) {
    const QString path = request["plugin"].toString();
    auto plugin = std::make_unique<LoadedPlugin>();
    plugin->library = dlopen(path.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!plugin->library) {
        channel.answer("error load " + QString::fromLocal8Bit(dlerror()));
        return nullptr;
    }
    const auto describe
        = reinterpret_cast<vst_filter_describe_fn>(dlsym(plugin->library, "vst_filter_describe"));
    plugin->apply
        = reinterpret_cast<vst_filter_apply_fn>(dlsym(plugin->library, "vst_filter_apply"));
    plugin->info = describe ? describe() : nullptr;
    if (!plugin->info || !plugin->apply) {
        channel.answer("error load " + path + ": not a Vistrelune plug-in filter");
        return nullptr;
    }
    if (plugin->info->api_version != VST_FILTER_API_VERSION || plugin->info->param_count < 0) {
        channel.answer("error version");
        return nullptr;
    }
    plugin->values = givenValues(request, *plugin->info);
    plugin->okText = request["ok"].toString("OK");
    plugin->cancelText = request["cancel"].toString("Cancel");
    channel.answer(QString("formats %1").arg(plugin->info->formats));
    return plugin;
}

/// The values the user chose in the plug-in's dialog; none when cancelled. The dialog closes
/// and the helper ends when the editor goes away meanwhile.
std::optional<std::vector<double>> askValues(const LoadedPlugin& plugin) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return std::nullopt;
    vst::pluginhost::PluginDialog dialog(*plugin.info, plugin.okText, plugin.cancelText);
    QSocketNotifier editorGone(HelperProcess::kChannelFd, QSocketNotifier::Read);
    QObject::connect(&editorGone, &QSocketNotifier::activated, &dialog, [] {
        char c;
        if (recv(HelperProcess::kChannelFd, &c, 1, MSG_PEEK | MSG_DONTWAIT) == 0) std::_Exit(0);
    });
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.values();
}

void run(LoadedPlugin& plugin, SharedImage& shared, Channel& channel) {
    try {
        shared.refresh();
    } catch (const std::exception& e) {
        channel.answer(QString("error image ") + e.what());
        return;
    }
    std::optional<std::vector<double>> values = plugin.values;
    if (!values) values = askValues(plugin);
    if (!values) {
        channel.answer("cancelled");
        return;
    }
    const vst::adjust::SharedImageHeader& h = shared.header();
    const vst_filter_image image { h.type, h.width, h.height, shared.row(0), shared.topDownStride(),
        shared.alphaRow(0), h.alphaStride ? -std::ptrdiff_t(h.alphaStride) : 0 };
    channel.answer("running");
    char message[512] = {};
    const int result = plugin.apply(&image, values->data(), message, sizeof message - 1);
    channel.answer(result == 0 ? QString("done") : "error refused " + QString::fromUtf8(message));
}

} // namespace

int main(int argc, char** argv) {
    // A widget application only when plug-in dialogs are to be shown.
    bool gui = false;
    for (int i = 1; i < argc; ++i)
        gui = gui || std::string(argv[i]) == "--gui";
    std::unique_ptr<QCoreApplication> app(
        gui ? new QApplication(argc, argv) : new QCoreApplication(argc, argv));
    Channel channel;
    if (!channel.valid()) return 2;
    SharedImage shared = SharedImage::attach(HelperProcess::kExtraFd);
    std::unique_ptr<LoadedPlugin> plugin;
    while (const std::optional<QByteArray> request = channel.request()) {
        if (request->startsWith("load ")) {
            plugin.reset();
            plugin = load(QJsonDocument::fromJson(request->mid(5)).object(), channel);
        } else if (*request == "image" && plugin) {
            run(*plugin, shared, channel);
            plugin.reset();
        } else {
            channel.answer("error protocol " + QString::fromUtf8(*request));
        }
    }
    return 0;
}
