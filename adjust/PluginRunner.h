// Running one plug-in filter on a bitmap: the plug-in lives in a helper process, the pixels go
// over in shared memory, and whatever the plug-in does, the bitmap changes only on success. One
// helper serves run after run; it is started when first needed, replaced when it crashed, hung
// or was stopped, and killed when the program ends.
#pragma once

#include "document/Selection.h"
#include "imaging/Bitmap.h"

#include <QString>
#include <atomic>
#include <optional>
#include <stdexcept>
#include <vector>

namespace vst::adjust {

/// The user cancelled the plug-in's dialog or stopped the run: nothing changed, nothing to say.
class PluginCancelled : public std::exception {
public:
    const char* what() const noexcept override { return "plug-in filter cancelled"; }
};

/// The plug-in could not run or did not finish; what() is the translated reason for the user.
class PluginFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct PluginRunOptions {
    /// The helper program; empty: "vistrelune-pluginhost" beside the running program.
    QString helper;
    /// Values for the plug-in's parameters, in its order; none shows the plug-in's dialog.
    std::optional<std::vector<double>> values;
    /// The dialog's button texts, translated.
    QString okText = "OK";
    QString cancelText = "Cancel";
    /// Time for the helper to load the plug-in and for the plug-in to filter the image (after
    /// its dialog closed) before it is taken for hung and stopped.
    int loadTimeoutMs = 10000;
    int workTimeoutMs = 120000;
    /// Set from another thread to stop the run (the helper is killed).
    const std::atomic<bool>* cancel = nullptr;
};

/// Runs the plug-in at `pluginPath` on `bitmap`, or with a selection only on its selected pixels
/// (a soft edge blends). Pixel formats the plug-in does not understand are converted for it and
/// back. Throws PluginFailure (bitmap unchanged) when the plug-in does not load, refuses the
/// image, crashes or hangs, or the bitmap is narrower or lower than 2 pixels; PluginCancelled
/// when the user cancelled.
void runPlugin(const QString& pluginPath, ie::Bitmap& bitmap, const ie::Selection* selection,
    const PluginRunOptions& options);

/// Ends the helper process and frees its shared memory; the next run starts a new one.
void stopPluginHelper();

/// The process id of the helper kept for the next run, 0 when there is none.
qint64 pluginHelperPid();

} // namespace vst::adjust
