#include "adjust/PluginRunner.h"

#include "adjust/PluginHandOver.h"
#include "app/Placeholders.h"
#include "app/Translation.h"
#include "imaging/BitmapOps.h"
#include "imaging/Convert.h"
#include "proc/MaskBlend.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

namespace vst::adjust {

namespace {

using app::Translate;

// How often a waiting run looks at the cancel flag.
constexpr int kPollMs = 50;

struct Timeout { };

/// The helper process with one plug-in loaded; killed when it goes out of scope unfinished.
class PluginProcess {
public:
    PluginProcess(const QString& pluginPath, const PluginRunOptions& options)
        : m_options(options) {
        QStringList args { pluginPath, "--ok", options.okText, "--cancel", options.cancelText };
        if (options.values) {
            QStringList values;
            for (double v : *options.values)
                values << QString::number(v, 'g', 17);
            args << "--values" << values.join(',');
        }
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(options.helper.isEmpty()
                ? QCoreApplication::applicationDirPath() + "/vistrelune-pluginhost"
                : options.helper,
            args);
        if (!m_process.waitForStarted())
            throw PluginFailure(
                Translate("The plug-in helper program could not be started.").toStdString());
    }
    ~PluginProcess() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(1000);
        }
    }

    void send(const QByteArray& line) {
        m_process.write(line + "\n");
        m_process.waitForBytesWritten(1000);
    }

    /// The next line the helper writes; empty when it ended without one. Throws Timeout after
    /// `timeoutMs` (none when negative) and PluginCancelled when the run is stopped.
    QString nextLine(int timeoutMs) {
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            if (m_process.canReadLine()) return QString::fromUtf8(m_process.readLine()).trimmed();
            if (m_process.state() == QProcess::NotRunning) {
                m_process.waitForReadyRead(0);
                if (m_process.canReadLine()) continue;
                return {};
            }
            if (m_options.cancel && m_options.cancel->load()) throw PluginCancelled();
            if (timeoutMs >= 0 && clock.elapsed() > timeoutMs) throw Timeout();
            m_process.waitForReadyRead(kPollMs);
        }
    }

private:
    const PluginRunOptions& m_options;
    QProcess m_process;
};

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

/// Runs the loaded plug-in on `region` and gives back its result in the region's format.
ie::Bitmap filterRegion(PluginProcess& process, std::uint32_t formats, const ie::Bitmap& region,
    const PluginRunOptions& options) {
    const int type = pluginImageType(region.pixelFormat(), formats);
    if (type < 0) failWith("The plug-in filter accepts no image format the program can give it.");
    const ie::Bitmap given = ie::convertTo(region, pixelFormatOf(type));
    const SharedImage shared = handOver(given, type);
    process.send("image " + shared.name().toUtf8());
    // The plug-in's dialog may stay open as long as the user likes; only the filtering is timed.
    QString line = process.nextLine(-1);
    if (line == "running") {
        try {
            line = process.nextLine(options.workTimeoutMs);
        } catch (const Timeout&) {
            throw PluginFailure(
                app::fillPlaceholders(Translate("The plug-in filter did not finish within %s "
                                                "seconds and was stopped. The image was not "
                                                "changed."),
                    { QString::number(options.workTimeoutMs / 1000.0) })
                    .toStdString());
        }
    }
    if (line != "done") failFromLine(line);
    ie::Bitmap result = takeBack(shared, given);
    return result.pixelFormat() == region.pixelFormat()
        ? result
        : ie::convertTo(result, region.pixelFormat());
}

std::uint32_t loadedFormats(PluginProcess& process, const PluginRunOptions& options) {
    QString line;
    try {
        line = process.nextLine(options.loadTimeoutMs);
    } catch (const Timeout&) {
        failWith("The plug-in filter did not load in time and was stopped.");
    }
    if (!line.startsWith("formats ")) failFromLine(line);
    return line.mid(8).toUInt();
}

} // namespace

void runPlugin(const QString& pluginPath, ie::Bitmap& bitmap, const ie::Selection* selection,
    const PluginRunOptions& options) {
    if (bitmap.width() < 2 || bitmap.height() < 2)
        failWith("The image is too small for plug-in filters.");
    if (!QFileInfo(pluginPath).isFile())
        failWith("The plug-in filter could not be loaded:", pluginPath);
    PluginProcess process(pluginPath, options);
    const std::uint32_t formats = loadedFormats(process, options);
    ie::proc::editSelected(bitmap, selection, [&](ie::Bitmap& image, ie::Rect rect) {
        if (rect == image.rect()) {
            image = filterRegion(process, formats, image, options);
            return;
        }
        const ie::Bitmap result = filterRegion(process, formats, ie::crop(image, rect), options);
        ie::copyRect(result, result.rect(), image, rect.x, rect.y);
    });
}

} // namespace vst::adjust
