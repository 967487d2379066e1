// Rows of the selection dialogs: a label with a combo, a colour button, or a numeric edit with a
// slider kept in step with it.
#pragma once

#include "tools/ui/ColorButton.h"

#include <QStringList>
#include <optional>

class QComboBox;
class QDialog;
class QDialogButtonBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QSlider;
class QWidget;

namespace vst::tools {

/// Adds labelled rows to a grid; labels are translated when made (the dialogs are made per run
/// of the language).
class DialogRows {
public:
    explicit DialogRows(QWidget* parent);

    QGridLayout* grid() const { return m_grid; }
    QComboBox* combo(const char* name, const char* label, const QStringList& items);
    ColorButton* color(const char* name, const char* label, const ColorPicker& pick);
    /// An edit holding `value` with a slider over [min, max] beside it; the slider follows valid
    /// typing and the edit follows the slider.
    QLineEdit* sliderEdit(const char* name, const char* label, int value, int min, int max);
    /// The label made for the row of `buddy`.
    QLabel* labelOf(const QWidget* buddy) const;
    /// The slider beside `edit`.
    QSlider* sliderOf(const QWidget* edit) const;

private:
    QLabel* label(const char* text, QWidget* buddy);

    QWidget* m_parent;
    QGridLayout* m_grid;
    int m_row = 0;
};

/// The OK and Cancel buttons of a selection dialog: OK sets `tag` to 1 and accepts.
QDialogButtonBox* okCancelButtons(QDialog* dialog, int& tag);

/// The integer in `edit`'s text; none (after a message naming the text) when it is not one.
std::optional<int> integerOf(const QLineEdit* edit);

} // namespace vst::tools
