// The black-and-white dialog: threshold or ordered dithering, a typed or automatic threshold.
#pragma once

#include "adjust/BlackWhite.h"

#include <QDialog>
#include <optional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vst::adjust {

/// Made for each use. OK is enabled only while the choice is complete: "Ordered", "Auto", or a
/// threshold from 0 to 255 typed in the box.
class TfrmConvertBW : public QDialog {
public:
    explicit TfrmConvertBW(QWidget* parent = nullptr);

    /// Shows the dialog modally; none when cancelled.
    static std::optional<BlackWhiteChoice> ask(QWidget* parent);
    /// The choice the controls make; none while the threshold typed is not valid.
    std::optional<BlackWhiteChoice> choice() const;
    void updateControls();

    QRadioButton* rbThreshold = nullptr;
    QRadioButton* rbOrdered = nullptr;
    QGroupBox* grpThreshold = nullptr;
    QLabel* lblThreshold = nullptr;
    QLineEdit* edtThreshold = nullptr;
    QPushButton* btnAuto = nullptr;
    QPushButton* btnOK = nullptr;
};

} // namespace vst::adjust
