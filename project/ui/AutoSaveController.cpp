/*
 * Drives autosave from the interface thread: a QTimer calls autoSaveNow, which snapshots each
 * modified tab's variants, queues them on an AutoSaver and records the tab's key in m_written.
 * Each key is stored as a property on its tab, so a tab keeps the same recovery files across
 * rounds. forget queues their removal once the tab is saved or destroyed. At start, offerRecovery
 * passes the store's left-overs to a dialog and then reopens or discards the chosen ones. finish
 * removes this session's files at a clean exit.
 */
#include "project/ui/AutoSaveController.h"

#include "app/Translation.h"
#include "app/ui/MessageDlg.h"
#include "project/ProjectFile.h"
#include "project/ui/ClosePageControl.h"
#include "project/ui/CloseTabSheet.h"
#include "project/ui/EditorTabs.h"
#include "project/ui/RecoveryDialog.h"
#include "project/ui/VariantView.h"

namespace vst::project {

namespace {

constexpr const char* kKeyProperty = "recoveryKey";

} // namespace

AutoSaveController::AutoSaveController(
    EditorTabs& tabs, const QString& applicationData, QObject* parent)
    : QObject(parent)
    , m_tabs(tabs)
    , m_store(applicationData) {
    if (!m_store.isActive()) qWarning("Autosave is off: %s", qUtf8Printable(m_store.error()));
    connect(&m_timer, &QTimer::timeout, this, [this] { autoSaveNow(); });
}

AutoSaveController::~AutoSaveController() {
    // The worker may still be writing a queued snapshot; waiting here lets it finish before any
    // member is destroyed.
    m_saver.waitForIdle();
}

void AutoSaveController::setMinutes(int minutes) {
    setInterval(std::chrono::minutes(std::max(0, minutes)));
}

void AutoSaveController::setInterval(std::chrono::milliseconds interval) {
    // With an inactive store the timer never runs, so isOn stays false. setMinutes has already
    // clamped negative minutes to 0.
    if (interval.count() <= 0 || !m_store.isActive()) {
        m_timer.stop();
        return;
    }
    m_timer.start(interval);
}

QString AutoSaveController::keyOf(TCloseTabSheet& tab) {
    QString key = tab.property(kKeyProperty).toString();
    if (!key.isEmpty()) return key;
    // Keys run "tab1", "tab2" and so on. The destroyed connection is made only once, when the tab
    // first gets its key.
    key = QString("tab%1").arg(++m_nextKey);
    tab.setProperty(kKeyProperty, key);
    // A closed tab leaves nothing behind, whether it was saved or its changes were refused.
    connect(&tab, &QObject::destroyed, this, [this, key] { forget(key); });
    return key;
}

void AutoSaveController::forget(const QString& key) {
    // A key that was never written queues nothing. This includes the empty key of a tab that never
    // got one.
    if (m_written.erase(key) == 0) return;
    m_saver.remove(m_store.projectPath(key), m_store.sidecarPath(key));
}

RecoveryInfo AutoSaveController::infoOf(const TCloseTabSheet& tab) const {
    RecoveryInfo info;
    // Needs at least one view; autoSaveNow skips tabs without views before it calls this.
    const VariantView* main = tab.views().front();
    info.fileName = main->TheFileName;
    info.proposedFileName = main->proposedFileName;
    info.originalFileName = tab.fOriginalFileName;
    info.page = tab.fPageIndex;
    QString caption = m_tabs.pgcEditor()->tabText(m_tabs.pgcEditor()->indexOf(&tab));
    // Drops the modified mark that UpdatePageCaptionAndHint appends.
    if (caption.endsWith(" *")) caption.chop(2);
    info.caption = caption;
    info.time = QDateTime::currentDateTimeUtc();
    return info;
}

void AutoSaveController::autoSaveNow() {
    if (!m_store.isActive()) return;
    // Runs first, so the files of tabs saved since the last round are removed before new snapshots
    // are queued.
    dropSavedTabs();
    for (int i = 0; i < m_tabs.tabCount(); ++i) {
        TCloseTabSheet* tab = m_tabs.tab(i);
        if (!tab->isModified() || tab->views().empty()) continue;
        const QString key = keyOf(*tab);
        std::vector<const Variant*> variants;
        for (const VariantView* view : tab->views())
            variants.push_back(&view->variant());
        m_saver.save(takeSnapshot(
            variants, m_store.projectPath(key), m_store.sidecarPath(key), infoOf(*tab)));
        m_written.insert(key);
    }
}

void AutoSaveController::dropSavedTabs() {
    for (int i = 0; i < m_tabs.tabCount(); ++i) {
        TCloseTabSheet* tab = m_tabs.tab(i);
        if (!tab->isModified()) forget(tab->property(kKeyProperty).toString());
    }
}

void AutoSaveController::finish() {
    // Stopping the timer first means no new round can queue files. Waiting for the worker means
    // nothing is written after the session is removed.
    m_timer.stop();
    m_saver.waitForIdle();
    m_written.clear();
    m_store.removeSession();
}

QString AutoSaveController::recoveryFileOf(const TCloseTabSheet& tab) const {
    const QString key = tab.property(kKeyProperty).toString();
    return m_written.count(key) ? m_store.projectPath(key) : QString();
}

bool AutoSaveController::recover(const RecoveryEntry& entry) {
    std::vector<Variant> variants;
    try {
        variants = loadProject(entry.projectPath.toStdString());
    } catch (const std::exception& e) {
        app::ShowMessage(app::Translate("Unable to open file:") + "\r\n" + entry.projectPath
            + "\r\n" + QString::fromStdString(e.what()));
        return false;
    }
    TCloseTabSheet* tab = m_tabs.openRecoveredTab(std::move(variants), entry.info);
    if (!tab) return false;
    // The files now belong to the recovered tab: its next autosave replaces them, and a crash
    // before that still finds them.
    const QString key = keyOf(*tab);
    // If adopting fails, the key stays out of m_written, so recoveryFileOf returns empty until the
    // next autosave writes the tab.
    if (m_store.adopt(entry, key)) m_written.insert(key);
    return true;
}

int AutoSaveController::offerRecovery(QWidget* dialogParent) {
    const std::vector<RecoveryEntry> entries = m_store.leftOvers();
    if (entries.empty()) return 0;
    FormRecovery dialog(dialogParent);
    dialog.fill(entries);
    if (showRecoveryDialog)
        showRecoveryDialog(dialog);
    else
        dialog.exec();
    int recovered = 0;
    const std::vector<bool> chosen = dialog.chosen();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!chosen[i]) continue;
        // The single choice applies to every ticked entry. On Recover, entries that are not usable
        // are skipped and stay in the store.
        if (dialog.choice() == RecoveryChoice::Discard)
            m_store.discard(entries[i]);
        else if (dialog.choice() == RecoveryChoice::Recover && entries[i].usable())
            recovered += recover(entries[i]) ? 1 : 0;
    }
    m_store.releaseLeftOvers(); // what is left stays for the next start
    return recovered;
}

} // namespace vst::project
