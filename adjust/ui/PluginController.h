// The Filters menu's "Third-Party" submenu: one entry per plug-in filter of the plug-in folder,
// running it on the current layer or its selected area, and "Open the Filters folder".
#pragma once

#include "adjust/PluginRunner.h"

#include <QObject>
#include <QUrl>
#include <functional>

class QAction;
class QMenu;
class QWidget;

namespace vst::project {
class EditorTabs;
}

namespace vst::adjust {

class AdjustController;

/// What the plug-in commands use of the main window.
struct PluginContext {
    project::EditorTabs& tabs;
    QWidget* window;
    AdjustController& adjust; ///< the rasterize question and the refresh after a change
    QString folder; ///< the plug-in folder
};

class PluginController : public QObject {
public:
    PluginController(const PluginContext& context, QMenu* menu, QObject* parent);

    /// Fills the submenu from the plug-in folder, then a separator and "Open the Filters folder".
    void UpdateThirdPartyFiltersList();
    /// Runs the plug-in whose path is `Sender`'s caption on the active variant.
    void ThirdPartyFilterExecute(QAction* Sender);
    void OpenFiltersFolderClick();

    /// How plug-ins are run (tests give values instead of the dialog and shorter time-outs).
    PluginRunOptions options;
    /// Opens a folder in the file manager (tests record it instead).
    std::function<void(const QUrl&)> openUrl;

private:
    /// Runs `work` on a worker thread while a box with a Stop button, which sets `stop`, waits
    /// over the window (the plug-in's own dialog is in another process).
    void runWithStopButton(
        const QString& name, std::atomic<bool>& stop, const std::function<void()>& work);

    PluginContext m_ctx;
    QMenu* m_menu;
};

} // namespace vst::adjust
