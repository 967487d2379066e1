/*
 * Runs autosave jobs on one background thread in the order they were pushed. save and remove wrap
 * their work in closures for push, and run takes each one, drops the mutex while it runs, and
 * signals m_idle when the queue drains, which is what waitForIdle waits for. A save records its
 * outcome under the same mutex that guards the queue: the saved count on success, the error list
 * on failure. The worker leaves only when it is stopping and the queue is empty.
 */
#include "project/AutoSaver.h"

#include "imaging/Error.h"
#include "io/AtomicFile.h"
#include "project/ProjectFile.h"

#include <QFile>
#include <QtGlobal>

namespace vst::project {

namespace {

// The text goes to the atomic file's temporary path. It reaches `path` only at commit, which runs
// after the write, flush and close succeeded. A short write counts as a failure.
void writeSidecar(const QString& path, const RecoveryInfo& info) {
    ie::io::AtomicFile file(path.toStdString());
    QFile out(QString::fromStdString(file.tempPath()));
    const QByteArray text = encodeRecoveryInfo(info);
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.flush())
        throw ie::Error(
            "Cannot write file \"" + path.toStdString() + "\". " + out.errorString().toStdString());
    out.close();
    file.commit();
}

} // namespace

RecoverySnapshot takeSnapshot(const std::vector<const Variant*>& variants,
    const QString& projectPath, const QString& sidecarPath, const RecoveryInfo& info) {
    RecoverySnapshot s { projectPath, sidecarPath, info, {} };
    s.variants.reserve(variants.size());
    // Each pointer must be non-null. The copy is taken by value here, on the calling thread.
    for (const Variant* v : variants)
        s.variants.push_back(*v);
    return s;
}

// m_thread is declared last, so the mutex, condition variables and queue exist before the thread
// starts running.
AutoSaver::AutoSaver()
    : m_thread([this] { run(); }) { }

AutoSaver::~AutoSaver() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void AutoSaver::push(std::function<void()> job) {
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_all();
}

void AutoSaver::save(RecoverySnapshot snapshot) {
    // std::function wants a copyable callable; the snapshot moves in once and out once.
    auto shared = std::make_shared<RecoverySnapshot>(std::move(snapshot));
    push([this, shared] { write(*shared); });
}

void AutoSaver::remove(const QString& projectPath, const QString& sidecarPath) {
    // The paths are captured by value because the job runs later. QFile::remove's result is
    // ignored, so a missing file counts as neither an error nor a save.
    push([projectPath, sidecarPath] {
        QFile::remove(projectPath);
        QFile::remove(sidecarPath);
    });
}

void AutoSaver::waitForIdle() {
    std::unique_lock lock(m_mutex);
    // Testing m_busy as well keeps this from returning while the last popped job is still running
    // with the queue already empty.
    m_idle.wait(lock, [this] { return m_jobs.empty() && !m_busy; });
}

QStringList AutoSaver::errors() const {
    std::lock_guard lock(m_mutex);
    return m_errors;
}

int AutoSaver::savedCount() const {
    std::lock_guard lock(m_mutex);
    return m_saved;
}

void AutoSaver::write(RecoverySnapshot& snapshot) {
    QString error;
    try {
        std::vector<Variant*> variants;
        for (Variant& v : snapshot.variants)
            variants.push_back(&v);
        // A recovery file only has to outlive a crash: speed over size.
        saveProjectCopy(snapshot.projectPath.toStdString(), variants, PixelPacking::Fast);
        writeSidecar(snapshot.sidecarPath, snapshot.info);
    } catch (const std::exception& e) {
        error = QString::fromStdString(e.what());
    }
    // The pixels the snapshot shared go back now, not when the next job replaces it.
    snapshot.variants.clear();
    {
        std::lock_guard lock(m_mutex);
        if (error.isEmpty())
            ++m_saved;
        else
            m_errors << error;
    }
    if (!error.isEmpty()) qWarning("Autosave failed: %s", qUtf8Printable(error));
    // onSaved runs on the worker thread, outside the lock, after the count or error list is
    // updated.
    if (onSaved) onSaved(snapshot.projectPath, error);
}

void AutoSaver::run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
        if (m_jobs.empty()) return; // stopping, with nothing left to do
        std::function<void()> job = std::move(m_jobs.front());
        m_jobs.pop_front();
        m_busy = true;
        // Other threads calling push, errors or savedCount don't wait for file writes while the
        // job runs unlocked.
        lock.unlock();
        job();
        lock.lock();
        m_busy = false;
        if (m_jobs.empty()) m_idle.notify_all();
    }
}

} // namespace vst::project
