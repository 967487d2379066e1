#include "adjust/ui/BackgroundWork.h"

#include "app/Translation.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QThreadPool>
#include <QTimer>

namespace vst::adjust {

namespace {

// Work running longer than this shows the progress box.
constexpr int kProgressDelayMs = 500;

} // namespace

void runOffInterface(QWidget* window, const std::function<void()>& work) {
    QEventLoop loop;
    QThreadPool::globalInstance()->start([&work, &loop] {
        work();
        QMetaObject::invokeMethod(
            &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    QProgressDialog progress(app::Translate("Processing"), QString(), 0, 0, window);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    progress.reset(); // hidden until the work turns out to be long
    QTimer::singleShot(kProgressDelayMs, &progress, [&progress] { progress.show(); });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace vst::adjust
