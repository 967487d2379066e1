// Autosave of the editor tabs into recovery files, their clean-up, and the recovery offered at
// start.
#pragma once

#include "project/AutoSaver.h"
#include "project/RecoveryStore.h"

#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <set>

class QWidget;

namespace vst::project {

class TCloseTabSheet;
class EditorTabs;
class FormRecovery;

/// Takes a snapshot of every modified tab on a timer (the interface thread's only share) and
/// hands it to the autosave worker; removes a tab's recovery files once it is saved or closed,
/// and all of this run's at a clean exit.
class AutoSaveController : public QObject {
public:
    AutoSaveController(EditorTabs& tabs, const QString& applicationData, QObject* parent);
    ~AutoSaveController() override;

    /// AutoSaveMinutes: the interval; 0 turns autosave off.
    void setMinutes(int minutes);
    /// The interval in finer steps (tests); zero turns autosave off.
    void setInterval(std::chrono::milliseconds interval);
    bool isOn() const { return m_timer.isActive(); }

    /// One round now: a snapshot of each modified tab goes to the worker.
    void autoSaveNow();
    /// Queues the removal of the recovery files of tabs that have no unsaved changes any more.
    void dropSavedTabs();
    /// A clean exit: waits for the worker and deletes this run's recovery files.
    void finish();

    /// At start: lists the projects runs that did not end normally left behind, and recovers,
    /// discards or keeps them as the user chooses. Returns the number of tabs recovered.
    int offerRecovery(QWidget* dialogParent);
    /// Shows the prepared dialog modally; tests drive it instead.
    std::function<void(FormRecovery&)> showRecoveryDialog;

    /// This run's recovery file for `tab`, or empty when none has been written for it.
    QString recoveryFileOf(const TCloseTabSheet& tab) const;
    AutoSaver& saver() { return m_saver; }
    RecoveryStore& store() { return m_store; }

private:
    QString keyOf(TCloseTabSheet& tab);
    RecoveryInfo infoOf(const TCloseTabSheet& tab) const;
    void forget(const QString& key);
    /// Opens one left-over; false, after telling the user why, when it can't be read.
    bool recover(const RecoveryEntry& entry);

    EditorTabs& m_tabs;
    RecoveryStore m_store;
    AutoSaver m_saver;
    QTimer m_timer;
    int m_nextKey = 0;
    std::set<QString> m_written; ///< keys whose recovery files exist or are queued
};

} // namespace vst::project
