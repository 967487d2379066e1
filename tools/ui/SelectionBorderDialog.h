// The "Draw Across Selection" dialog: the brush the selection's outline is stroked with.
#pragma once

#include "proc/paint/BrushSettings.h"
#include "tools/ui/ColorButton.h"

#include <QDialog>
#include <memory>

class QComboBox;
class QLineEdit;

namespace vst::tools {

class DialogRows;

/// Made once and kept. Its Tag is 1 after OK, 0 otherwise.
class TFormSelectionBorder : public QDialog {
public:
    TFormSelectionBorder(QWidget* parent, ColorPicker pick);
    ~TFormSelectionBorder() override;

    int Tag = 0;
    QComboBox* ComboBox1; ///< "Custom Values", "Current Brush"
    ColorButton* btnColor;
    QLineEdit* edtSize;
    QLineEdit* edtFeathering;
    QLineEdit* edtOpacity;
    QComboBox* cmbOperation;

    /// Selects the first operation and resets Tag (each showing).
    void FormShow();
    bool usesCurrentBrush() const;
    /// The solid brush of the custom values; none (after a message) when a number is not one.
    std::optional<ie::proc::BrushSettings> customBrush() const;

private:
    void updateEnabled();
    std::unique_ptr<DialogRows> m_rows;
};

} // namespace vst::tools
