// The "Fill Selection" dialog: a colour, gradient or opacity fill of the selection.
#pragma once

#include "tools/SelectionCommands.h"
#include "tools/ui/ColorButton.h"

#include <QDialog>
#include <memory>

class QComboBox;
class QLineEdit;
class QStackedWidget;

namespace vst::tools {

class DialogRows;

/// Made once and kept: the colours and opacity texts keep their values for the program run. Its
/// Tag is 1 after OK, 0 otherwise.
class TFormFillSelection : public QDialog {
public:
    TFormFillSelection(QWidget* parent, ColorPicker pick);
    ~TFormFillSelection() override;

    int Tag = 0;
    QComboBox* ComboBox1; ///< "Color Fill", "Gradient Fill", "Alpha Fill"
    QStackedWidget* cards;
    ColorButton* btnColor;
    ColorButton* btnStartColor;
    ColorButton* btnEndColor;
    QComboBox* combobox3; ///< the gradient kinds, "Horizontal" first
    QComboBox* ComboBox2; ///< "None", "Horizontal", "Vertical"
    QLineEdit* edtStartOpacity;
    QLineEdit* edtEndOpacity;

    /// Resets the three lists to their first item and Tag to 0 (each showing).
    void FormShow();
    /// What the fields ask for; none (after a message) when a number is not one.
    std::optional<FillRequest> request() const;

private:
    void updateEnabled();
    std::unique_ptr<DialogRows> m_alphaRows;
};

} // namespace vst::tools
