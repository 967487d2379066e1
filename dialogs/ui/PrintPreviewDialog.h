// The print preview of the active variant: the page as it will print, with fit, centre, scale,
// margins and orientation beside it, and the Print button.
#pragma once

#include "dialogs/PrintLayout.h"

#include <QDialog>
#include <QImage>
#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QPrintPreviewWidget;
class QPrinter;
class QSpinBox;

namespace vst::dialogs {

class PrintPreviewDialog : public QDialog {
public:
    PrintPreviewDialog(QPrinter& printer, QImage picture, double pictureDpi, PrintOptions& options,
        QWidget* parent);

    QPrintPreviewWidget* preview() const { return m_preview; }
    /// Prints through the system print dialog; true when printed.
    bool printClick();

    /// The system print dialog; tests answer in its place.
    std::function<bool(QPrinter&)> askPrinter;

private:
    void optionsChanged();

    QPrinter& m_printer;
    QImage m_picture;
    double m_pictureDpi;
    PrintOptions& m_options;
    QPrintPreviewWidget* m_preview = nullptr;
    QCheckBox* chFitToPage = nullptr;
    QCheckBox* chCentre = nullptr;
    QSpinBox* edScale = nullptr;
    QDoubleSpinBox* edMargins = nullptr;
    QComboBox* cmbOrientation = nullptr;
};

} // namespace vst::dialogs
