/*
 * Keeps the recovery files on disk: each run creates and locks a session folder of its own under
 * the recovery root, writes key.vstl and key.json pairs into it, and deletes it on a clean exit.
 * leftOvers scans the other session folders, takes the lock of each one whose run is gone, and
 * turns every stem found there into an entry checked by inspectProjectFile. discard, adopt and
 * removeSessionIfEmpty then empty those sessions and release their locks. m_taken holds the
 * left-over locks between these calls, and a left-over folder is deleted only while its lock is
 * held there.
 */
#include "project/RecoveryStore.h"

#include "imaging/Error.h"
#include "stream/LayerStream.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <atomic>

namespace vst::project {

namespace {

constexpr const char* kProjectSuffix = ".vstl";
constexpr const char* kSidecarSuffix = ".json";

QString lockPathOf(const QString& root, const QString& session) {
    // The lock file lies beside the session folder, not inside it, so deleting the folder leaves
    // the lock until it is unlocked.
    return root + "/" + session + ".lock";
}

// A lock that a dead owner does not keep: only a live process holds a session.
std::unique_ptr<QLockFile> tryLockSession(const QString& root, const QString& session) {
    auto lock = std::make_unique<QLockFile>(lockPathOf(root, session));
    lock->setStaleLockTime(0);
    // tryLock(0) returns at once instead of waiting; on failure the lock object is dropped and
    // null is returned.
    return lock->tryLock(0) ? std::move(lock) : nullptr;
}

RecoveryEntry readEntry(const QDir& folder, const QString& session, const QString& key) {
    RecoveryEntry e;
    e.session = session;
    e.key = key;
    // Both paths are built from the key whichever of the two files exists.
    e.projectPath = folder.filePath(key + kProjectSuffix);
    e.sidecarPath = folder.filePath(key + kSidecarSuffix);
    try {
        QFile sidecar(e.sidecarPath);
        if (sidecar.open(QIODevice::ReadOnly))
            e.info = decodeRecoveryInfo(sidecar.readAll());
        else // a run killed between writing a tab's first file and its sidecar: keep the work
            e.info.time = QFileInfo(e.projectPath).lastModified().toUTC();
        // Checked after the sidecar, so a lone sidecar still becomes an entry, one that carries an
        // error, instead of vanishing.
        if (!QFileInfo::exists(e.projectPath)) throw ie::Error("The recovery file is missing");
        e.thumbnailJpeg = inspectProjectFile(e.projectPath);
    } catch (const std::exception& ex) {
        e.error = QString::fromStdString(ex.what());
    }
    return e;
}

} // namespace

// Walks the streams the way loadProject does, but with a local offset that leaves
// ProjectStreamPosition alone, and throws the pending pixels away undecoded.
std::vector<std::uint8_t> inspectProjectFile(const QString& path) {
    const ie::FileSource source(path.toStdString());
    ie::MemoryBudget budget;
    std::vector<std::uint8_t> thumbnail;
    std::int64_t position = 0;
    bool first = true;
    do {
        ie::StreamReader in(source, budget, position);
        ie::LayerStack stack;
        ie::PendingPixels pending; // left undecoded: only the structure is checked
        ie::LayerStreamHeader header
            = ie::readLayerStream(in, stack, pending, ie::LayerReadMode::Replace);
        // Only the first stream's thumbnail is kept: the main variant's.
        if (first) thumbnail = std::move(header.thumbnailJpeg);
        first = false;
        position = in.position() == in.size() ? 0 : in.position();
    } while (position != 0);
    return thumbnail;
}

RecoveryStore::RecoveryStore(const QString& applicationData)
    : m_root(applicationData + "/" + kRecoveryFolderName) {
    // On failure m_sessionFolder stays empty, so isActive() is false.
    if (!QDir().mkpath(m_root)) {
        m_error = "Cannot create the folder " + m_root;
        return;
    }
    // The lock comes before the folder, so no other start takes a new session for a left-over.
    static std::atomic<int> counter { 0 };
    const QString name = QString("%1-%2-%3")
                             .arg(QCoreApplication::applicationPid())
                             .arg(QDateTime::currentMSecsSinceEpoch())
                             .arg(counter++);
    m_lock = tryLockSession(m_root, name);
    if (!m_lock || !QDir(m_root).mkpath(name)) {
        m_error = "Cannot create the folder " + m_root + "/" + name;
        // A lock without its folder is dropped, so an inactive store holds nothing.
        m_lock.reset();
        return;
    }
    m_sessionName = name;
    m_sessionFolder = m_root + "/" + name;
}

RecoveryStore::~RecoveryStore() = default;

QString RecoveryStore::projectPath(const QString& key) const {
    return m_sessionFolder + "/" + key + kProjectSuffix;
}

QString RecoveryStore::sidecarPath(const QString& key) const {
    return m_sessionFolder + "/" + key + kSidecarSuffix;
}

std::vector<RecoveryEntry> RecoveryStore::leftOvers() {
    std::vector<RecoveryEntry> entries;
    QDir root(m_root);
    // Time sorts newest first; Reversed turns the list to oldest first.
    const QFileInfoList sessions
        = root.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Time | QDir::Reversed);
    for (const QFileInfo& s : sessions) {
        const QString session = s.fileName();
        if (session == m_sessionName) continue;
        // A session already held is not locked again: QLockFile is not recursive, so a second lock
        // in the same process would fail and the session would be skipped on a second call.
        if (!m_taken.count(session)) {
            auto lock = tryLockSession(m_root, session);
            if (!lock) continue; // a running editor's session
            m_taken[session] = std::move(lock);
        }
        const QDir folder(s.filePath());
        QStringList keys;
        for (const QFileInfo& f : folder.entryInfoList(QDir::Files, QDir::Name)) {
            const QString suffix = "." + f.suffix();
            if (suffix != kProjectSuffix && suffix != kSidecarSuffix) continue;
            // Project and sidecar share a stem, so "a.vstl" and "a.json" give the single key "a";
            // completeBaseName keeps inner dots ("a.b.vstl" gives "a.b").
            if (!keys.contains(f.completeBaseName())) keys << f.completeBaseName();
        }
        for (const QString& key : keys)
            entries.push_back(readEntry(folder, session, key));
        // A held session without any project or sidecar file is deleted at once.
        if (keys.isEmpty()) removeSessionIfEmpty(session);
    }
    return entries;
}

void RecoveryStore::discard(const RecoveryEntry& entry) {
    // The files are removed even for a session not held; only the folder's removal needs the lock.
    QFile::remove(entry.projectPath);
    QFile::remove(entry.sidecarPath);
    removeSessionIfEmpty(entry.session);
}

bool RecoveryStore::adopt(const RecoveryEntry& entry, const QString& key) {
    if (!isActive()) return false;
    const QString project = projectPath(key), sidecar = sidecarPath(key);
    // QFile::rename won't replace an existing file, so whatever lies under `key` is removed first.
    QFile::remove(project);
    QFile::remove(sidecar);
    if (!QFile::rename(entry.projectPath, project)) return false;
    // A missing sidecar is no failure: such an entry took its time from the project file.
    if (QFileInfo::exists(entry.sidecarPath) && !QFile::rename(entry.sidecarPath, sidecar)) {
        QFile::rename(project, entry.projectPath); // keep the pair together
        return false;
    }
    removeSessionIfEmpty(entry.session);
    return true;
}

void RecoveryStore::removeSessionIfEmpty(const QString& session) {
    const auto it = m_taken.find(session);
    if (it == m_taken.end()) return;
    QDir folder(m_root + "/" + session);
    // Temporary files of a write the crash cut short are no work of the user's.
    for (const QFileInfo& f : folder.entryInfoList(QDir::Files | QDir::Hidden))
        if (f.fileName().startsWith('.')) QFile::remove(f.filePath());
    // Any other file, such as an entry that failed to load and was kept, keeps the folder and its
    // lock.
    if (!folder.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        return;
    folder.removeRecursively();
    it->second->unlock(); // deletes the lock file
    m_taken.erase(it);
}

void RecoveryStore::releaseLeftOvers() {
    m_taken.clear(); // each QLockFile unlocks as it goes
}

void RecoveryStore::removeSession() {
    if (!isActive()) return;
    // The folder goes first and the lock after, so no other run sees this half-removed folder as a
    // free left-over.
    QDir(m_sessionFolder).removeRecursively();
    m_lock->unlock();
    m_lock.reset();
    // Clearing the folder makes isActive() false, so a second call does nothing.
    m_sessionFolder.clear();
    m_sessionName.clear();
}

} // namespace vst::project
