#include "adjust/PluginRunner.h"

#include "adjust/HelperProcess.h"
#include "adjust/PluginHandOver.h"
#include "app/Placeholders.h"
#include "app/Translation.h"
#include "proc/MaskBlend.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <memory>
#include <mutex>

namespace vst::adjust {

namespace {

using app::Translate;

// How often a waiting run looks at the cancel flag.
constexpr int kPollMs = 50;

struct Timeout { };

[[noreturn]] void failWith(const QString& reason, const QString& detail = {}) {
    QString text = Translate(reason);
    if (!detail.isEmpty()) text += "\r\n" + detail;
    throw PluginFailure(text.toStdString());
}

/// Turns a line the helper ended with into the user's reason (or a cancel).
[[noreturn]] void failFromLine(const QString& line) {
    if (line == "cancelled") throw PluginCancelled();
    if (line.startsWith("error load "))
        failWith("The plug-in filter could not be loaded:", line.mid(11));
    if (line.startsWith("error version"))
        failWith("The plug-in filter was made for another version of the program.");
    if (line.startsWith("error refused"))
        failWith("The plug-in filter refused the image.", line.mid(14));
    if (line.startsWith("error image"))
        failWith("The plug-in filter could not reach the image:", line.mid(12));
    failWith("The plug-in filter stopped unexpectedly. The image was not changed.");
}

/// The helper process kept from one run to the next, and the shared memory it works on (kept
/// too, even when the helper is replaced, so its pages are not allocated again).
class PluginHelper {
public:
    static PluginHelper& instance() {
        // Destroyed at exit, which kills the helper.
        static PluginHelper helper;
        return helper;
    }

    std::mutex& mutex() { return m_mutex; }

    /// The helper running `program`, started anew when there is none, it ended, it runs
    /// another program, or a dialog is needed and it was started without one.
    HelperProcess& process(const QString& program, bool gui) {
        if (m_process && (!m_process->running() || program != m_program || (gui && !m_gui)))
            discard();
        if (!m_process) {
            const int fd = image().fd();
            try {
                m_process = std::make_unique<HelperProcess>(
                    program, gui ? QStringList { "--gui" } : QStringList {}, fd);
            } catch (const std::runtime_error&) {
                failWith("The plug-in helper program could not be started.");
            }
            m_program = program;
            m_gui = gui;
        }
        return *m_process;
    }

    SharedImage& image() {
        if (m_image.isNull()) m_image = SharedImage::create();
        return m_image;
    }

    /// Kills the helper; the next run starts a new one.
    void discard() { m_process.reset(); }

    void stop() {
        discard();
        m_image = SharedImage();
    }

    qint64 pid() { return m_process && m_process->running() ? m_process->pid() : 0; }

private:
    std::mutex m_mutex;
    std::unique_ptr<HelperProcess> m_process;
    QString m_program;
    bool m_gui = false;
    SharedImage m_image;
};

/// One run's conversation with the helper. A helper left in the middle of a request (it
/// crashed, hung, was stopped or the editor gave up on it) is killed: the next run starts anew.
class PluginSession {
public:
    explicit PluginSession(const PluginRunOptions& options)
        : m_options(options) { }

    ~PluginSession() {
        if (m_busy) m_helper.discard();
    }

    /// Has the helper load the plug-in at `pluginPath`.
    void load(const QString& pluginPath) {
        QJsonObject request { { "plugin", pluginPath }, { "ok", m_options.okText },
            { "cancel", m_options.cancelText } };
        if (m_options.values) {
            QJsonArray values;
            for (double v : *m_options.values)
                values.append(v);
            request["values"] = values;
        }
        m_process = &m_helper.process(m_options.helper.isEmpty()
                ? QCoreApplication::applicationDirPath() + "/vistrelune-pluginhost"
                : m_options.helper,
            !m_options.values);
        QString line;
        try {
            line = ask("load " + QJsonDocument(request).toJson(QJsonDocument::Compact),
                m_options.loadTimeoutMs);
        } catch (const Timeout&) {
            failWith("The plug-in filter did not load in time and was stopped.");
        }
        m_busy = line.isEmpty();
        if (!line.startsWith("formats ")) failFromLine(line);
        m_formats = line.mid(8).toUInt();
    }

    /// Runs the loaded plug-in on `rect` of `image` and writes its result there.
    void filter(ie::Bitmap& image, const ie::Rect& rect) {
        const int type = pluginImageType(image.pixelFormat(), m_formats);
        if (type < 0)
            failWith("The plug-in filter accepts no image format the program can give it.");
        handOver(image, rect, type, m_helper.image());
        // The plug-in's dialog may stay open as long as the user likes; only the filtering is
        // timed.
        QString line = ask("image", -1);
        if (line == "running") {
            try {
                line = nextLine(m_options.workTimeoutMs);
            } catch (const Timeout&) {
                throw PluginFailure(
                    app::fillPlaceholders(Translate("The plug-in filter did not finish within %s "
                                                    "seconds and was stopped. The image was not "
                                                    "changed."),
                        { QString::number(m_options.workTimeoutMs / 1000.0) })
                        .toStdString());
            }
        }
        // Any answer means the helper is alive and waits for the next run; none, that it ended.
        m_busy = line.isEmpty();
        if (line != "done") failFromLine(line);
        takeBack(m_helper.image(), image, rect);
    }

private:
    /// Sends `request` and gives the first answer; empty when the helper ended. The helper is
    /// busy until the caller has its last answer.
    QString ask(const QByteArray& request, int timeoutMs) {
        m_busy = true;
        if (!m_process->send(request)) return {};
        return nextLine(timeoutMs);
    }

    /// The next line the helper writes; empty when it ended without one. Throws Timeout after
    /// `timeoutMs` (none when negative) and PluginCancelled when the run is stopped.
    QString nextLine(int timeoutMs) {
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            if (m_options.cancel && m_options.cancel->load()) throw PluginCancelled();
            int wait = kPollMs;
            if (timeoutMs >= 0) {
                const qint64 left = timeoutMs - clock.elapsed();
                if (left <= 0) throw Timeout();
                wait = int(std::min<qint64>(wait, left));
            }
            QByteArray line;
            switch (m_process->nextLine(wait, line)) {
            case HelperProcess::Wait::Line:
                return QString::fromUtf8(line).trimmed();
            case HelperProcess::Wait::Closed:
                return {};
            case HelperProcess::Wait::Timeout:
                break;
            }
        }
    }

    PluginHelper& m_helper = PluginHelper::instance();
    const PluginRunOptions& m_options;
    HelperProcess* m_process = nullptr;
    std::uint32_t m_formats = 0;
    bool m_busy = false;
};

} // namespace

void runPlugin(const QString& pluginPath, ie::Bitmap& bitmap, const ie::Selection* selection,
    const PluginRunOptions& options) {
    if (bitmap.width() < 2 || bitmap.height() < 2)
        failWith("The image is too small for plug-in filters.");
    if (!QFileInfo(pluginPath).isFile())
        failWith("The plug-in filter could not be loaded:", pluginPath);
    std::lock_guard lock(PluginHelper::instance().mutex());
    PluginSession session(options);
    session.load(pluginPath);
    ie::proc::editSelected(
        bitmap, selection, [&](ie::Bitmap& image, ie::Rect rect) { session.filter(image, rect); });
}

void stopPluginHelper() {
    std::lock_guard lock(PluginHelper::instance().mutex());
    PluginHelper::instance().stop();
}

qint64 pluginHelperPid() {
    std::lock_guard lock(PluginHelper::instance().mutex());
    return PluginHelper::instance().pid();
}

} // namespace vst::adjust
