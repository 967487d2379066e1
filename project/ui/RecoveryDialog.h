// The dialog at start that lists the projects a run which did not end normally left behind.
#pragma once

#include "project/RecoveryStore.h"

#include <QDialog>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

namespace vst::project {

/// What the user chose: Later keeps every file for the next start.
enum class RecoveryChoice { Later, Recover, Discard };

/// One row per left-over project (thumbnail, caption, original file, time, or why it can't be
/// recovered), each with a check box; Recover, Discard and Later act on the ticked rows.
class FormRecovery : public QDialog {
public:
    explicit FormRecovery(QWidget* parent = nullptr);

    void fill(const std::vector<RecoveryEntry>& entries);
    /// Which rows are ticked, in the order given to fill().
    std::vector<bool> chosen() const;
    RecoveryChoice choice() const { return m_choice; }
    /// The text of row i as the list shows it.
    QString rowText(int i) const;

    QLabel* lblRecovery;
    QListWidget* lbRecovery;
    QPushButton* btnRecover;
    QPushButton* btnDiscard;
    QPushButton* btnLater;

private:
    void choose(RecoveryChoice choice);

    RecoveryChoice m_choice = RecoveryChoice::Later;
};

} // namespace vst::project
