// The resize dialog of Image Size: width and height linked in proportion, units, DPI and filter.
#pragma once

#include "adjust/ResizeUnits.h"
#include "imaging/Resample.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace vst::adjust {

/// One instance for the whole run: the unit and the filter chosen last stay for the next
/// showing. The caller fills OrgWidthPx, OrgHeightPx and OrgDPI, then calls FormShow() and
/// exec(); `Tag` is 1 after OK.
class TfrmResize : public QDialog {
public:
    explicit TfrmResize(QWidget* parent);

    int OrgWidthPx = 1, OrgHeightPx = 1, OrgDPI = 0;
    bool SkipChanges = false;
    int Tag = 0;

    /// Texts, lists and boxes for a new showing.
    void FormShow();
    /// The size in pixels the boxes stand for; none while OK is disabled.
    std::optional<QSize> newSizePx() const;
    ie::ResampleFilter filter() const;
    /// The DPI box as a whole number.
    int dpi() const;

    QLineEdit* edWidth = nullptr;
    QLineEdit* edHeight = nullptr;
    QLineEdit* edDPI = nullptr;
    QToolButton* btnLink = nullptr;
    QComboBox* cmbFilter = nullptr;
    QComboBox* cmbUnits = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    void edWidthChange();
    void edHeightChange();
    void cmbUnitsCloseUp(int index);
    void updateOK();
    ResizeBoxes boxes() const;
    void show(const ResizeBoxes& b);

    ResizeModel m_model;
};

} // namespace vst::adjust
