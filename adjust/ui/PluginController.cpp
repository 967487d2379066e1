/*
 * Fills the plug-in submenu with one action per plug-in file and runs the chosen plug-in on the
 * active variant. A run checks the layer selection and the rasterize question, builds a LayerJob
 * on the first concerned layer, computes it on a pool thread under a modal Stop box, then commits
 * on the calling thread. The Stop button and the plug-in share a single atomic flag through the
 * copied run options. The refresh runs only after a commit that succeeds.
 */
#include "adjust/ui/PluginController.h"

#include "adjust/LayerOperations.h"
#include "adjust/LayerPreparation.h"
#include "adjust/PluginFolder.h"
#include "adjust/ui/AdjustController.h"
#include "app/Translation.h"
#include "app/ui/MessageDlg.h"
#include "document/Document.h"
#include "project/ui/EditorTabs.h"
#include "project/ui/VariantView.h"

#include <QAction>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFileInfo>
#include <QMenu>
#include <QProgressDialog>
#include <QThreadPool>

namespace vst::adjust {

using app::Translate;

namespace {

// "Open the Filters folder" keeps the tag it always had, apart from the plug-in entries.
constexpr int kOpenFolderTag = 10001;

} // namespace

PluginController::PluginController(const PluginContext& context, QMenu* menu, QObject* parent)
    : QObject(parent)
    , openUrl([](const QUrl& url) { QDesktopServices::openUrl(url); })
    , m_ctx(context)
    , m_menu(menu) { }

void PluginController::UpdateThirdPartyFiltersList() {
    // Only actions this controller created are deleted, and deleteLater defers that, so an action
    // whose triggered signal is still being handled is not destroyed under it.
    for (QAction* a : m_menu->actions())
        if (a->parent() == this) a->deleteLater();
    m_menu->clear();
    for (const QString& path : listPluginFilters(m_ctx.folder)) {
        // The caption is the plug-in's path; ThirdPartyFilterExecute reads it back from the text.
        auto* a = new QAction(path, this);
        a->setProperty("category", "ThirdPartyFilters");
        connect(a, &QAction::triggered, this, [this, a] { ThirdPartyFilterExecute(a); });
        m_menu->addAction(a);
    }
    m_menu->addSeparator();
    auto* open = new QAction(Translate("Open the Filters folder"), this);
    open->setObjectName("OpenFiltersFolder");
    open->setProperty("category", "ThirdPartyFilters");
    open->setProperty("Tag", kOpenFolderTag);
    connect(open, &QAction::triggered, this, [this] { OpenFiltersFolderClick(); });
    m_menu->addAction(open);
}

void PluginController::ThirdPartyFilterExecute(QAction* Sender) {
    project::VariantView* view = m_ctx.tabs.ActiveImageEnView();
    if (!view) return;
    // With several layers selected a warning is shown and nothing runs.
    if (view->document().selectedLayers().size() > 1) {
        app::TranslatedMessageDlg("Select single layer.", app::TMsgDlgType::mtWarning, app::mbOK);
        return;
    }
    if (!m_ctx.adjust.CheckNonImageLayersAndAskToRasterize(true, 0)) return;
    const QString plugin = Sender->text();
    const QString name = QFileInfo(plugin).fileName();
    const std::vector<int> layers = concernedLayers(view->document(), true);
    if (layers.empty()) return;
    std::atomic<bool> stop = false;
    // A copy, so the per-run captions and the pointer to this stack flag never stay in the shared
    // options.
    PluginRunOptions run = options;
    run.okText = Translate("OK");
    run.cancelText = Translate("Cancel");
    run.cancel = &stop;
    // Only the first concerned layer is processed.
    LayerJob job(view->document(), { layers.front() },
        [&](ie::Bitmap& b, const ie::Selection* s) { runPlugin(plugin, b, s, run); });
    runWithStopButton(name, stop, [&] { job.compute(); });
    try {
        // Only a plug-in that finished leaves an undo step and marks the variant modified.
        job.commit(view->document(), Translate("Apply filter:") + " " + name);
    } catch (const PluginCancelled&) {
        return;
    } catch (const std::exception& e) {
        app::TranslatedMessageDlg(
            QString::fromStdString(e.what()), app::TMsgDlgType::mtError, app::mbOK);
        return;
    }
    m_ctx.adjust.refresh(*view);
}

void PluginController::OpenFiltersFolderClick() {
    openUrl(QUrl::fromLocalFile(m_ctx.folder));
}

void PluginController::runWithStopButton(
    const QString& name, std::atomic<bool>& stop, const std::function<void()>& work) {
    // A local event loop keeps the interface painting while this call waits for the worker.
    QEventLoop loop;
    QProgressDialog progress(Translate("Running the plug-in filter") + " " + name,
        Translate("Stop"), 0, 0, m_ctx.window);
    progress.setObjectName("PluginProgress");
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(0);
    // Stop only raises the flag; the loop keeps running until the work returns, so the job's
    // references stay valid.
    connect(&progress, &QProgressDialog::canceled, &loop, [&stop] { stop = true; });
    // Capturing work and loop by reference holds because exec() below does not return until the
    // worker has posted quit.
    QThreadPool::globalInstance()->start([&work, &loop] {
        work();
        // The quit is queued to the loop's thread; if the work finishes before exec() starts, the
        // posted event is still handled once the loop runs.
        QMetaObject::invokeMethod(
            &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    progress.show();
    loop.exec();
}

} // namespace vst::adjust
