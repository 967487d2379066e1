// The Change Position dialog: the new x and y of the selected layers.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace vst::tools {

/// Made per use. "OK" is enabled only while both fields hold whole numbers; `Tag` is 1 after OK.
class TfrmChangePosition : public QDialog {
public:
    explicit TfrmChangePosition(QWidget* parent);

    int Tag = 0;
    QLineEdit* edtX = nullptr;
    QLineEdit* edtY = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    void updateOK();
};

} // namespace vst::tools
